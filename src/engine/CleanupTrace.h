#pragma once

#include <QString>

// The cleanup engine's trace: every line goes, time-stamped, to standard error
// and is appended to "copier_scan.log" in the user's log folder. Safe to call
// from any thread; it never fails (problems are swallowed).
namespace CleanupTrace {

void logToFile(const QString& message);

// The trace file's path (in the per-user log folder, never a shared /tmp name).
QString traceFilePath();

}  // namespace CleanupTrace
