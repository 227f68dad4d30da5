#include "views/shared/CopyProgressFormat.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace CopyProgressFormat {

namespace {
// Whole numbers from doubles that may be huge, negative or not finite.
qint64 truncated(double value) {
    if (!std::isfinite(value)) return 0;
    if (value >= static_cast<double>(std::numeric_limits<qint64>::max())) return std::numeric_limits<qint64>::max();
    if (value <= static_cast<double>(std::numeric_limits<qint64>::min())) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(value);
}
int clampedInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

QString formatBytes(qint64 bytes) { return ByteFormatter::format(bytes); }

QString formatSpeed(double bytesPerSecond) { return formatBytes(truncated(bytesPerSecond)) + QStringLiteral("/s"); }

QString formattedETA(double speed, qint64 copiedBytes, qint64 totalBytes) {
    if (!(speed > 0) || !std::isfinite(speed) || copiedBytes >= totalBytes) return L10n::contentCalculating();
    const double seconds = static_cast<double>(totalBytes - copiedBytes) / speed;
    const qint64 s = truncated(seconds);
    if (seconds < 60) return L10n::contentDurationETAS(clampedInt(s));
    if (seconds < 3600) return L10n::contentDurationETAMS(clampedInt(s / 60), clampedInt(s % 60));
    return L10n::contentDurationETA(clampedInt(s / 3600), clampedInt((s % 3600) / 60));
}

QString formatDuration(double seconds) {
    const qint64 s = truncated(seconds);
    if (s < 60) return L10n::contentDurationFormat(clampedInt(s));
    const qint64 m = s / 60;
    if (m < 60) return L10n::contentDurationFormatMS(clampedInt(m), clampedInt(s % 60));
    return L10n::contentDurationFormatHMS(clampedInt(m / 60), clampedInt(m % 60));
}

QString percentText(double progress) { return QString::number(truncated(progress * 100.0)) + QLatin1Char('%'); }

QString averageSpeed(qint64 copiedBytes, double elapsedSeconds) {
    if (!(elapsedSeconds > 0)) return QStringLiteral("—");
    return formatSpeed(static_cast<double>(copiedBytes) / elapsedSeconds);
}

}  // namespace CopyProgressFormat
