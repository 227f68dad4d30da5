/*
 * Draws the button that shows the destination root, or invites the user to choose one, and links
 * it to the picker. A click goes to the shared destination actions; a new path arrives through the
 * model's changed signal, which refresh passes to the card. Hovering and pressing each drive an
 * animated value between 0 and 1 that triggers repaints, and painting blends the resting and
 * hovered looks by the hover value. Measuring and painting share the same font and rectangle
 * helpers, so a change to one of these affects both.
 */
#include "views/destpicker/RootDirectorySection.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "model/FolderDisplayName.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/destpicker/DestinationActions.h"
#include "views/destpicker/DestinationPickerModel.h"
#include "views/destpicker/FolderSymbol.h"
#include "views/destpicker/PressableButtonStyle.h"
#include "views/shared/ViewAnimation.h"

#include <QEnterEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

using namespace Palette;

namespace {

constexpr int kPadding = 12;
constexpr double kRadius = 8;
// Used for the left and right margins in cardRect, which also takes 1 off the top and 5 off the
// bottom. Those 6 vertical pixels are the kShadowRoom + 2 that sizeHint adds, so the two have to
// change together.
constexpr int kShadowRoom = 4;

// Blends each channel in a straight line: t = 0 gives a, t = 1 gives b. t is expected to stay
// within 0 to 1, since beyond that the alpha could leave the range QColor::fromRgbF accepts.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

}  // namespace

// Gives the two end looks for each state, and paintEvent mixes them. Colours, widths and shadow
// values blend, but the dashed flag cannot, so paintEvent takes it from the resting look and drops
// it as soon as hovering starts.
RootCardLook rootCardLook(bool chosen, bool hovered) {
    const QColor clear(0, 0, 0, 0);
    if (chosen) {
        if (hovered) return {withAlpha(blue(), 0.04), withAlpha(blue(), 0.25), 1, false, withAlpha(blue(), 0.06), 6, 2};
        return {withAlpha(primary(), 0.02), withAlpha(primary(), 0.06), 0.5, false, clear, 0, 0};
    }
    if (hovered) return {withAlpha(blue(), 0.05), withAlpha(blue(), 0.4), 1.5, false, withAlpha(blue(), 0.08), 8, 3};
    return {withAlpha(blue(), 0.015), withAlpha(primary(), 0.12), 1.5, true, clear, 0, 0};
}

// paintEvent asks only for the pressed value and scales in between by the press progress. As that
// progress springs, it may pass 1: at 1.1 the scale is 1 - 0.03 * 1.1 = 0.967, slightly smaller
// than 0.97 for a moment.
double rootCardScale(bool pressed) { return pressed ? 0.97 : 1.0; }

// ---- RootDirectoryCard ----

RootDirectoryCard::RootDirectoryCard(QWidget* parent)
    : QAbstractButton(parent), m_hoverProgress(new AnimatedValue(0, this)), m_pressProgress(new AnimatedValue(0, this)) {
    setObjectName(QStringLiteral("rootDirectoryButton"));
    setCursor(Qt::PointingHandCursor);
    // Reached by Tab, not taken by a click, so the focus ring marks keyboard use only.
    setFocusPolicy(Qt::TabFocus);
    // Makes Qt repaint on enter and leave, which matters because the dashes depend on the hover
    // flag itself and not only on the animated value.
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_hoverProgress, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(m_pressProgress, &AnimatedValue::valueChanged, this, qOverload<>(&QWidget::update));
    PressableButtonStyle::apply(this, [this](bool pressed) {
        m_pressing = pressed;
        // A short spring: overshoots a little and settles.
        m_pressProgress->springTo(pressed ? 1.0 : 0.0, 0.2, 0.6);
    });
}

// An unchanged path returns early, so model changes about other things cost no relayout or
// repaint. m_path starts out empty, so a first call without a destination would look unchanged
// too; m_named lets that one through.
void RootDirectoryCard::setDestination(const std::optional<QString>& path) {
    // The first call names the card whatever it shows: the empty card of a
    // first start is a button a reader must hear too.
    if (m_named && path == m_path) return;
    m_named = true;
    m_path = path;
    setToolTip(path ? L10n::destPickerClickChange() : QString());
    setAccessibleName(path ? *path : L10n::destPickerSelectRootFolder());
    // The height hint depends on whether there is a path (line spacing 1 or 3), so the layout has
    // to ask again.
    updateGeometry();
    update();
}

// Keeps the widget's font family and sets only size and weight. Eliding, size hints and painting
// all go through here; text cut with one font and drawn with another could overrun its rectangle.
QFont RootDirectoryCard::lineFont(int pixelSize, QFont::Weight weight) const {
    QFont f = font();
    f.setPixelSize(Fonts::scaled(pixelSize));
    f.setWeight(weight);
    return f;
}

QRectF RootDirectoryCard::cardRect() const {
    // Room around the card for its hover shadow.
    return QRectF(rect()).adjusted(kShadowRoom, 1, -kShadowRoom, -(kShadowRoom + 1));
}

// In a widget 240 wide the card is 232 wide. With a path the text loses 37 on the left and 33 on
// the right, leaving 162; without one it loses 43 and 36, leaving 153. The icon widths 17 and 21
// are repeated as iconSize in paintEvent and have to match.
QRect RootDirectoryCard::textRect() const {
    // Icon column on the left, the trailing symbol on the right.
    const int iconWidth = m_path ? 17 + 8 : 21 + 10;
    const int trailing = m_path ? 13 + 8 : 12 + 8 + 4;
    return cardRect().toRect().adjusted(kPadding + iconWidth, kPadding, -(kPadding + trailing), -kPadding);
}

// Cut afresh at each call from the current width, so a resize needs no extra handling. The
// weights, bold for a folder and demi-bold for the prompt, must be the ones paintEvent draws with.
QString RootDirectoryCard::titleLine() const {
    const int width = textRect().width();
    if (m_path) {
        const QString name = FolderDisplayName::of(*m_path);
        // A long folder name loses its end.
        return QFontMetrics(lineFont(13, QFont::Bold)).elidedText(name, Qt::ElideRight, width);
    }
    return QFontMetrics(lineFont(13, QFont::DemiBold))
        .elidedText(L10n::destPickerSelectRootFolder(), Qt::ElideRight, width);
}

QString RootDirectoryCard::detailLine() const {
    const int width = textRect().width();
    // A long path loses its beginning, so the folders nearest the end stay
    // visible; a share's name loses its middle, so both its server and its
    // last folders stay.
    if (m_path) {
        const bool share = FolderDisplayName::isInGvfsShare(*m_path);
        return QFontMetrics(lineFont(11, QFont::Normal))
            .elidedText(FolderDisplayName::ofPath(*m_path), share ? Qt::ElideMiddle : Qt::ElideLeft, width);
    }
    return QFontMetrics(lineFont(11, QFont::Normal)).elidedText(L10n::destPickerRootHint(), Qt::ElideRight, width);
}

// The vertical size policy is fixed, so this is the height the card gets. With line heights of 16
// and 14, for example, a chosen card needs 30 + 1 + 24 + 6 = 61 and an empty one 63.
QSize RootDirectoryCard::sizeHint() const {
    const int lines = QFontMetrics(lineFont(13, QFont::Bold)).height() + QFontMetrics(lineFont(11, QFont::Normal)).height();
    const int spacing = m_path ? 1 : 3;
    return {240, lines + spacing + 2 * kPadding + kShadowRoom + 2};
}

// The width may shrink well below the hint because both lines are elided to fit, but the height
// may not.
QSize RootDirectoryCard::minimumSizeHint() const { return {80, sizeHint().height()}; }

void RootDirectoryCard::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    setHovering(true);
}

void RootDirectoryCard::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    setHovering(false);
}

// The flag flips at once while the animated value follows gradually. On leaving an empty card the
// dashes therefore return immediately, while its colours are still fading back.
void RootDirectoryCard::setHovering(bool hovering) {
    if (hovering == m_hovering) return;
    m_hovering = hovering;
    m_hoverProgress->easeTo(hovering ? 1.0 : 0.0, 150);
}

// Paints from back to front: shadow, fill, border, focus ring, then symbols and text. The scaling
// set up first applies to all of it.
void RootDirectoryCard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool chosen = m_path.has_value();
    const RootCardLook normal = rootCardLook(chosen, false);
    const RootCardLook hovered = rootCardLook(chosen, true);
    const double t = m_hoverProgress->value();

    // Scaled about the centre while pressed.
    const double scale = 1.0 + (rootCardScale(true) - 1.0) * m_pressProgress->value();
    // Moving the centre to the origin, scaling and moving back keeps the middle of the card in
    // place. At 0.97 in a widget 240 wide, the card's left edge goes from 4 to about 7.5. Only the
    // drawing shrinks; the clickable area stays the same.
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(scale, scale);
    p.translate(-centre);

    const QRectF card = cardRect();
    // The soft shadow: a few widening translucent outlines below the card.
    const QColor shadow = mix(normal.shadow, hovered.shadow, t);
    const double shadowRadius = normal.shadowRadius + (hovered.shadowRadius - normal.shadowRadius) * t;
    const double shadowY = normal.shadowOffsetY + (hovered.shadowOffsetY - normal.shadowOffsetY) * t;
    if (shadow.alpha() > 0 && shadowRadius > 0) {
        const int steps = 4;
        for (int i = steps; i >= 1; --i) {
            // Evaluated left to right in double; i / steps on its own would be an integer division
            // and give 0 for every i below 4. For the hovered empty card, radius 8 gives outlines
            // grown by 4, 3, 2 and 1, each with a quarter of the shadow's alpha. They overlap most
            // near the card, so the shadow fades outwards.
            const double grow = shadowRadius * i / steps / 2;
            QColor c = shadow;
            c.setAlphaF(shadow.alphaF() / steps);
            p.setPen(Qt::NoPen);
            p.setBrush(c);
            p.drawRoundedRect(card.adjusted(-grow, -grow + shadowY, grow, grow + shadowY), kRadius + grow, kRadius + grow);
        }
    }

    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    const QColor fill = mix(normal.fill, hovered.fill, t);
    p.fillPath(shape, fill);
    // What the card's texts stand on: its fill over the pane.
    const QColor cardGround = blend(ReadableText::groundOf(this), QColor(fill.rgb()), fill.alphaF());
    // Needed before the pen, since the dash pattern is counted in pen widths: at 1.5, dashes of 6
    // and gaps of 4 become 4 and about 2.67. No look has a zero stroke width, so the division
    // holds.
    const double width = normal.strokeWidth + (hovered.strokeWidth - normal.strokeWidth) * t;
    QPen pen(mix(normal.stroke, hovered.stroke, t), width);
    // Dashes of 6 with gaps of 4 (in units of the pen width), only while the
    // empty card rests.
    if (normal.dashed && !m_hovering) pen.setDashPattern({6 / width, 4 / width});
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Stroked inside the border.
    p.drawRoundedRect(card.adjusted(width / 2, width / 2, -width / 2, -width / 2), kRadius, kRadius);
    // A pen 2 wide, inset by 1, covers the outermost 2 pixels inside the card's edge, so the ring
    // lies over the normal border and does not spill outside.
    if (hasFocus()) {
        p.setPen(QPen(withAlpha(blue(), 0.6), 2));
        p.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius, kRadius);
    }

    const QRect text = textRect();
    const QColor ink = palette().color(QPalette::WindowText);
    const QFont titleFont = chosen ? lineFont(13, QFont::Bold) : lineFont(13, QFont::DemiBold);
    const QFont detailFont = lineFont(11, QFont::Normal);
    const int titleHeight = QFontMetrics(titleFont).height();
    const int detailHeight = QFontMetrics(detailFont).height();
    const int spacing = chosen ? 1 : 3;
    // Centres the two lines and their gap as one block. With 40 of height and lines of 16 and 14
    // plus a gap of 1, the block starts (40 - 31) / 2 = 4 below the top, rounded down.
    const int top = text.top() + (text.height() - titleHeight - spacing - detailHeight) / 2;

    // The leading folder symbol and the trailing one.
    const double emphasis = chosen ? 1.0 : 0.7 + 0.3 * t;
    QColor iconColor = blue();
    iconColor.setAlphaF(emphasis);
    const int iconSize = chosen ? 17 : 21;
    FolderSymbol::paint(p, QRectF(card.left() + kPadding, text.top() + (text.height() - iconSize) / 2.0, iconSize, iconSize),
                        iconColor, chosen ? FolderSymbol::Badge::none : FolderSymbol::Badge::plus);

    QColor titleColor = ink;
    if (!chosen) titleColor.setAlphaF(0.8 + 0.2 * t);
    p.setFont(titleFont);
    p.setPen(readableOn(titleColor, cardGround));
    p.drawText(QRect(text.left(), top, text.width(), titleHeight), Qt::AlignLeft | Qt::AlignVCenter, titleLine());
    QColor detailColor = secondary();
    // Scales the colour's own alpha rather than replacing it, so any translucency secondary()
    // already has is kept. At rest the hint has 0.7 of it, fully hovered all of it.
    if (!chosen) detailColor.setAlphaF(detailColor.alphaF() * (0.7 + 0.3 * t));
    p.setFont(detailFont);
    p.setPen(readableOn(detailColor, cardGround));
    p.drawText(QRect(text.left(), top + titleHeight + spacing, text.width(), detailHeight),
               Qt::AlignLeft | Qt::AlignVCenter, detailLine());

    QColor trailingColor = blue();
    int shift = 0;
    if (!chosen) {
        trailingColor.setAlphaF(0.3 + 0.7 * t);
        // The chevron slides up to 4 pixels to the right as the hover fades in, into the 12 pixels
        // of padding beside it. The symbol of a chosen card stays put.
        shift = qRound(4 * t);
    }
    p.setPen(readableOn(trailingColor, cardGround, kLargeTextContrast));
    p.setFont(lineFont(chosen ? 13 : 12, chosen ? QFont::Normal : QFont::DemiBold));
    const int trailingWidth = chosen ? 16 : 14;
    p.drawText(QRect(int(card.right()) - kPadding - trailingWidth + shift, text.top(), trailingWidth, text.height()),
               Qt::AlignCenter, SymbolGlyphs::glyph(chosen ? QStringLiteral("arrow.triangle.2.circlepath") : QStringLiteral("chevron.right")));
}

// ---- RootDirectorySection ----

RootDirectorySection::RootDirectorySection(DestinationPickerModel* model, DestinationActions* actions, QWidget* parent)
    : QWidget(parent), m_model(model), m_card(new RootDirectoryCard(this)) {
    setObjectName(QStringLiteral("rootDirectorySection"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(3);
    layout->addWidget(m_card);
    // The click does not touch the card's path. What the card shows changes only when the model
    // reports a change and refresh reads the destination again.
    connect(m_card, &QAbstractButton::clicked, actions, &DestinationActions::pickDestinationFolder);
    connect(m_model, &DestinationPickerModel::changed, this, &RootDirectorySection::refresh);
    // Gives the card its accessible name and tooltip from the start, even when no destination has
    // been chosen yet.
    refresh();
}

void RootDirectorySection::refresh() { m_card->setDestination(m_model->destinationURL()); }
