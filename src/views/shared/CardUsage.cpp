#include "views/shared/CardUsage.h"

#include "platform/Int64Range.h"
#include "views/shared/Palette.h"

#include <algorithm>
#include <cmath>

namespace CardUsage {

Level level(double usedFraction) {
    if (usedFraction > 0.9) return Level::Critical;
    if (usedFraction > 0.7) return Level::High;
    return Level::Normal;
}

QColor color(Level level) {
    switch (level) {
    case Level::Critical: return Palette::red();
    case Level::High: return Palette::orange();
    case Level::Normal: break;
    }
    return Palette::blue();
}

int usedPercent(double usedFraction) {
    // A volume can report nonsense; a percentage past the int range is cut
    // to its end rather than cast, which would be undefined.
    return Int64Range::clampedToInt(Int64Range::truncated(usedFraction * 100.0).value_or(0));
}

double fillWidth(double barWidth, double usedFraction) {
    const double fraction = std::isfinite(usedFraction) ? usedFraction : 0.0;
    // A volume reporting more free than total space gives a negative
    // fraction, and one reporting more used than total a fraction above 1:
    // the fill never leaves the track.
    return std::clamp(barWidth * fraction, std::min(4.0, barWidth), std::max(barWidth, 0.0));
}

}  // namespace CardUsage
