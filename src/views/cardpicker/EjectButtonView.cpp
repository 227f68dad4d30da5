#include "views/cardpicker/EjectButtonView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/ViewAnimation.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

using namespace Palette;

QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

EjectButtonView::EjectButtonView(const QString& volumeName, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent),
      m_action(std::move(action)),
      m_shownScale(new AnimatedValue(1.0, this)),
      m_shownHover(new AnimatedValue(0.0, this)) {
    connect(m_shownScale, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_shownHover, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    setObjectName(QStringLiteral("ejectButton"));
    setCursor(Qt::PointingHandCursor);
    // A card with no fresh copy has no other way out by keys: Tab reaches
    // the button and Space or Return ejects. A click leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setPixelSize(Fonts::scaled(11));
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setVolumeName(volumeName);
    connect(this, &QAbstractButton::clicked, this, &EjectButtonView::onClicked);
}

void EjectButtonView::setVolumeName(const QString& name) {
    m_volumeName = name;
    // The row sets the name on every pass: the label and its hint are read
    // with it, so both follow a language switch.
    setText(L10n::cardPickerEject());
    setToolTip(plainToolTip(L10n::cardPickerEjectVolumeNamed(name)));
    // Among the rows' Eject buttons a reader hears which card each one ejects.
    setAccessibleName(L10n::cardPickerEjectVolumeNamed(name));
}

double EjectButtonView::scale() const {
    if (m_pressed) return 0.88;
    if (m_hovering) return 1.06;
    return 1.0;
}

QSize EjectButtonView::sizeHint() const {
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(SymbolGlyphs::glyph(QStringLiteral("eject.fill"))) + 3 +
                  fm.horizontalAdvance(text()) + 18;
    // Room for the 1.06 hover growth so it is never clipped.
    return {w + 4, fm.height() + 6 + 2};
}

double EjectButtonView::shownScale() const { return m_shownScale->value(); }
double EjectButtonView::shownHover() const { return m_shownHover->value(); }

void EjectButtonView::setHovering(bool hovering) {
    m_hovering = hovering;
    m_shownHover->easeTo(hovering ? 1.0 : 0.0, 180);
    if (!m_pressed) m_shownScale->springTo(scale(), 0.3, 0.5);
}

void EjectButtonView::enterEvent(QEnterEvent* event) {
    setHovering(true);
    QAbstractButton::enterEvent(event);
}

void EjectButtonView::leaveEvent(QEvent* event) {
    setHovering(false);
    QAbstractButton::leaveEvent(event);
}

void EjectButtonView::onClicked() {
    m_pressed = true;
    m_shownScale->springTo(scale(), 0.3, 0.4);
    // The press look ends 0.2 s after each click; a release that finds the
    // button gone (its card was ejected) does nothing.
    QPointer<EjectButtonView> self(this);
    QTimer::singleShot(200, this, [self] {
        if (!self) return;
        self->m_pressed = false;
        self->m_shownScale->springTo(self->scale(), 0.35, 0.5);
    });
    if (m_action) m_action();
}


void EjectButtonView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    const double shown = m_shownScale->value();
    p.scale(shown, shown);
    p.translate(-c);
    const QRectF capsule = QRectF(rect()).adjusted(2.75, 1.75, -2.75, -1.75);
    const double r = capsule.height() / 2;
    const double hover = m_shownHover->value();
    QColor clearRed = red();
    clearRed.setAlphaF(0);
    p.setPen(QPen(blend(withAlpha(secondary(), 0.25), red(), hover), 1.5));
    // Under the pointer the capsule fills red under white text: a red dark
    // enough for white to read on; at rest the grey text reads on the row.
    const QColor hoverRed = fillUnder(red());
    p.setBrush(blend(clearRed, hoverRed, hover));
    p.drawRoundedRect(capsule, r, r);
    const QColor restInk = readableOn(secondary(), ReadableText::groundOf(this));
    const QColor fg = blend(restInk, QColor(Qt::white), hover);
    p.setPen(fg);
    const QFontMetrics fm(font());
    const QString symbol = SymbolGlyphs::glyph(QStringLiteral("eject.fill"));
    const int symbolWidth = fm.horizontalAdvance(symbol);
    const int total = symbolWidth + 3 + fm.horizontalAdvance(text());
    double x = capsule.center().x() - total / 2.0;
    const QRectF symbolRect(x, capsule.top(), symbolWidth, capsule.height());
    p.save();
    if (hover > 0) {
        // The symbol tilts by −8° under the pointer.
        p.translate(symbolRect.center());
        p.rotate(-8 * hover);
        p.translate(-symbolRect.center());
    }
    p.drawText(symbolRect, Qt::AlignCenter, symbol);
    p.restore();
    x += symbolWidth + 3;
    p.drawText(QRectF(x, capsule.top(), capsule.right() - x, capsule.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}
