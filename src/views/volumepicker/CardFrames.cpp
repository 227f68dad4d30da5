/*
 * Paints the rounded frames of the two card types and gives callers an empty body() layout to
 * fill. SectionCard stacks a header strip above its body, and its paintEvent reads the header's
 * laid-out geometry to know how far down the tint goes. InfoCard has no header: its body is the
 * widget's own layout, and one colour at two opacities gives both fill and outline.
 */
#include "views/volumepicker/CardFrames.h"

#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/volumepicker/VolumeBadges.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Palette;

namespace {
constexpr double kCornerRadius = 10;
}

SectionCard::SectionCard(const QString& symbolName, const QColor& color, const QString& title, QWidget* parent)
    : QWidget(parent), m_color(color) {
    auto* column = new QVBoxLayout(this);
    // One point is kept free on each side so that the header and the body don't cover the outline
    // painted by paintEvent.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    m_header = new QWidget(this);
    m_header->setObjectName(QStringLiteral("sectionHeader"));
    auto* strip = new QHBoxLayout(m_header);
    strip->setContentsMargins(14, 10, 14, 10);
    strip->setSpacing(8);
    QLabel* symbol = VolumeBadges::label(SymbolGlyphs::glyph(symbolName), VolumeBadges::Size::callout, QFont::Normal,
                                         color, m_header);
    symbol->setFixedWidth(20);
    symbol->setAlignment(Qt::AlignCenter);
    strip->addWidget(symbol);
    m_title = VolumeBadges::label(title, VolumeBadges::Size::callout, QFont::DemiBold, primary(), m_header);
    m_title->setObjectName(QStringLiteral("sectionTitle"));
    strip->addWidget(m_title);
    strip->addStretch();
    column->addWidget(m_header);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    column->addLayout(m_body);
}

void SectionCard::setTitle(const QString& title) { m_title->setText(title); }

void SectionCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-point inset puts the 1-point pen on whole pixels: in a card 100 wide the line is
    // centred on 0.5 and 99.5 and stays inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kCornerRadius, kCornerRadius);
    // The header's tint runs edge to edge; the card's rounded edge clips it.
    p.save();
    p.setClipPath(shape);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a header 40 high placed
    // at y = 1 has bottom 40 and is tinted from 0 to 41.
    p.fillRect(QRectF(0, 0, width(), m_header->geometry().bottom() + 1), withAlpha(m_color, 0.06));
    p.restore();
    p.setPen(QPen(withAlpha(primary(), 0.1), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
}

InfoCard::InfoCard(const QColor& color, double fillOpacity, double strokeOpacity, QWidget* parent)
    : QWidget(parent), m_color(color), m_fill(fillOpacity), m_stroke(strokeOpacity) {
    m_body = new QVBoxLayout(this);
    m_body->setContentsMargins(14, 14, 14, 14);
    m_body->setSpacing(8);
}

void InfoCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(withAlpha(m_color, m_stroke), 1));
    p.setBrush(withAlpha(m_color, m_fill));
    p.drawRoundedRect(card, kCornerRadius, kCornerRadius);
}
