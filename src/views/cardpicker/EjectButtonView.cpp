#include "views/cardpicker/EjectButtonView.h"

#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerPalette.h"
#include "views/cardpicker/CardPickerSymbols.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QTimer>

using namespace CardPickerPalette;

QString plainToolTip(const QString& text) {
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

EjectButtonView::EjectButtonView(const QString& volumeName, std::function<void()> action, QWidget* parent)
    : QAbstractButton(parent), m_action(std::move(action)) {
    setObjectName(QStringLiteral("ejectButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    QFont f = font();
    f.setPixelSize(11);
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setText(L10n::cardPickerEject());
    setVolumeName(volumeName);
    connect(this, &QAbstractButton::clicked, this, &EjectButtonView::onClicked);
}

void EjectButtonView::setVolumeName(const QString& name) {
    m_volumeName = name;
    setToolTip(plainToolTip(L10n::cardPickerEjectVolumeNamed(name)));
}

double EjectButtonView::scale() const {
    if (m_pressed) return 0.88;
    if (m_hovering) return 1.06;
    return 1.0;
}

QSize EjectButtonView::sizeHint() const {
    const QFontMetrics fm(font());
    const int w = fm.horizontalAdvance(CardPickerSymbols::glyph(QStringLiteral("eject.fill"))) + 3 +
                  fm.horizontalAdvance(text()) + 18;
    // Room for the 1.06 hover growth so it is never clipped.
    return {w + 4, fm.height() + 6 + 2};
}

void EjectButtonView::enterEvent(QEnterEvent* event) {
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void EjectButtonView::leaveEvent(QEvent* event) {
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void EjectButtonView::onClicked() {
    m_pressed = true;
    update();
    // The press look ends 0.2 s after each click; a release that finds the
    // button gone (its card was ejected) does nothing.
    QPointer<EjectButtonView> self(this);
    QTimer::singleShot(200, this, [self] {
        if (!self) return;
        self->m_pressed = false;
        self->update();
    });
    if (m_action) m_action();
}

void EjectButtonView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = QRectF(rect()).center();
    p.translate(c);
    p.scale(scale(), scale());
    p.translate(-c);
    const QRectF capsule = QRectF(rect()).adjusted(2.75, 1.75, -2.75, -1.75);
    const double r = capsule.height() / 2;
    if (m_hovering) {
        p.setPen(QPen(red(), 1.5));
        p.setBrush(red());
    } else {
        p.setPen(QPen(withAlpha(secondary(), 0.25), 1.5));
        p.setBrush(Qt::NoBrush);
    }
    p.drawRoundedRect(capsule, r, r);
    const QColor fg = m_hovering ? QColor(Qt::white) : secondary();
    p.setPen(fg);
    const QFontMetrics fm(font());
    const QString symbol = CardPickerSymbols::glyph(QStringLiteral("eject.fill"));
    const int symbolWidth = fm.horizontalAdvance(symbol);
    const int total = symbolWidth + 3 + fm.horizontalAdvance(text());
    double x = capsule.center().x() - total / 2.0;
    const QRectF symbolRect(x, capsule.top(), symbolWidth, capsule.height());
    p.save();
    if (m_hovering) {
        // The symbol tilts by −8° under the pointer.
        p.translate(symbolRect.center());
        p.rotate(-8);
        p.translate(-symbolRect.center());
    }
    p.drawText(symbolRect, Qt::AlignCenter, symbol);
    p.restore();
    x += symbolWidth + 3;
    p.drawText(QRectF(x, capsule.top(), capsule.right() - x, capsule.height()), Qt::AlignVCenter | Qt::AlignLeft,
               text());
}
