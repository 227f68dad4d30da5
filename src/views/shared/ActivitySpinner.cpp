/*
 * Draws an arc circling over a faint ring, driven by a looping animation. Showing the widget
 * starts the animation and hiding it stops it; each tick stores the angle and asks for a repaint,
 * which draws from that angle.
 */
#include "views/shared/ActivitySpinner.h"

#include <QPainter>
#include <QVariantAnimation>

ActivitySpinner::ActivitySpinner(int diameter, QWidget* parent)
    : QWidget(parent), m_color(0, 122, 255), m_turn(new QVariantAnimation(this)) {
    setFixedSize(diameter, diameter);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    // -1 loops until stopped; 360 degrees looks the same as 0, so the wrap shows no jump.
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_angle = v.toDouble();
        update();
    });
}

void ActivitySpinner::setColor(const QColor& color) {
    if (color == m_color) return;
    m_color = color;
    update();
}

bool ActivitySpinner::isTurning() const { return m_turn->state() == QAbstractAnimation::Running; }

void ActivitySpinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_turn->start();
}

void ActivitySpinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_turn->stop();
}

void ActivitySpinner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A width of 14 gives a stroke of 2; below 10.5 the minimum of 1.5 applies.
    const double pen = std::max(1.5, width() / 7.0);
    // The stroke is centred on the outline, so half its width is kept free on each side.
    const QRectF box = QRectF(rect()).adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    QColor track = m_color;
    track.setAlphaF(0.2);
    p.setPen(QPen(track, pen));
    p.drawEllipse(box);
    p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    // Qt counts angles anticlockwise in sixteenths of a degree.
    p.drawArc(box, static_cast<int>(-m_angle * 16), 100 * 16);
}
