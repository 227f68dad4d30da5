#pragma once

#include <QString>

// What the window says while a copy finishes: past its last verified file
// the copy still writes its manifests, its copies to the medium, the card's
// marker and its report, and the window reads as busy until it has ended.
namespace FinishingTexts {

QString writingChecksumManifests();
QString writingCopiesToDisk();
QString markingTheCard();
QString writingDeliveryReport();
// The start button's place while a copy runs: no second copy starts then.
QString copyUnderWay();
// The cleanup switch and a card's eject while the copy of the batch runs.
QString notWhileCopying();

}  // namespace FinishingTexts
