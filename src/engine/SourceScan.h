#pragma once

#include "engine/EngineError.h"
#include "engine/FileEntry.h"

#include <QDate>
#include <QList>

#include <QStringList>

#include <atomic>
#include <functional>

// The walk over a card that lists what to copy.
namespace SourceScan {

struct Result {
    QList<FileEntry> files;
    // The card root cannot be opened, or the first entry whose attributes
    // could not be read.
    EngineStatus error;
    // Folders that could not be opened or whose listing broke off part-way,
    // with the reason: what they hold (or the rest of it) is not in `files`,
    // so a copy of this list is not a copy of the card.
    QStringList unreadable;
    // The walk reached the end of the card: a cancel did not cut it short,
    // so `files` is every file of the card that the filters let through.
    bool complete = false;
};

// Tests only: called with a folder's path before it is opened (`entriesRead`
// -1) and before each further entry is read from it (`entriesRead` counts
// the entries that are not hidden); a non-zero errno value
// makes that open or read fail as the file system would.
using ListingFault = std::function<int(const QString& folder, int entriesRead)>;

// Walks `root` once without following links (a link is skipped with a console
// line), skipping hidden entries and everything below hidden folders (the
// card marker's name is hidden only as the marker file in the root). Lists
// regular files only, filtered to media files (`mediaOnly`) and to files
// modified on `today` (`todayOnly`); with `mediaOnly` the small JPEG previews
// of RAW photos are dropped. Stops early, without an error, when `cancel` is
// raised. A root that cannot be opened is an error; a folder below it that
// cannot be read is listed in `unreadable` and the walk goes on.
Result scan(const QString& root, bool mediaOnly, bool todayOnly, const std::atomic<bool>* cancel,
            const QDate& today = QDate::currentDate(), const ListingFault& fault = {});

// Drops JPEGs under 3,000,000 bytes whose base name matches a RAW file in the
// same folder; order kept.
QList<FileEntry> filterPreviewJPGs(const QList<FileEntry>& entries);

}  // namespace SourceScan
