#pragma once

#include <QColor>

// The desktop's named accent colours: every pane takes its colours from here.
namespace Palette {

QColor blue();
QColor orange();
QColor red();
QColor green();
QColor gray();
// The dimmed foreground of secondary text, following the widget palette.
QColor secondary();
QColor primary();

// A named colour of the desktop palette ("blue", "teal", "secondaryLabel"…);
// a name it does not know gives the secondary colour.
QColor named(const QString& name);

// `color` with the given opacity (0 to 1).
QColor withAlpha(QColor color, double opacity);

// The colour `amount` (0 to 1) of the way from `from` to `to`, opacity included.
QColor blend(const QColor& from, const QColor& to, double amount);

// A CSS rgba() text for style sheets.
QString css(const QColor& color);

}  // namespace Palette
