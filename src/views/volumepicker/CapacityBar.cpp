/*
 * Paints a thin bar with a faint track and a coloured part for the used share. setUsedFraction
 * stores the share as given; the colour and width are derived from it at paint time, by rules that
 * differ between the two styles.
 */
#include "views/volumepicker/CapacityBar.h"

#include "views/shared/Palette.h"
#include "views/volumepicker/VolumePickerLogic.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

CapacityBar::CapacityBar(Style style, QWidget* parent) : QWidget(parent), m_style(style) {
    // Clicks and hovers go to the widget beneath, as if the bar weren't there.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (style == Style::miniature) {
        setFixedSize(52, 4);
    } else {
        setFixedHeight(4);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
}

QSize CapacityBar::sizeHint() const { return m_style == Style::miniature ? QSize(52, 4) : QSize(200, 4); }

void CapacityBar::setUsedFraction(double fraction) {
    if (fraction == m_fraction) return;
    m_fraction = fraction;
    update();
}

QColor CapacityBar::fillColor() const {
    return m_style == Style::miniature ? VolumePickerLogic::miniBarColor(m_fraction)
                                       : VolumePickerLogic::detailBarColor(m_fraction);
}

double CapacityBar::fillWidth() const {
    if (m_style == Style::miniature) return VolumePickerLogic::miniBarFillWidth(m_fraction, width(), height());
    // The finite test comes first because clamping would let NaN through. In a bar 200 wide, 0.25
    // fills 50, 1.3 fills all 200 and NaN nothing.
    const double fraction = std::isfinite(m_fraction) ? std::clamp(m_fraction, 0.0, 1.0) : 0.0;
    return width() * fraction;
}

void CapacityBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const double radius = height() / 2.0;
    p.setBrush(Palette::withAlpha(Palette::primary(), 0.1));
    p.drawRoundedRect(QRectF(rect()), radius, radius);
    const double fill = fillWidth();
    // With nothing to fill, the track alone remains.
    if (fill <= 0) return;
    p.setBrush(fillColor());
    p.drawRoundedRect(QRectF(0, 0, fill, height()), radius, radius);
}
