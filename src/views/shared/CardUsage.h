#pragma once

#include <QColor>
#include <QString>

// Capacity and usage figures of a card as the row and the detail block show
// them. The combined volume picker shares the thresholds; its miniature bar
// draws the lowest band green (VolumePickerLogic::miniBarColor).
namespace CardUsage {

enum class Level { Normal, High, Critical };

// Critical above 0.9, high above 0.7, normal otherwise (both tests strict).
Level level(double usedFraction);
QColor color(Level level);
inline QColor progressColor(double usedFraction) { return color(level(usedFraction)); }

// The whole percentage, cut toward zero: 0.998 gives 99, never 100.
int usedPercent(double usedFraction);

// Whether the "{}% used" text is shown at all.
inline bool showsPercent(double usedFraction) { return usedFraction > 0; }

// The usage bar's fill: at least a 4-point stub so an empty card still shows one.
double fillWidth(double barWidth, double usedFraction);

// Eject is offered for removable media and for local volumes that are not internal.
inline bool isEjectable(bool isRemovable, bool isLocal, bool isInternal) {
    return isRemovable || (isLocal && !isInternal);
}

}  // namespace CardUsage
