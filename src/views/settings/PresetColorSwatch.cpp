/*
 * Draws one selectable colour button by hand. The constructor fixes the size and publishes the
 * colour name and the selected state as dynamic properties; setSelected() changes the state and
 * asks for a repaint, and paintEvent() derives the whole picture from it. A click does not alter
 * the selection here: that takes a call of setSelected().
 */
#include "views/settings/PresetColorSwatch.h"

#include "views/shared/Palette.h"

#include <QPainter>
#include <QRadialGradient>

namespace {

constexpr int kWidth = 46;
constexpr int kHeight = 42;
constexpr double kCircle = 22;
constexpr double kRing = 2;
constexpr double kGlow = 4;
constexpr double kGap = 3;
constexpr double kCorner = 6;

}  // namespace

PresetColorSwatch::PresetColorSwatch(const QString& colorName, const QColor& color, const QString& label, QWidget* parent)
    : QAbstractButton(parent), m_colorName(colorName), m_color(color), m_label(label) {
    setObjectName(QStringLiteral("swatch_") + colorName);
    setProperty("colorName", colorName);
    setProperty("selected", false);
    setAccessibleName(label);
    setFixedSize(kWidth, kHeight);
}

void PresetColorSwatch::setSelected(bool selected) {
    // An unchanged state asks for no repaint; otherwise field and property change together, so
    // isSelected() and the "selected" property agree.
    if (selected == m_selected) return;
    m_selected = selected;
    setProperty("selected", selected);
    update();
}

QSize PresetColorSwatch::sizeHint() const { return {kWidth, kHeight}; }

QFont PresetColorSwatch::labelFont() const {
    QFont f = font();
    f.setPixelSize(9);  // drawn inside a swatch of fixed size
    return f;
}

void PresetColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);

    // The frame: tinted and bordered in the colour when chosen, a faint
    // hairline otherwise; the border lies inside the edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(m_selected ? Palette::withAlpha(m_color, 0.3) : Palette::withAlpha(Palette::primary(), 0.06), 1));
    p.setBrush(m_selected ? Palette::withAlpha(m_color, 0.12) : QColor(Qt::transparent));
    p.drawRoundedRect(frame, kCorner, kCorner);

    // The circle over its name, the pair centred in the frame.
    const QFont nameFont = labelFont();
    const QFontMetrics metrics(nameFont);
    // With a font height of 11 the stack is 22 + 3 + 11 = 36, which puts top at (42 - 36) / 2 = 3.
    const double stack = kCircle + kGap + metrics.height();
    const double top = (height() - stack) / 2.0;
    const QRectF circle((width() - kCircle) / 2.0, top, kCircle, kCircle);
    if (m_selected) {
        // A soft glow of the colour, fading out over four points.
        const double outer = kCircle / 2.0 + kGlow;
        QRadialGradient glow(circle.center(), outer);
        glow.setColorAt(0, Palette::withAlpha(m_color, 0.5));
        // The strength holds up to the circle's edge, at 11 / 15 of the radius, then fades to
        // nothing; the circle drawn next covers the even part.
        glow.setColorAt(kCircle / 2.0 / outer, Palette::withAlpha(m_color, 0.5));
        glow.setColorAt(1, Palette::withAlpha(m_color, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(circle.center(), outer, outer);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    p.drawEllipse(circle);
    if (m_selected) {
        p.setPen(QPen(Qt::white, kRing));
        p.setBrush(Qt::NoBrush);
        // A pen straddles its path, so the path moves in by half the ring's width and the ring's
        // outer edge meets the circle's.
        p.drawEllipse(circle.adjusted(kRing / 2, kRing / 2, -kRing / 2, -kRing / 2));
    }

    p.setFont(nameFont);
    p.setPen(m_selected ? Palette::primary() : Palette::secondary());
    const QRectF text(0, circle.bottom() + kGap, width(), metrics.height());
    // The name gets 42 of the 46 units; a longer one ends in an ellipsis.
    p.drawText(text, Qt::AlignHCenter | Qt::AlignTop, metrics.elidedText(m_label, Qt::ElideRight, width() - 4));
}
