/*
 * Builds the small labels of the history's widgets with one way of scaling the font and setting
 * the colour. symbolLabel goes through plainLabel and then sets its colour a second time, for a
 * picture instead of text.
 */
#include "views/history/HistoryStyle.h"
#include "views/shared/Fonts.h"

#include "views/shared/FittedLabel.h"
#include "views/shared/ReadableText.h"

#include <QLabel>

namespace HistoryStyle {

QLabel* plainLabel(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(parent);
    // By default a QLabel guesses the format from the text, so a file name that looks like markup
    // would be rendered as such.
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    QFont font = label->font();
    font.setPixelSize(Fonts::scaled(pixelSize));
    font.setWeight(weight);
    label->setFont(font);
    ReadableText::setColor(label, color);
    // Inside a clickable row a label would take the button's text role.
    label->setForegroundRole(QPalette::WindowText);
    return label;
}

FittedLabel* oneLine(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* label = new FittedLabel(parent);
    QFont font = label->font();
    font.setPixelSize(Fonts::scaled(pixelSize));
    font.setWeight(weight);
    label->setFont(font);
    label->setColor(color);
    label->setText(text);
    return label;
}

QLabel* symbolLabel(const QString& symbolName, int pixelSize, const QColor& color, QWidget* parent) {
    auto* label = plainLabel(glyph(symbolName), pixelSize, QFont::Normal, color, parent);
    // A glyph is a picture: it reads at the ratio of graphics.
    ReadableText::setColor(label, color, Palette::kLargeTextContrast);
    // The label's text is only the glyph, so the symbol's name is kept as a property for telling
    // which one is shown.
    label->setProperty("symbol", symbolName);
    return label;
}

}  // namespace HistoryStyle
