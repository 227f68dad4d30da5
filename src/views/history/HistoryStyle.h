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


QLabel* plainLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent);
// One line cut with an ellipsis where it does not fit.
FittedLabel* oneLine(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent);
// The glyph of a symbol: the window's one table.
using SymbolGlyphs::glyph;
QLabel* symbolLabel(const QString& symbolName, int pixelSize, const QColor& color, QWidget* parent);

}  // namespace HistoryStyle
