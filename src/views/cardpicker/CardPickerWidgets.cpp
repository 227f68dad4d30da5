/*
 * Draws the small parts of the card pane: a tick box, two thin bars and coloured text chips. The
 * box and the bars hold only what they were last given: a setter stores it and asks for a repaint,
 * and the paint code works out the geometry afresh, so a resize needs no new call. Chips leave the
 * painting to QLabel; the CardChips functions pick font, symbol, wording and colour, then hand
 * them to the chip, which turns them into text and a style sheet.
 */
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "model/CameraPosition.h"
#include "model/VolumeIconKind.h"
#include "views/shared/PaneTick.h"
#include "views/shared/Palette.h"
#include "views/shared/ReadableText.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/CardUsage.h"
#include "views/cardpicker/MediaStatsModel.h"

#include <QPainter>
#include <QPainterPath>

using namespace Palette;

// Starts from the widget's current font, so the family and other traits stay and only size and
// weight change.
void setCardFont(QWidget* widget, int pixelSize, QFont::Weight weight) {
    QFont font = widget->font();
    font.setPixelSize(Fonts::scaled(pixelSize));
    font.setWeight(weight);
    widget->setFont(font);
}

CardCheckBox::CardCheckBox(QWidget* parent) : QAbstractButton(parent) {
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    // The row takes the focus; Space on it ticks the card.
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    PaneTick::mark(this);
}

// Painting reads this amount and not the checked state, so toggling the button alone does not
// bring up the tick; 0 is the bare outline, 1 the full tick, and values between are steps of the
// fade.
void CardCheckBox::setShownAmount(double amount) {
    m_shown = amount;
    update();
}

void CardCheckBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box(1, 4, 16, 16);  // 18 × 18 with a 2-point stroke inside, 3 below the top
    p.setPen(QPen(blend(withAlpha(primary(), 0.22), blue(), m_shown), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box, 3, 3);
    if (m_shown <= 0) return;
    // The blue fill and the white check mark fade in over the outline.
    p.setOpacity(std::min(1.0, m_shown));
    p.setPen(Qt::NoPen);
    // One unit larger on each side, the fill covers the outline's outer half too: 16 × 16 becomes
    // 18 × 18, and the corner radius grows from 3 to 4 to match.
    p.setBrush(blue());
    p.drawRoundedRect(box.adjusted(-1, -1, 1, 1), 4, 4);
    QPen pen(Qt::white, 2);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    p.setPen(pen);
    QPainterPath check;
    // With the box at (1, 4) the stroke runs from (5, 12) down to (8, 15) and up to (13, 9).
    check.moveTo(box.left() + 4, box.center().y());
    check.lineTo(box.left() + 7, box.center().y() + 3);
    check.lineTo(box.right() - 4, box.top() + 5);
    p.drawPath(check);
}

UsageBar::UsageBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void UsageBar::setUsedFraction(double fraction) {
    if (fraction == m_fraction) return;
    m_fraction = fraction;
    update();
}

void UsageBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(primary(), 0.06));
    p.drawRoundedRect(rect(), 2, 2);
    p.setBrush(CardUsage::progressColor(m_fraction));
    p.drawRoundedRect(QRectF(0, 0, CardUsage::fillWidth(width(), m_fraction), height()), 2, 2);
}

ProportionBar::ProportionBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ProportionBar::setSegments(const QList<Segment>& segments, qint64 totalBytes) {
    m_segments = segments;
    m_total = totalBytes;
    update();
}

void ProportionBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The clip rounds the bar's outer ends only; segments are plain rectangles, so they meet
    // without gaps.
    QPainterPath clip;
    clip.addRoundedRect(rect(), 2, 2);
    p.setClipPath(clip);
    p.setPen(Qt::NoPen);
    double x = 0;
    for (const Segment& segment : m_segments) {
        const double w = MediaStatsModel::segmentWidth(width(), segment.bytes, m_total);
        // A segment without width is skipped and takes no room; the others follow from the left in
        // list order.
        if (w <= 0) continue;
        p.setBrush(withAlpha(segment.color, 0.5));
        p.drawRect(QRectF(x, 0, w, height()));
        x += w;
    }
}

ChipLabel::ChipLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
}

void ChipLabel::setChip(const QString& symbolText, const QString& text, const QColor& color,
                        double backgroundOpacity, int spacing) {
    // Plain text: a camera name typed by the user is never read as markup.
    setText(symbolText + QString(spacing > 2 ? QStringLiteral("  ") : QStringLiteral(" ")) + text);
    // The text colour is matched to the tinted background as it will appear. The colour's own
    // alpha is taken out and multiplied into the opacity, so it counts once: alpha 0.5 at 0.10
    // tints by 0.05. The colours are fixed in the string, so a palette change shows only after
    // another call.
    setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 8px; padding: 1px 5px; }")
                      .arg(css(readableOn(color, blend(ReadableText::groundOf(this), QColor(color.rgb()), backgroundOpacity * color.alphaF()))),
                           css(withAlpha(color, backgroundOpacity))));
}

namespace CardChips {

QColor cameraColor(const CameraPosition& position) {
    const auto name = position.paletteColorName();
    return name ? named(*name) : secondary();
}

QColor kindColor(VolumeIconKind kind) { return named(VolumeIconKinds::bgColorName(kind)); }

void showCameraTag(ChipLabel* chip, const CameraPosition& position) {
    QFont font = chip->font();
    font.setPixelSize(Fonts::scaled(11));
    font.setWeight(QFont::DemiBold);
    chip->setFont(font);
    chip->setChip(SymbolGlyphs::glyph(position.icon), position.name, cameraColor(position), 0.10, 2);
}

void showVolumeTypeBadge(ChipLabel* chip, std::optional<VolumeIconKind> kind) {
    QFont font = chip->font();
    font.setPixelSize(Fonts::scaled(11));
    font.setWeight(QFont::Medium);
    chip->setFont(font);
    // A card without a known kind still gets a badge, grey and with the "unknown" wording.
    const QColor color = kind ? kindColor(*kind) : gray();
    const QString label = kind ? VolumeIconKinds::label(*kind) : L10n::cardPickerUnknown();
    chip->setChip(QStringLiteral("●"), label, color, 0.07, 3);
}

}  // namespace CardChips
