/*
 * Paints a radio or checkbox mark whose filled part fades. setState() stores the final state at
 * once and eases m_fill towards 0 or 1; each change of that value asks for a repaint, and
 * paintEvent() uses it as the opacity of the dot or the ticked box.
 */
#include "views/volumepicker/SelectionMark.h"

#include "views/shared/Palette.h"
#include "views/shared/ViewAnimation.h"

#include <QPainter>
#include <QPainterPath>

SelectionMark::SelectionMark(QWidget* parent) : QWidget(parent), m_fill(new AnimatedValue(0, this)) {
    connect(m_fill, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    setFixedSize(18, 18);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SelectionMark::setState(Look look, bool on, const QColor& ring, int ms) {
    // The duration is not compared, so repeating the same state leaves a running fade alone.
    if (look == m_look && on == m_on && ring == m_ring) return;
    // A new look starts from its own state rather than fading from the old one.
    if (look != m_look) m_fill->setImmediately(on ? 1 : 0);
    m_look = look;
    m_on = on;
    m_ring = ring;
    m_fill->easeTo(on ? 1 : 0, ms);
    // Needed when only the ring colour changes, as the fill value may then stay as it is.
    update();
}

void SelectionMark::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 2-point stroke lies inside the 18-point square.
    const QRectF inner(1, 1, 16, 16);
    p.setPen(QPen(m_ring, 2));
    p.setBrush(Qt::NoBrush);
    if (m_look == Look::radio) {
        p.drawEllipse(inner);
        if (m_fill->value() <= 0) return;
        p.setOpacity(m_fill->value());
        p.setPen(Qt::NoPen);
        p.setBrush(Palette::blue());
        p.drawEllipse(QRectF(4, 4, 10, 10));
        return;
    }
    p.drawRoundedRect(inner, 3, 3);
    if (m_fill->value() <= 0) return;
    p.setOpacity(m_fill->value());
    p.setPen(Qt::NoPen);
    p.setBrush(Palette::blue());
    // The filled box covers the whole square and so hides the ring as it fades in.
    p.drawRoundedRect(QRectF(0, 0, 18, 18), 4, 4);
    QPen tick(Qt::white, 2);
    tick.setCapStyle(Qt::RoundCap);
    tick.setJoinStyle(Qt::RoundJoin);
    p.setPen(tick);
    QPainterPath check;
    check.moveTo(5, 9.5);
    check.lineTo(8, 12.5);
    check.lineTo(13, 6);
    p.drawPath(check);
}
