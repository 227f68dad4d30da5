#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The symbols the card picker draws, by the symbol names the records carry
// ("a.circle.fill", "airplane", "eject.fill"…), as glyphs of the fonts every
// desktop here has. A name without a glyph of its own draws a dot.
namespace CardPickerSymbols {

QString glyph(const QString& symbolName);

// The glyph drawn into an icon of `pixelSize` in `color`.
QIcon icon(const QString& symbolName, const QColor& color, int pixelSize = 14);

}  // namespace CardPickerSymbols
