#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QLabel;
class QWidget;

// Fonts, colours and cheap setters shared by the blocks of the copy progress
// view. The setters change a widget only when the value differs, so a
// progress update that changes nothing repaints nothing.
namespace ProgressStyle {

QFont font(const QWidget* widget, int pixelSize, QFont::Weight weight = QFont::Normal, bool monospaced = false);

// A plain-text label in the given font; text from outside is never rich text.
QLabel* label(QWidget* parent, const char* objectName, int pixelSize, QFont::Weight weight = QFont::Normal,
              bool monospaced = false);

void setText(QLabel* label, const QString& text);
void setColor(QWidget* widget, const QColor& color);
void setShown(QWidget* widget, bool shown);

// A label text made of a symbol's glyph and a text, as "⚠ Failed files".
QString withSymbol(const QString& symbolName, const QString& text);

}  // namespace ProgressStyle
