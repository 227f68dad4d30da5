/*
 * Draws one line of text that gives way to a narrow width in two steps: the font shrinks first,
 * and an ellipsis cuts what still does not fit. fittedFont() works the font out afresh from the
 * text, the width and the minimum scale. Painting and the tooltip check both go through it, so
 * they agree on whether the text is cut. A change to the text, the scale or the width therefore
 * runs updateCutToolTip() too.
 */
#include "views/shared/FittedLabel.h"
#include "views/shared/ReadableText.h"

#include "views/shared/ElidedLabel.h"

#include <QPainter>

#include <algorithm>

FittedLabel::FittedLabel(QWidget* parent) : QWidget(parent), m_color(palette().color(QPalette::WindowText)) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittedLabel::setText(const QString& text) {
    if (text == m_text) return;
    m_text = text;
    setAccessibleName(text);
    updateCutToolTip();
    updateGeometry();
    update();
}

void FittedLabel::setColor(const QColor& color) {
    m_color = color;
    update();
}

void FittedLabel::setMinimumScale(double scale) {
    // The lower bound keeps the scale above zero, so the font never shrinks to nothing.
    m_minimumScale = std::clamp(scale, 0.1, 1.0);
    updateCutToolTip();
    update();
}

void FittedLabel::setElideMode(Qt::TextElideMode mode) {
    m_elideMode = mode;
    update();
}

int FittedLabel::lineHeight(const QFontMetrics& metrics) {
    // At small sizes the underscore sits on or below the font's descent line:
    // a line only as tall as the font cut it off, and "A_CARD1" read "A CARD1".
    const int underscoreBottom = metrics.boundingRect(QLatin1Char('_')).bottom() + 1;
    // With an ascent of 12, a descent of 3 and an underscore reaching 4 below the baseline, the
    // line is 16 high, not 15.
    return metrics.ascent() + std::max(metrics.descent(), underscoreBottom);
}

QSize FittedLabel::sizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(m_text) + 1, lineHeight(metrics)};
}

QSize FittedLabel::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("…")) + 1, lineHeight(metrics)};
}

double FittedLabel::fitScale(int naturalWidth, int availableWidth, double minimumScale) {
    if (naturalWidth <= 0 || naturalWidth <= availableWidth) return 1.0;
    // Text 200 wide in 150 gives 0.75; with a minimum of 0.85 the result is 0.85, and paintEvent()
    // cuts the 170 or so that remain.
    return std::max(minimumScale, static_cast<double>(availableWidth) / naturalWidth);
}

QFont FittedLabel::fittedFont() const {
    QFont f = font();
    const double scale = fitScale(QFontMetrics(f).horizontalAdvance(m_text), width(), m_minimumScale);
    if (scale < 1.0) {
        // pixelSize() is -1 for a font set in points, so the scale goes onto whichever size the
        // font carries. Pixel sizes round down: 13 at 0.85 becomes 11.
        if (f.pixelSize() > 0)
            f.setPixelSize(std::max(1, static_cast<int>(f.pixelSize() * scale)));
        else
            f.setPointSizeF(f.pointSizeF() * scale);
    }
    return f;
}

void FittedLabel::updateCutToolTip() {
    const bool cut = width() > 0 && QFontMetrics(fittedFont()).horizontalAdvance(m_text) > width();
    followCutToolTip(this, m_cutToolTip, cut, m_text);
}

void FittedLabel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateCutToolTip();
}

void FittedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFont f = fittedFont();
    painter.setFont(f);
    // The hue it was given, readable on what it stands on.
    painter.setPen(Palette::readableOn(m_color, ReadableText::groundOf(this), ReadableText::ratioFor(this)));
    const QFontMetrics metrics(f);
    const QString shown = metrics.elidedText(m_text, m_elideMode, width());
    // The line sits in the middle, with room below its baseline for every glyph.
    const int baseline = (height() - lineHeight(metrics)) / 2 + metrics.ascent();
    painter.drawText(QPoint(0, baseline), shown);
}
