#pragma once

#include <QString>

// The window's texts for speeds, byte counts, remaining and elapsed time and
// percentages. Remaining time is compact ("1m5s"), elapsed time spaced
// ("1 min 5 sec"); both drop the seconds from one hour on.
namespace CopyProgressFormat {

QString formatBytes(qint64 bytes);
// Bytes per second, truncated to whole bytes, formatted as a size plus "/s".
QString formatSpeed(double bytesPerSecond);
// Remaining time of a job from its published speed and byte counters;
// "Calculating…" while no estimate can be made.
QString formattedETA(double speed, qint64 copiedBytes, qint64 totalBytes);
QString formatDuration(double seconds);
// The progress value × 100, truncated, plus "%".
QString percentText(double progress);
// A copy's average speed over `elapsedSeconds`; "—" when no time has passed.
QString averageSpeed(qint64 copiedBytes, double elapsedSeconds);

}  // namespace CopyProgressFormat
