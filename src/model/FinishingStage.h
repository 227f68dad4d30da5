#pragma once

// What a job still writes once its last file is copied and verified, until
// it has ended: the window reads it as a copy under way meanwhile, and says
// which of these it is. A job that failed, or found nothing to copy, still
// writes its report.
enum class FinishingStage {
    none,
    checksumManifests,  // the manifests inside the card's folder
    copiesToDisk,       // the copies flushed to the destination's medium
    cardMarker,         // the safety marker on the card
    deliveryReport,     // the report, its records and the notice
};
