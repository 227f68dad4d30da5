#pragma once

#include <QString>

// The symbols the picker's action bar and preset sheet draw, as glyphs of the
// fonts every desktop here has; names the card picker already draws come
// from its table.
namespace DestPickerGlyphs {
QString glyph(const QString& symbolName);
}
