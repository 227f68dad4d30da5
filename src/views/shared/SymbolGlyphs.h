#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringList>

// The symbols both pickers draw, by the symbol names the records carry
// ("a.circle.fill", "calendar", "eject.fill"…), as glyphs of the fonts every
// desktop here has. One table for the whole window, so a symbol looks the same
// wherever it appears. A name without a glyph of its own draws a dot.
namespace SymbolGlyphs {

QString glyph(const QString& symbolName);

// Every name the table knows.
QStringList symbolNames();

// The glyph drawn into an icon of `pixelSize` in `color`.
QIcon icon(const QString& symbolName, const QColor& color, int pixelSize = 14);

}  // namespace SymbolGlyphs
