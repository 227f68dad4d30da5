/*
 * Builds fonts and labels for the progress blocks and sets their text, colour and visibility,
 * skipping text and visibility calls that would change nothing.
 */
#include "views/progress/ProgressStyle.h"
#include "views/shared/Fonts.h"

#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/SymbolGlyphs.h"

#include <QLabel>
#include <QPalette>
#include <QWidget>

namespace ProgressStyle {

QFont font(const QWidget* widget, int pixelSize, QFont::Weight weight, bool monospaced) {
    // Only the family and other traits come from the widget or the monospaced font; size and
    // weight are overwritten below.
    QFont f = monospaced ? Fonts::monospaced(pixelSize) : widget->font();
    f.setPixelSize(Fonts::scaled(pixelSize));
    f.setWeight(weight);
    return f;
}

QLabel* label(QWidget* parent, const char* objectName, int pixelSize, QFont::Weight weight, bool monospaced) {
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(objectName));
    l->setTextFormat(Qt::PlainText);
    l->setFont(font(parent, pixelSize, weight, monospaced));
    return l;
}

void setText(QLabel* label, const QString& text) {
    if (label->text() != text) label->setText(text);
}

void setColor(QWidget* widget, const QColor& color) {
    // The hue kept, made readable on the card the text stands on.
    ReadableText::setColor(widget, color);
}

void setShown(QWidget* widget, bool shown) {
    // Equal values mean the state is wrong: hidden but wanted, or not hidden but unwanted.
    // isHidden ignores the parents' visibility, so the check also works before the view is on
    // screen.
    if (widget->isHidden() == shown) widget->setVisible(shown);
}

QString withSymbol(const QString& symbolName, const QString& text) {
    return SymbolGlyphs::glyph(symbolName) + QLatin1Char(' ') + text;
}

}  // namespace ProgressStyle
