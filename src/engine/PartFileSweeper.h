#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>

class WritingRoots;

// Removes part files (".Dazovoda") that an interrupted large-file copy left
// behind and that nobody resumed within an hour.
//
// Only regular files below a root are removed: the walk never follows a
// symbolic link, never descends into hidden folders and removes each entry
// relative to the folder it was found in, so nothing outside the root is ever
// touched. A part file counts as stale when it has not been written to for
// more than an hour: its change time, not its modification time, which the
// copy sets to the card file's before the flush. Safe to call from any
// thread; it may take long on a large or network destination, so callers keep
// it off the GUI thread.
namespace PartFileSweeper {

inline constexpr qint64 kStaleSeconds = 3600;

struct Totals {
    int removed = 0;
    qint64 freedBytes = 0;
};

// Sweeps every root in order; a root that cannot be walked is passed over.
// Writes the summary to the console and the engine log when anything was
// removed. Nothing at or below a root of `inUse` is removed (the copies that
// run); `stop` ends the walk at the next entry (the application is going away).
Totals cleanupStalePartFiles(const QStringList& roots, const QDateTime& now = QDateTime::currentDateTimeUtc(),
                             WritingRoots* inUse = nullptr, const std::atomic<bool>* stop = nullptr);

// The roots of the sweep at start-up: each distinct destination that stored
// reports name, then the reports folder. A stored path that is not a plain
// absolute folder path (relative, holding "..", or the file-system root) is
// left out rather than walked.
QStringList rootsFromReports(const QStringList& destinationPaths, const QString& reportsDirectory);

}  // namespace PartFileSweeper
