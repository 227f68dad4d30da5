/*
 * Turns byte counts, speeds, times and fractions into display text. The remaining time is worked
 * out in remainingSeconds, and formattedETA only picks the units for it; conversions from double
 * to integer go through Int64Range instead of a bare cast.
 */
#include "views/shared/CopyProgressFormat.h"

#include "l10n/L10n.h"
#include "platform/Int64Range.h"

#include <cmath>

namespace CopyProgressFormat {

namespace {
using Int64Range::clampedToInt;
}  // namespace

QString formatBytes(qint64 bytes) { return ByteFormatter::format(bytes); }

std::optional<qint64> remainingSeconds(double speed, qint64 copiedBytes, qint64 totalBytes) {
    // The negated test also turns away a NaN speed, for which "speed <= 0" would be false.
    if (!(speed > 0) || !std::isfinite(speed) || copiedBytes >= totalBytes) return std::nullopt;
    // Both counters are published by the engine; their difference could only
    // overflow for nonsense values, which then have no estimate either.
    const std::optional<qint64> remaining = Int64Range::checkedSubtract(totalBytes, copiedBytes);
    if (!remaining) return std::nullopt;
    return Int64Range::truncated(static_cast<double>(*remaining) / speed);
}

QString formattedETA(double speed, qint64 copiedBytes, qint64 totalBytes) {
    const std::optional<qint64> s = remainingSeconds(speed, copiedBytes, totalBytes);
    if (!s) return L10n::contentCalculating();
    if (*s < 60) return L10n::contentDurationETAS(clampedToInt(*s));
    // From a minute on, two units are given: 65 seconds make 1 and 5, 3725 seconds make 1 hour and
    // 2 minutes.
    if (*s < 3600) return L10n::contentDurationETAMS(clampedToInt(*s / 60), clampedToInt(*s % 60));
    return L10n::contentDurationETA(clampedToInt(*s / 3600), clampedToInt((*s % 3600) / 60));
}

QString formatDuration(double seconds) {
    const qint64 s = Int64Range::clamped(seconds);
    if (s < 60) return L10n::contentDurationFormat(clampedToInt(s));
    // Whole minutes of the entire time, hours included: 3725 seconds make 62, which is then split
    // into 1 and 2.
    const qint64 m = s / 60;
    if (m < 60) return L10n::contentDurationFormatMS(clampedToInt(m), clampedToInt(s % 60));
    return L10n::contentDurationFormatHMS(clampedToInt(m / 60), clampedToInt(m % 60));
}

// Cutting instead of rounding shows 0.996 as 99%.
QString percentText(double progress) {
    return QString::number(Int64Range::truncated(progress * 100.0).value_or(0)) + QLatin1Char('%');
}

}  // namespace CopyProgressFormat
