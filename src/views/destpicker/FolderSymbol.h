#pragma once

#include <QColor>
#include <QPixmap>
#include <QRectF>

class QPainter;

// A filled folder drawn with the painter, for the places where the fonts
// here have no folder glyph: the pane's title and the destination root card.
namespace FolderSymbol {

enum class Badge { none, plus, gear };

// Draws the folder into `box` (kept at its own proportions, centred).
void paint(QPainter& painter, const QRectF& box, const QColor& color, Badge badge = Badge::none);
// The same as a pixmap of `size` logical pixels for `devicePixelRatio`.
QPixmap pixmap(int size, const QColor& color, Badge badge, double devicePixelRatio);

}  // namespace FolderSymbol
