/*
 * Builds the widgets for every display state once, in the constructor, and afterwards only fills,
 * shows and hides them. All data enters through setStatistics: it keeps a copy of the statistics,
 * rewrites the fixed texts, takes the state from CardPickerModel and shows the block that belongs
 * to it, or hides the whole section. Only in the Results state does it go on to the totals, the
 * rows through fillRow, and the proportion bar. A click on a row goes the other way, from the kept
 * copy out through revealRequested.
 */
#include "views/cardpicker/MediaStatsSection.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardPickerBlocks.h"
#include "views/cardpicker/CardPickerModel.h"
#include "views/shared/ActivitySpinner.h"
#include "views/shared/Divider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Palette;
using CardPickerBlocks::label;

namespace {

// Audio leaves the switch by break, so the return below serves it and every path yields a colour.
// setStatistics names the same three colours again for the bar, so a change here has to be made
// there too.
QColor categoryColor(MediaStatsSection::Category category) {
    switch (category) {
    case MediaStatsSection::Category::Images: return blue();
    case MediaStatsSection::Category::Videos: return orange();
    case MediaStatsSection::Category::Audio: break;
    }
    return green();
}
}  // namespace

// Stacks the divider and the three state blocks in one column. A hidden widget takes no room in a
// Qt layout, so whichever block is visible sits directly under the divider.
MediaStatsSection::MediaStatsSection(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mediaStatsSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_divider = divider(this, css(withAlpha(primary(), 0.1)), DividerShape::Rule);
    auto* dividerBox = new QVBoxLayout;
    dividerBox->setContentsMargins(0, 2, 0, 2);
    dividerBox->addWidget(m_divider);
    column->addLayout(dividerBox);

    // Results.
    m_results = new QWidget(this);
    m_results->setObjectName(QStringLiteral("mediaResults"));
    auto* results = new QVBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    auto* headerSymbol = label(m_results, 11, QFont::Normal, green());
    headerSymbol->setText(SymbolGlyphs::glyph(QStringLiteral("photo.on.rectangle.angled")));
    m_totalFiles = label(m_results, 11, QFont::Medium, secondary(), QStringLiteral("mediaTotalFiles"));
    m_totalSize = label(m_results, 11, QFont::DemiBold, secondary(), QStringLiteral("mediaTotalSize"));
    header->addWidget(headerSymbol);
    header->addWidget(m_totalFiles);
    header->addStretch();
    header->addWidget(m_totalSize);
    results->addLayout(header);
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 2, 0, 0);
    rows->setSpacing(2);
    for (Category c : {Category::Images, Category::Videos, Category::Audio}) rows->addWidget(makeRow(c));
    m_bar = new ProportionBar(m_results);
    m_bar->setObjectName(QStringLiteral("mediaProportionBar"));
    rows->addWidget(m_bar);
    results->addLayout(rows);
    column->addWidget(m_results);

    // Scanning line.
    m_scanning = new QWidget(this);
    m_scanning->setObjectName(QStringLiteral("mediaScanning"));
    auto* scanning = new QHBoxLayout(m_scanning);
    scanning->setContentsMargins(0, 0, 0, 0);
    scanning->setSpacing(4);
    // A turning arc, so a long scan is plainly still at work.
    auto* spinner = new ActivitySpinner(12, m_scanning);
    spinner->setObjectName(QStringLiteral("mediaScanningSpinner"));
    spinner->setColor(secondary());
    m_scanningText = label(m_scanning, 11, QFont::Normal, secondary());
    m_scanningText->setObjectName(QStringLiteral("mediaScanningText"));
    scanning->addWidget(spinner);
    scanning->addWidget(m_scanningText);
    scanning->addStretch();
    column->addWidget(m_scanning);

    // No-media line.
    m_noMedia = new QWidget(this);
    m_noMedia->setObjectName(QStringLiteral("mediaNoMedia"));
    auto* noMedia = new QHBoxLayout(m_noMedia);
    noMedia->setContentsMargins(0, 0, 0, 0);
    noMedia->setSpacing(4);
    auto* noMediaSymbol = label(m_noMedia, 11, QFont::Normal, secondary());
    noMediaSymbol->setText(SymbolGlyphs::glyph(QStringLiteral("photo.on.rectangle.angled")));
    m_noMediaText = label(m_noMedia, 11, QFont::Normal, secondary());
    noMedia->addWidget(noMediaSymbol);
    noMedia->addWidget(m_noMediaText);
    noMedia->addStretch();
    column->addWidget(m_noMedia);

    // Puts the new section in the Nothing state, hidden. It has to come last, because
    // setStatistics writes to the labels and blocks made above without checking them for null.
    setStatistics(std::nullopt, false);
}

// Builds one clickable row and stores its button and labels under the category's index, where
// setStatistics and fillRow find them. The name, count and size get their text there, not here.
QWidget* MediaStatsSection::makeRow(Category category) {
    // Images is 0, Videos 1 and Audio 2, so both tables below must keep the enum's order; a
    // further category would need an entry in each and longer member arrays.
    const int i = static_cast<int>(category);
    static const char* const names[] = {"mediaRowImages", "mediaRowVideos", "mediaRowAudio"};
    static const char* const symbols[] = {"photo.fill", "video.fill", "waveform"};
    const QColor color = categoryColor(category);

    auto* row = new QPushButton(m_results);
    row->setObjectName(QString::fromLatin1(names[i]));
    row->setCursor(Qt::PointingHandCursor);
    row->setFlat(true);
    // The whole rounded rectangle, padding included, takes the click.
    row->setStyleSheet(QStringLiteral("QPushButton { background: %1; border: none; border-radius: 4px;"
                                      " padding: 0px; text-align: left; }")
                           .arg(css(withAlpha(color, 0.06))));
    ReadableText::setGround(row, withAlpha(color, 0.06));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 5, 6, 5);
    layout->setSpacing(4);
    auto* symbol = label(row, 12, QFont::Normal, color);
    symbol->setText(SymbolGlyphs::glyph(QString::fromLatin1(symbols[i])));
    symbol->setFixedWidth(18);
    symbol->setAlignment(Qt::AlignCenter);
    auto* name = label(row, 12, QFont::Medium, primary());
    name->setMinimumWidth(28);
    m_names[i] = name;
    m_counts[i] = label(row, 12, QFont::Bold, primary());
    m_sizes[i] = label(row, 11, QFont::Medium, secondary());
    auto* chevron = label(row, 9, QFont::DemiBold, secondary());
    chevron->setText(SymbolGlyphs::glyph(QStringLiteral("chevron.right")));
    // With this attribute mouse events pass the labels by and go to the button, so hover, press
    // and release all land on the row itself.
    for (QLabel* l : {symbol, name, m_counts[i], m_sizes[i], chevron}) l->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(symbol);
    layout->addWidget(name);
    layout->addWidget(m_counts[i]);
    layout->addStretch();
    layout->addWidget(m_sizes[i]);
    layout->addWidget(chevron);
    row->setMinimumHeight(Fonts::scaled(24));  // room for its labels, whose text follows the desktop font
    // The category is captured by value and the folder is looked up at click time, so the row
    // reports the statistics last set, not those present when it was built. A category without a
    // recorded folder still emits, with an empty optional.
    connect(row, &QPushButton::clicked, this, [this, category] {
        if (!m_statistics) return;
        switch (category) {
        case Category::Images: emit revealRequested(m_statistics->topImageFolder); break;
        case Category::Videos: emit revealRequested(m_statistics->topVideoFolder); break;
        case Category::Audio: emit revealRequested(m_statistics->topAudioFolder); break;
        }
    });
    m_rows[i] = row;
    return row;
}

// Needs the category's name label filled beforehand, because the accessible name is put together
// from the labels' own text: a name "Image", count "12" and size "3 MB" give "Image, 12, 3 MB".
// Reading the labels back also carries the wording of a cut category into what is spoken.
void MediaStatsSection::fillRow(Category category, int count, const QString& size, bool cut) {
    const int i = static_cast<int>(category);
    m_counts[i]->setText(CountText::atLeast(count, cut));
    m_sizes[i]->setText(CountText::atLeastBytes(size, cut));
    // The row is a button drawn from labels: a reader hears the kind, the count and the size.
    m_rows[i]->setAccessibleName(m_names[i]->text() + QStringLiteral(", ") + m_counts[i]->text() + QStringLiteral(", ") +
                                 m_sizes[i]->text());
}

void MediaStatsSection::setStatistics(const std::optional<VolumeMediaInfo>& statistics, bool scanning,
                                      bool stalled) {
    m_statistics = statistics;
    // Every text is read again here, so the section follows a language switch.
    m_noMediaText->setText(L10n::cardPickerNoMediaFound());
    m_names[0]->setText(L10n::cardPickerImage());
    m_names[1]->setText(L10n::cardPickerVideo());
    m_names[2]->setText(L10n::cardPickerAudio());
    m_scanningText->setText(stalled ? L10n::cardPickerMediaNotAnswering() : L10n::cardPickerScanningMedia());
    m_state = CardPickerModel::mediaSectionState(statistics, scanning);
    using S = MediaStatsModel::SectionState;
    setVisible(m_state != S::Nothing);
    m_results->setVisible(m_state == S::Results);
    m_scanning->setVisible(m_state == S::Scanning);
    m_noMedia->setVisible(m_state == S::NoMedia);
    // The old figures stay in the hidden labels and are written anew by the next call that shows
    // results. Past this point the statistics are dereferenced unchecked, which relies on Results
    // being given only when they exist, as sectionState does.
    if (m_state != S::Results) return;
    const VolumeMediaInfo& info = *statistics;
    // Figures of a scan stopped at its cap read as "at least": the total, and
    // each category the cap cut (files of it came after the cap).
    m_totalFiles->setText(L10n::cardPickerTotalFilesCount(info.totalFileCount(), info.cutAtCap));
    m_totalFiles->setToolTip(info.cutAtCap ? CountText::scanStoppedAtCap().toHtmlEscaped() : QString());
    m_totalSize->setText(CountText::atLeastBytes(info.formattedTotalSize(), info.cutAtCap));
    fillRow(Category::Images, info.imageCount, info.formattedImageSize(), info.imagesCut);
    fillRow(Category::Videos, info.videoCount, info.formattedVideoSize(), info.videosCut);
    fillRow(Category::Audio, info.audioCount, info.formattedAudioSize(), info.audioCut);
    // The total goes along because it also counts other files: 50 image, 30 video and 0 audio
    // bytes in a total of 100 leave 20 that belong to no segment.
    m_bar->setSegments({{info.imageTotalSize, blue()}, {info.videoTotalSize, orange()}, {info.audioTotalSize, green()}},
                       info.totalSize());
}

