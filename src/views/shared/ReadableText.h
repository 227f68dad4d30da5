#pragma once

#include "views/shared/Palette.h"

#include <QColor>

class QWidget;

// The one rule every pane's text colour follows: a text keeps the hue it is
// given and moves its lightness away from the ground it is drawn on only as
// far as WCAG asks (4.5 : 1, 3 : 1 for large text and for glyphs). The
// ground is what the window shows behind the text: the window's colour with
// the fills of the boxes, banners and pills around it laid over it in turn.
namespace ReadableText {

// `widget` paints `fill` (translucent or not) behind what it holds.
void setGround(QWidget* widget, const QColor& fill);
// The colour behind `widget`: the window with each ground its ancestors
// (and the widget itself) paint laid over it, from the window inward.
QColor groundOf(const QWidget* widget);

// Draws `widget`'s text (its palette's text roles) in `hue`, readable on its
// ground. The ground is known for sure only once the widget stands in its
// window, so the colour is worked out again whenever the widget is shown or
// moved to another parent. `ratio` 0 asks what the text's size asks: 3 : 1
// when large, 4.5 : 1 otherwise; a glyph passes kLargeTextContrast.
void setColor(QWidget* widget, const QColor& hue, double ratio = 0);

// The ratio a text of `widget`'s font asks (3 : 1 when large, else 4.5 : 1).
double ratioFor(const QWidget* widget);

// A style sheet of a text's own with every colour it gives the text
// ("color: …") made readable on the ground of `on`, where the widget will
// stand: the panes built of style sheets follow the same rule as the rest.
// Whether the text is large is read from the sheet's font-size and
// font-weight; `ratio` other than 0 says it outright (a glyph's 3 : 1).
QString readableSheet(const QString& sheet, const QWidget* on, double ratio = 0);
// The same on a ground given outright.
QString readableSheetOn(const QString& sheet, const QColor& ground, double ratio = 0);

}  // namespace ReadableText
