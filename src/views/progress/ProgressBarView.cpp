/*
 * Draws a horizontal progress bar whose fill jumps to a new value while its dot glides there.
 * setProgress stores the target in m_progress and, on a visible bar, starts an animation that
 * moves m_shownDotFraction towards it, with a repaint at each step. paintEvent calls geometry
 * twice, once with each of these fractions, and so needs no stored layout.
 */
#include "views/progress/ProgressBarView.h"

#include "views/shared/Palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

using namespace Palette;

ProgressBarView::ProgressBarView(QWidget* parent)
    : QWidget(parent), m_color(blue()), m_dotAnimation(new QVariantAnimation(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_dotAnimation->setDuration(300);
    m_dotAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_dotAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_shownDotFraction = value.toDouble();
        update();
    });
}

void ProgressBarView::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

void ProgressBarView::setProgress(double fraction) {
    // Replaced before the comparison: NaN differs even from itself, so it would pass the next
    // check at each call and restart the glide.
    const double value = std::isfinite(fraction) ? fraction : 0.0;
    if (value == m_progress) return;
    m_progress = value;
    // The fill follows at once; only the dot glides to its new place.
    if (isVisible()) {
        m_dotAnimation->stop();
        // Starts from where the dot is drawn now, not from the previous target, so a change in the
        // middle of a glide causes no jump.
        m_dotAnimation->setStartValue(m_shownDotFraction);
        m_dotAnimation->setEndValue(value);
        m_dotAnimation->start();
    } else {
        m_shownDotFraction = value;
    }
    update();
}

// At width 200, a fraction of 0.5 gives a fill of 100 with the dot at 100. At 0.02 the fill is
// held at 12 while the dot is centred at 4, inside it.
ProgressBarView::Geometry ProgressBarView::geometry(double width, double fraction) {
    const double f = std::isfinite(fraction) ? fraction : 0.0;
    Geometry g;
    g.fillWidth = std::max<double>(kHeight, width * f);
    g.dotVisible = f > kDotThreshold;
    g.dotCenterX = width * f;
    return g;
}

void ProgressBarView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double w = width();
    const double radius = kHeight / 2.0;
    const Geometry bar = geometry(w, m_progress);

    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(primary(), 0.08));
    p.drawRoundedRect(QRectF(0, 0, w, kHeight), radius, radius);

    // A gentle top-to-bottom gradient of the block colour.
    QLinearGradient fill(0, 0, 0, kHeight);
    fill.setColorAt(0, m_color.lighter(115));
    fill.setColorAt(1, m_color);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(0, 0, bar.fillWidth, kHeight), radius, radius);

    QLinearGradient gloss(0, 0, 0, kHeight / 2.0);
    gloss.setColorAt(0, QColor(255, 255, 255, 64));
    gloss.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(gloss);
    p.drawRoundedRect(QRectF(0, 0, bar.fillWidth, kHeight / 2.0), radius, radius);

    const Geometry dot = geometry(w, m_shownDotFraction);
    // Visibility follows the target, not the gliding position: on a fall to 0 the dot vanishes at
    // once instead of sliding back.
    if (bar.dotVisible) {
        const QPointF centre(dot.dotCenterX, kHeight / 2.0 + 1);
        // A soft glow of the block colour stands in for the dot's shadow.
        for (int ring = 4; ring >= 1; --ring) {
            // Rings run from radius 9 down to 6 and from faint to stronger (0.5 * 0.25 / 4 is
            // about 0.03, / 1 is 0.125). They overlap, so the glow thickens towards the dot.
            p.setBrush(withAlpha(m_color, 0.5 * 0.25 / ring));
            p.drawEllipse(centre, 5.0 + ring, 5.0 + ring);
        }
        p.setBrush(QColor(255, 255, 255, 178));
        p.drawEllipse(centre, 5.0, 5.0);
    }
}
