#pragma once

#include <QFont>

// The faces the panes draw in, beyond the window's own font.
namespace Fonts {

// The fixed-pitch face of paths, times, patterns and figures, at `pixelSize`
// pixels. "DejaVu Sans Mono" is named outright, so columns of digits look
// alike in both languages whatever face the desktop calls monospace; what
// else the font says (weight, style) comes from `base`.
QFont monospaced(int pixelSize, QFont base = QFont());

}  // namespace Fonts
