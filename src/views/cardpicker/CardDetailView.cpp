/*
 * Shows one selected card as a tinted block with its identity, its usage and its media statistics.
 * The constructor builds the widgets once and then calls apply(), which is also the way later
 * updates come in, so the same widgets are refilled rather than rebuilt. The stored volume is
 * replaced on each apply() and is what a reveal request sends along.
 */
#include "views/cardpicker/CardDetailView.h"
#include "views/shared/ReadableText.h"

#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardIconSlot.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/shared/CardUsage.h"
#include "views/cardpicker/MediaStatsSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;
using CardPickerBlocks::paintTintedBlock;

CardDetailView::CardDetailView(const VolumeInfo& volume, QWidget* parent) : QFrame(parent), m_volume(volume) {
    setObjectName(QStringLiteral("cardDetail"));
    // The tint and opacity must match those in paintEvent, because the text colours are made
    // readable against this ground.
    ReadableText::setGround(this, withAlpha(blue(), 0.04));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);

    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    m_icon = new CardIconSlot(volume.iconKind(), 28, this);
    header->addWidget(m_icon);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(1);
    auto* line1 = new QHBoxLayout;
    line1->setSpacing(4);
    m_name = label(this, 13, QFont::Bold, primary(), QStringLiteral("cardDetailName"));
    m_camera = new ChipLabel(this);
    line1->addWidget(m_name);
    line1->addWidget(m_camera);
    line1->addStretch();
    auto* line2 = new QHBoxLayout;
    line2->setSpacing(4);
    m_type = new ChipLabel(this);
    m_usedOfTotal = label(this, 11, QFont::Medium, secondary(), QStringLiteral("cardDetailUsedOfTotal"));
    // A narrow pane wraps the sizes onto a second line rather than cutting them.
    m_usedOfTotal->setWordWrap(true);
    m_percent = label(this, 11, QFont::Bold, blue(), QStringLiteral("cardDetailPercent"));
    line2->addWidget(m_type, 0, Qt::AlignVCenter);
    line2->addWidget(m_usedOfTotal);
    line2->addWidget(m_percent);
    line2->addStretch();
    lines->addLayout(line1);
    lines->addLayout(line2);
    header->addLayout(lines, 1);
    column->addLayout(header);

    m_bar = new UsageBar(this);
    column->addWidget(m_bar);
    m_media = new MediaStatsSection(this);
    // The media section reports only a folder, so the card is added here. m_volume is read when
    // the signal fires and is therefore the record from the latest apply().
    connect(m_media, &MediaStatsSection::revealRequested, this,
            [this](std::optional<QString> folder) { emit revealRequested(m_volume, folder); });
    column->addWidget(m_media);
    // The first fill has no statistics and no scan running; the owner passes the real state in its
    // own call to apply().
    apply(volume, std::nullopt, false);
}

void CardDetailView::apply(const VolumeInfo& volume, const std::optional<VolumeMediaInfo>& statistics,
                           bool scanning, bool stalled) {
    m_volume = volume;
    m_icon->setKind(volume.iconKind());
    m_name->setText(volume.shownName());
    // The tag is filled only when there is a camera. Visibility is set either way, so the text of
    // a removed camera does not stay on screen.
    if (volume.cameraPosition) CardChips::showCameraTag(m_camera, *volume.cameraPosition);
    m_camera->setVisible(volume.cameraPosition.has_value());
    CardChips::showVolumeTypeBadge(m_type, volume.iconKind());
    m_usedOfTotal->setText(L10n::cardPickerUsedOfTotal(volume.formattedUsedSize(), volume.formattedTotalSize()));
    const double fraction = volume.usedFraction();
    m_percent->setText(QString::number(CardUsage::usedPercent(fraction)) + QLatin1Char('%'));
    // The colour depends on the used fraction, so the sheet is built again on each update, after
    // the percentage text has been set from the same fraction.
    m_percent->setStyleSheet(ReadableText::readableSheet(QStringLiteral("color: %1;").arg(css(CardUsage::progressColor(fraction))), m_percent));
    m_bar->setUsedFraction(fraction);
    m_media->setStatistics(statistics, scanning, stalled);
}

void CardDetailView::paintEvent(QPaintEvent*) { paintTintedBlock(this, blue(), 0.04, 0.12, 6); }
