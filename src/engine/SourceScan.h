#pragma once

#include "engine/EngineError.h"
#include "engine/FileEntry.h"

#include <QDate>
#include <QList>

#include <atomic>

// The walk over a card that lists what to copy.
namespace SourceScan {

struct Result {
    QList<FileEntry> files;
    EngineStatus error;  // the first entry whose attributes could not be read
};

// Walks `root` once without following links (a link is skipped with a console
// line), skipping hidden entries and everything below hidden folders. Lists
// regular files only, filtered to media files (`mediaOnly`) and to files
// modified on `today` (`todayOnly`); with `mediaOnly` the small JPEG previews
// of RAW photos are dropped. Stops early, without an error, when `cancel` is
// raised. A root that cannot be opened gives an empty list.
Result scan(const QString& root, bool mediaOnly, bool todayOnly, const std::atomic<bool>* cancel,
            const QDate& today = QDate::currentDate());

// Drops JPEGs under 3,000,000 bytes whose base name matches a RAW file in the
// same folder; order kept.
QList<FileEntry> filterPreviewJPGs(const QList<FileEntry>& entries);

}  // namespace SourceScan
