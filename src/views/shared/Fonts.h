#pragma once

#include <QFont>
#include <QString>

// The faces the panes draw in, beyond the window's own font, and the sizes
// they draw at.
//
// The panes are laid out in design sizes: pixel sizes picked for a body text
// of 13 px. The desktop's font says how large the user wants text, so every
// design size is scaled by the application font's pixel size over those
// 13 px. A desktop font at or below the design's body text draws the design
// exactly, so the panes never shrink below the look they were laid out in.
namespace Fonts {

// How much larger than the design the desktop's font asks texts to be (1 or
// more), read from the application font at the moment of the call.
double scale();

// `designPixels` at the desktop's font size, in whole pixels.
int scaled(int designPixels);

// `styleSheet` with every "font-size: Npx" scaled as scaled() scales N, so a
// style sheet is written in design sizes and drawn at the desktop's.
QString scaledSheet(const QString& styleSheet);

// The fixed-pitch face of paths, times, patterns and figures, at the design
// size `pixelSize` (scaled as scaled() does). "DejaVu Sans Mono" is named
// outright, so columns of digits look alike in both languages whatever face
// the desktop calls monospace; what else the font says (weight, style) comes
// from `base`.
QFont monospaced(int pixelSize, QFont base = QFont());

}  // namespace Fonts
