#pragma once

#include <QString>

// The symbols the destination picker's menus, options and preview draw, by
// the symbol names the records carry ("calendar", "folder.fill"…), as glyphs
// of the fonts every desktop here has. Names the action bar and the card
// picker already know draw as they do there.
namespace PickerSymbols {

QString glyph(const QString& symbolName);

}  // namespace PickerSymbols
