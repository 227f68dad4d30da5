#pragma once

#include <QMargins>

class QFrame;
class QString;
class QWidget;

// How a divider draws its line.
enum class DividerShape {
    // One pixel tall, filled with the colour: the hairline between rows.
    Hairline,
    // A horizontal rule three pixels tall with its line in the middle: the
    // line brings a pixel of air above and below it.
    Rule,
};

// The line between rows and sections. `color` is a style-sheet colour
// (Palette::css or Palette::cssStep); `margins` keep the line that far
// from the edges of the room it is given.
QFrame* divider(QWidget* parent, const QString& color, DividerShape shape = DividerShape::Hairline,
                const QMargins& margins = {});

// The usual hairline between rows: the text colour at a tenth of its
// strength, `indent` pixels in from the left.
QFrame* divider(QWidget* parent, int indent = 0);
