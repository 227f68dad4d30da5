#pragma once

#include <QString>

#include <array>
#include <cstddef>

// Why one media file of a card is not proven by the content-verified copy of
// its card, and so stays on the card when a deletion is asked to take it.
// The proof, the deletion, every figure and every text of the cleanup name a
// file's reason by it. Each switch over it names every case and has no
// default: a new reason is followed by the compiler to every place that
// must count it or say it.
enum class FileGap {
    notInCopy,        // the copy never held it: shot after the copy, or its copy failed verification
    cardFileChanged,  // the copy held it, but the card file changed since it was copied
    unrecorded,       // the copy's record cannot speak for it (it predates the check, or cannot be read)
    destinationGone,  // the destination of its copy is not there: not mounted, renamed away
    copyMissing,      // the destination is there, the copy is not
    copyChanged,      // the copy changed at its destination since it was verified
    notACopy,         // what stands in the copy's place is reached through a link, or is on the card
};

namespace FileGaps {

// Every reason, in the order the pane lists them: what changed on the card,
// what the record cannot say, then what became of the copy.
inline constexpr std::array kAll{FileGap::notInCopy,       FileGap::cardFileChanged, FileGap::unrecorded,
                                 FileGap::destinationGone, FileGap::copyMissing,     FileGap::copyChanged,
                                 FileGap::notACopy};

// Whether `gap` is one of the reasons: every case named, so that a reason
// added to the enum is brought here by the compiler, and then the check
// below holds kAll to it.
constexpr bool isReason(FileGap gap) {
    switch (gap) {
    case FileGap::notInCopy:
    case FileGap::cardFileChanged:
    case FileGap::unrecorded:
    case FileGap::destinationGone:
    case FileGap::copyMissing:
    case FileGap::copyChanged:
    case FileGap::notACopy: return true;
    }
    return false;
}

// kAll holds every reason once, each at the place of its value: counts of
// reasons are kept in arrays of kAll's size indexed by the value.
constexpr bool allHoldsEveryReasonByValue() {
    for (std::size_t i = 0; i < kAll.size(); ++i)
        if (std::size_t(kAll[i]) != i) return false;
    return !isReason(FileGap(kAll.size()));
}
static_assert(allHoldsEveryReasonByValue(), "FileGaps::kAll must list every FileGap, in the order of their values");

// Where the reason lies: the card file is not the one the copy holds, the
// copy's record cannot say, or the copy is no longer where and as the copy
// left it. A reason of the copy's side is never said of the card file, nor
// the other way round.
enum class Side { card, record, copy };
Side sideOf(FileGap gap);

// A difference of content, which only a read of the bytes may show (a file
// rewritten with its size and times kept, on a file system that keeps no
// change time of its own). Once the deletion has read it, the pane holds
// the file to it until it lets go of the card: no later look at the files
// could see it again. A drive that is away, a copy gone or a link are seen
// by every look, and may come back.
bool foundInBytes(FileGap gap);

// Why one file is not proven (and stays when chosen), in the language in
// force: "its copy changed at the destination since it was verified".
QString reason(FileGap gap);
// How many files of a folder have that reason, in a few words after the
// folder's "Files not proven:": "2 whose copies are missing".
QString folderCount(FileGap gap, int count);

}  // namespace FileGaps
