#pragma once

#include "platform/ByteFormatter.h"

#include <QString>

#include <optional>

// The window's texts for speeds, byte counts, remaining and elapsed time and
// percentages. Remaining time is compact ("1m5s"), elapsed time spaced
// ("1 min 5 sec"); both drop the seconds from one hour on.
namespace CopyProgressFormat {

QString formatBytes(qint64 bytes);
// Bytes per second, truncated to whole bytes, formatted as a size plus "/s".
using ByteFormatter::formatSpeed;
// Whole seconds left at `speed` for the bytes not yet copied; nothing while no
// estimate can be made: no measured speed, nothing left, or counters or a
// result outside the 64-bit range.
std::optional<qint64> remainingSeconds(double speed, qint64 copiedBytes, qint64 totalBytes);
// Remaining time of a job from its published speed and byte counters;
// "Calculating…" while no estimate can be made.
QString formattedETA(double speed, qint64 copiedBytes, qint64 totalBytes);
// "59 sec", "2 min 5 sec", "1 hr 2 min"; "0 sec" under one second.
QString formatDuration(double seconds);
// The progress value × 100, truncated, plus "%"; "0%" for a value that is
// not finite or does not fit 64 bits.
QString percentText(double progress);

}  // namespace CopyProgressFormat
