/*
 * Builds the small text pieces of the picker on two bases: label() makes plain text on a
 * transparent ground, and capsule() makes a rounded chip tinted with its own text colour. The kind
 * badge and camera tags are capsules, while the legend is a row of labels. Each piece is created
 * under the parent passed in, which owns it, and the caller places it in a layout.
 */
#include "views/volumepicker/VolumeBadges.h"
#include "views/shared/ReadableText.h"

#include "model/CameraPosition.h"
#include "model/VolumeIconKind.h"
#include "views/shared/Palette.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/shared/SymbolGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>

using namespace Palette;

namespace VolumeBadges {

namespace {

QLabel* capsule(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, double fillOpacity,
                int horizontalPadding, int verticalPadding, QWidget* parent) {
    auto* chip = new QLabel(text, parent);
    chip->setTextFormat(Qt::PlainText);
    chip->setAlignment(Qt::AlignCenter);
    setCardFont(chip, pixelSize, weight);
    // Half the height of text plus padding gives fully round ends: a font height of 12 with a
    // vertical padding of 2 gives (12 + 4) / 2 = 8. The font must be set before this line, since
    // the height is read from it.
    const int radius = (chip->fontMetrics().height() + 2 * verticalPadding) / 2;
    chip->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: %3px; padding: %4px %5px; }")
                            .arg(css(color), css(withAlpha(color, fillOpacity)))
                            .arg(radius)
                            .arg(verticalPadding)
                            .arg(horizontalPadding), chip));
    // Keeps a layout from stretching the capsule beyond its text.
    chip->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return chip;
}

}  // namespace

QLabel* label(const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    restyle(l, pixelSize, weight, color);
    return l;
}

// Replaces the font and the whole style sheet, so it can be called again on a label in use, as
// VolumeListRow does when a name changes weight. The transparent background lets a row's tint show
// through.
void restyle(QLabel* label, int pixelSize, QFont::Weight weight, const QColor& color) {
    setCardFont(label, pixelSize, weight);
    label->setStyleSheet(ReadableText::readableSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(css(color)), label));
}

QLabel* volumeTypeBadge(VolumeIconKind kind, QWidget* parent, int horizontalPadding, int verticalPadding) {
    QLabel* badge = capsule(VolumeIconKinds::label(kind), 10, QFont::DemiBold, CardChips::kindColor(kind), 0.12,
                            horizontalPadding, verticalPadding, parent);
    badge->setObjectName(QStringLiteral("volumeTypeBadge"));
    return badge;
}

QLabel* cameraTagText(const QString& symbolName, const QString& text, QWidget* parent) {
    QLabel* tag = capsule(SymbolGlyphs::glyph(symbolName) + QLatin1Char(' ') + text, 10, QFont::Medium, blue(), 0.10,
                          7, 3, parent);
    tag->setObjectName(QStringLiteral("cameraTag"));
    return tag;
}

QLabel* cameraTag(const CameraPosition& position, QWidget* parent) {
    return cameraTagText(position.icon, position.name, parent);
}

// Only the text changes, as the capsule's style does not depend on the position. The text must be
// put together the same way as in cameraTagText(): glyph, space, name.
void showCameraTag(QLabel* tag, const CameraPosition& position) {
    tag->setText(SymbolGlyphs::glyph(position.icon) + QLatin1Char(' ') + position.name);
}

QWidget* iconLegend(QWidget* parent) {
    auto* legend = new QWidget(parent);
    legend->setObjectName(QStringLiteral("iconLegend"));
    auto* row = new QHBoxLayout(legend);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(20);
    for (VolumeIconKind kind : {VolumeIconKind::memoryCard, VolumeIconKind::networkDrive,
                                VolumeIconKind::internalDrive, VolumeIconKind::externalDrive}) {
        auto* item = new QHBoxLayout;
        item->setSpacing(5);
        // Uses the same colour lookup as volumeTypeBadge(), so the dots match the badges.
        item->addWidget(label(QStringLiteral("●"), 9, QFont::Normal, CardChips::kindColor(kind), legend));
        QLabel* text = label(VolumeIconKinds::label(kind), 10, QFont::Medium, secondary(), legend);
        text->setObjectName(QStringLiteral("legendLabel"));
        item->addWidget(text);
        row->addLayout(item);
    }
    // Takes the spare width, so the items stay together at the left.
    row->addStretch();
    return legend;
}

}  // namespace VolumeBadges
