/*
 * Maps one reason why a card file is not proven to the side it lies on, to whether a read of the
 * bytes may be needed to find it, and to its wording for a single file or for a folder's count.
 * The four functions are independent switches over the same enum and keep no state, so a new
 * reason needs a decision in each of them.
 */
#include "model/FileGap.h"

#include "l10n/CleanupChangeTexts.h"

namespace FileGaps {

Side sideOf(FileGap gap) {
    switch (gap) {
    case FileGap::notInCopy:
    case FileGap::cardFileChanged: return Side::card;
    case FileGap::unrecorded: return Side::record;
    case FileGap::destinationGone:
    case FileGap::copyMissing:
    case FileGap::copyChanged:
    case FileGap::notACopy: return Side::copy;
    }
    // Reached only by a value outside the named reasons, such as a cast from 7; it then counts as
    // the card's side.
    return Side::card;
}

bool foundInBytes(FileGap gap) {
    switch (gap) {
    case FileGap::cardFileChanged:
    case FileGap::copyChanged: return true;
    case FileGap::notInCopy:
    case FileGap::unrecorded:
    case FileGap::destinationGone:
    case FileGap::copyMissing:
    case FileGap::notACopy: return false;
    }
    // A value that is no reason is not held to a content difference.
    return false;
}

QString reason(FileGap gap) {
    switch (gap) {
    case FileGap::notInCopy: return CleanupChangeTexts::stayedNotInCopy();
    case FileGap::cardFileChanged: return CleanupChangeTexts::stayedCardFileChanged();
    case FileGap::unrecorded: return CleanupChangeTexts::stayedUnrecorded();
    case FileGap::destinationGone: return CleanupChangeTexts::stayedCopyDestinationGone();
    case FileGap::copyMissing: return CleanupChangeTexts::stayedCopyMissing();
    case FileGap::copyChanged: return CleanupChangeTexts::stayedCopyChanged();
    case FileGap::notACopy: return CleanupChangeTexts::stayedNotACopy();
    }
    // A value outside the enum yields a null string, so a caller sees no text.
    return {};
}

QString folderCount(FileGap gap, int count) {
    switch (gap) {
    case FileGap::notInCopy: return CleanupChangeTexts::countNotInCopy(count);
    case FileGap::cardFileChanged: return CleanupChangeTexts::countCardFileChanged(count);
    case FileGap::unrecorded: return CleanupChangeTexts::countUnrecorded(count);
    case FileGap::destinationGone: return CleanupChangeTexts::countDestinationGone(count);
    case FileGap::copyMissing: return CleanupChangeTexts::countCopyMissing(count);
    case FileGap::copyChanged: return CleanupChangeTexts::countCopyChanged(count);
    case FileGap::notACopy: return CleanupChangeTexts::countNotACopy(count);
    }
    return {};
}

}  // namespace FileGaps
