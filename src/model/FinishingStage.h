#pragma once

// What a job still writes once its last file is copied and verified, until
// it has ended: the window reads it as a copy under way meanwhile, and says
// which of these it is.
enum class FinishingStage {
    none,
    checksumManifests,  // the manifests beside the card's folder
    copiesToDisk,       // the copies flushed to the destination's medium
    cardMarker,         // the safety marker on the card
    deliveryReport,     // the report, its records and the notice
};
