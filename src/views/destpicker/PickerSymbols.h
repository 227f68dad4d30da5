#pragma once

#include <QColor>
#include <QIcon>
#include <QString>

// The symbols the destination picker's menus, options and preview draw, by
// the symbol names the records carry ("calendar", "folder.fill"…), as glyphs
// of the fonts every desktop here has. Names the card picker already knows
// draw as they do there.
namespace PickerSymbols {

QString glyph(const QString& symbolName);
QIcon icon(const QString& symbolName, const QColor& color, int pixelSize = 14);

}  // namespace PickerSymbols
