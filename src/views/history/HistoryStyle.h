#pragma once

#include "views/shared/SymbolGlyphs.h"

#include <QColor>
#include <QFont>
#include <QString>

class FittedLabel;
class QLabel;
class QWidget;

// The colours and small text builders the history's widgets share. Every
// label shows plain text: card names, paths and file names come from outside.
namespace HistoryStyle {

inline const QColor kBlue{0, 122, 255};
inline const QColor kGreen{52, 199, 89};
inline const QColor kRed{255, 59, 48};
inline const QColor kOrange{255, 149, 0};
inline const QColor kPurple{175, 82, 222};
inline const QColor kGray{142, 142, 147};
inline const QColor kSecondary{128, 128, 128};

// `color` at `opacity`.
QColor tinted(const QColor& color, double opacity);
// "rgba(r,g,b,a)" for style sheets.
QString cssColor(const QColor& color);

QLabel* plainLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent);
// One line cut with an ellipsis where it does not fit.
FittedLabel* oneLine(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent);
// The glyph of a symbol: the window's one table.
using SymbolGlyphs::glyph;
QLabel* symbolLabel(const QString& symbolName, int pixelSize, const QColor& color, QWidget* parent);

}  // namespace HistoryStyle
