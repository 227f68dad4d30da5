/*
 * Gives buttons one of two looks: a frameless one put on an existing button through a style sheet,
 * and a filled one that paints itself and shrinks and fades while held. For the second, the
 * pressed and released signals start an animation that writes the pressProgress property; its
 * setter asks for a repaint, and paintEvent derives scale and opacity from that one number. The
 * size hint and the painting both add the icon's width plus a 6-pixel gap, so the two sums must
 * change together.
 */
#include "views/shared/ButtonStyles.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"
#include "views/shared/Palette.h"

#include <QAbstractButton>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QStyleOptionButton>

void TappablePlainButtonStyle::apply(QAbstractButton* button) {
    button->setCursor(Qt::PointingHandCursor);
    // Tab still reaches the button, but a click does not move the focus to it.
    button->setFocusPolicy(Qt::TabFocus);
    if (auto* push = qobject_cast<QPushButton*>(button)) push->setFlat(true);
    // No bevel, no pressed look: only the content shows, and the whole frame
    // of the widget answers the click.
    button->setStyleSheet(QStringLiteral(
        "QPushButton, QToolButton { border: none; background: transparent; padding: 0; margin: 0; }"
        "QPushButton:pressed, QToolButton:pressed { background: transparent; }"));
}

CelebrationButton::CelebrationButton(const QString& text, const QColor& color, QWidget* parent)
    : QPushButton(text, parent), m_style(color) {
    AccessibleNames::nameAfter(this, text);
    QFont f = font();
    f.setPixelSize(Fonts::scaled(14));
    f.setWeight(QFont::DemiBold);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(this, &QPushButton::pressed, this, [this] { animatePress(true); });
    connect(this, &QPushButton::released, this, [this] { animatePress(false); });
}

QSize CelebrationButton::sizeHint() const {
    const QFontMetrics metrics(font());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 6;
    const int labelHeight = std::max(metrics.height(), icon().isNull() ? 0 : iconSize().height());
    return {metrics.horizontalAdvance(text()) + iconWidth + 24, labelHeight + 2 * CelebrationButtonStyle::kVerticalPadding};
}

QSize CelebrationButton::minimumSizeHint() const { return sizeHint(); }

void CelebrationButton::setPressProgress(double value) {
    m_pressProgress = value;
    update();
}

void CelebrationButton::animatePress(bool pressed) {
    if (!m_pressAnimation) {
        // The animation finds the value by its property name, so the string must match the
        // Q_PROPERTY in the header. The button is its parent and deletes it.
        m_pressAnimation = new QPropertyAnimation(this, "pressProgress", this);
        m_pressAnimation->setDuration(150);
        m_pressAnimation->setEasingCurve(QEasingCurve::OutCubic);
    }
    m_pressAnimation->stop();
    // Starting from the value now painted lets a release in mid-press turn back without a jump:
    // let go at 0.4, it runs from 0.4 to 0.
    m_pressAnimation->setStartValue(m_pressProgress);
    m_pressAnimation->setEndValue(pressed ? 1.0 : 0.0);
    m_pressAnimation->start();
}

void CelebrationButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_pressProgress;
    // Scale and opacity are blended linearly by t: halfway, at 0.5, the scale is 0.985 and the
    // opacity 0.775.
    const double scale = 1.0 + (CelebrationButtonStyle::kPressedScale - 1.0) * t;
    const double opacity = CelebrationButtonStyle::kFillOpacity +
                           (CelebrationButtonStyle::kPressedFillOpacity - CelebrationButtonStyle::kFillOpacity) * t;
    const QPointF centre = QRectF(rect()).center();
    // Scaling works about the origin, so the centre is moved there and back; otherwise the button
    // would shrink toward its top left corner.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.translate(-centre);

    QColor fill = m_style.color();
    fill.setAlphaF(static_cast<float>(isEnabled() ? opacity : opacity * 0.5));
    // The white label must read on the fill: the fill's hue is kept and only
    // darkened as far as that needs (a disabled button asks no contrast).
    if (isEnabled()) fill = Palette::fillUnder(fill);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), CelebrationButtonStyle::kCornerRadius, CelebrationButtonStyle::kCornerRadius);
    painter.fillPath(shape, fill);

    painter.setPen(Qt::white);
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const int textWidth = metrics.horizontalAdvance(text());
    const int iconWidth = icon().isNull() ? 0 : iconSize().width() + 6;
    // Icon and text are centred as one group: at a width of 200, a text of 80 and a 16-pixel icon
    // put the icon at 49 and the text at 71.
    int x = (width() - textWidth - iconWidth) / 2;
    if (!icon().isNull()) {
        const QSize size = iconSize();
        icon().paint(&painter, QRect(x, (height() - size.height()) / 2, size.width(), size.height()));
        x += iconWidth;
    }
    painter.drawText(QRect(x, 0, textWidth + 2, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
}
