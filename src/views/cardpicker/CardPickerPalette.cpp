/*
 * Supplies fixed accent hues, text colours read from the application palette on each call, and
 * helpers for opacity and style sheets.
 */
#include "views/cardpicker/CardPickerPalette.h"

#include <QApplication>
#include <QPalette>

namespace CardPickerPalette {

QColor blue() { return QColor(0, 122, 255); }
QColor orange() { return QColor(255, 149, 0); }
QColor red() { return QColor(255, 59, 48); }
QColor green() { return QColor(52, 199, 89); }
QColor gray() { return QColor(142, 142, 147); }

QColor primary() { return QApplication::palette().color(QPalette::WindowText); }

QColor secondary() {
    QColor c = primary();
    c.setAlphaF(0.55f);
    return c;
}

// Opacity multiplies the alpha already there: secondary() at 0.55 with 0.4 gives 0.22.
QColor withAlpha(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Alpha is written with three decimals, so 0.55 becomes "0.550".
QString css(const QColor& color) {
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

}  // namespace CardPickerPalette
