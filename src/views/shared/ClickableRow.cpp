/*
 * Lays child widgets out in a row that acts as one button. The layout supplies both size hints,
 * and the background colour serves twice: it is painted here and handed to ReadableText as the
 * ground of the row.
 */
#include "views/shared/ClickableRow.h"

#include "views/shared/AccessibleNames.h"
#include "views/shared/ReadableText.h"

#include <QHBoxLayout>
#include <QPainter>

ClickableRow::ClickableRow(QWidget* parent) : QAbstractButton(parent), m_layout(new QHBoxLayout(this)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The row shows no text of its own: a reader hears the labels it holds.
    AccessibleNames::giveRole("ClickableRow", QAccessible::Button);
}

void ClickableRow::addPart(QWidget* part, int stretch) {
    // The attribute covers the part's own children too, so a button nested in a part would get no
    // clicks.
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_layout->addWidget(part, stretch);
}

void ClickableRow::setBackground(const QColor& color, double radius) {
    m_background = color;
    m_radius = radius;
    ReadableText::setGround(this, color);
    update();
}

QSize ClickableRow::sizeHint() const { return m_layout->sizeHint(); }
QSize ClickableRow::minimumSizeHint() const { return m_layout->minimumSize(); }

void ClickableRow::paintEvent(QPaintEvent*) {
    // A fully transparent colour, which is also the initial one, means no background.
    if (m_background.alpha() == 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_background);
    painter.drawRoundedRect(QRectF(rect()), m_radius, m_radius);
}
