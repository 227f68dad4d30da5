#pragma once

#include "engine/EngineError.h"

#include <QtGlobal>

// When a failed file copy is tried again, and how many times.
namespace RetrySchedule {

inline constexpr int kMaxRetries = 3;          // local copies
inline constexpr int kMaxNetworkRetries = 6;   // copies from or to a network volume
inline constexpr double kNetworkWaitCapSeconds = 60.0;
inline constexpr double kRepeatedNetworkErrorWindowSeconds = 30.0;

// The wait after failed attempt `attempt` (counted from 0) when another
// attempt follows: 2^k seconds, or min(2^k × 2, 60) seconds for a network
// error of a copy in network mode.
double waitSeconds(int attempt, bool networkError);
qint64 waitMilliseconds(int attempt, bool networkError);

// Whether a failure looks like a dropped connection to a share (only asked in
// network mode): the network errno values, and the read errors a vanished
// share gives (file gone, I/O error, file too large).
bool isNetworkError(const EngineError& error);

// Whether waiting may let a failed attempt succeed next time: an I/O error
// or a share that dropped for a moment may pass, while a refused permission,
// a read-only or full file system, a name too long or a file where a folder
// must be stay as they are however long the copy waits. Those fail their
// file at once, so a card that cannot be written ends in seconds instead of
// holding every file through its attempts. Errors of no known kind are
// tried again, as before.
bool waitingMayHelp(const EngineError& error);

// The destination has no room left (full, or over its quota): the files
// still to copy there fail too.
bool destinationFull(const EngineError& error);

}  // namespace RetrySchedule
