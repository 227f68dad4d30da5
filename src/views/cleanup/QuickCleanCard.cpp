#include "views/cleanup/QuickCleanCard.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/FlowLayout.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Palette;
using namespace CleanupWidgets;

QuickCleanCard::QuickCleanCard(CleanupView* pane) : QFrame(pane), m_pane(pane) {
    setObjectName(QStringLiteral("quickCleanCard"));
    setBoxColors(this, withAlpha(blue(), 0.03), withAlpha(named(QStringLiteral("yellow")), 0.3), 8);
    QVBoxLayout* layout = column(8, 10, 10, 10, 10);
    setLayout(layout);

    QHBoxLayout* title = row(6);
    title->addWidget(symbol(QStringLiteral("bolt.fill"), 13, named(QStringLiteral("yellow"))));
    m_title = label(QString(), 13, QFont::Bold, primary(), this);
    title->addWidget(m_title);
    title->addStretch(1);
    m_badge = pill(QString(), 9, QFont::DemiBold, green(), withAlpha(green(), 0.1), 7, 6, 2, this);
    m_badge->setObjectName(QStringLiteral("quickCleanVerifiedBadge"));
    title->addWidget(m_badge);
    layout->addLayout(title);

    QHBoxLayout* volumeRow = row(10);
    volumeRow->addWidget(symbol(QStringLiteral("memorychip.fill"), 28, blue()));
    QVBoxLayout* texts = column(2);
    m_name = elidedLabel(QString(), 14, QFont::DemiBold, primary(), this);
    texts->addWidget(m_name);
    m_countsRow = new QWidget(this);
    // The counts stay whole: beside a narrow button they continue on the next line.
    m_counts = new FlowLayout(m_countsRow, 8, 2);
    texts->addWidget(m_countsRow);
    volumeRow->addLayout(texts, 1);
    m_button = new QPushButton(this);
    m_button->setObjectName(QStringLiteral("oneClickCleanButton"));
    m_button->setCursor(Qt::PointingHandCursor);
    connect(m_button, &QPushButton::clicked, this, [this] { m_pane->flow()->startQuickCleanup(m_volume); });
    volumeRow->addWidget(m_button);
    layout->addLayout(volumeRow);

    m_warning = box(QStringLiteral("quickCleanWarning"), withAlpha(orange(), 0.06), Qt::transparent, 5, this);
    QHBoxLayout* warning = row(4, 6, 6, 6, 6);
    m_warning->setLayout(warning);
    warning->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), 10, orange()), 0, Qt::AlignTop);
    m_warningText = label(QString(), 10, QFont::Normal, orange(), m_warning);
    m_warningText->setWordWrap(true);
    warning->addWidget(m_warningText, 1);
    layout->addWidget(m_warning);
}

void QuickCleanCard::refresh(const VolumeInfo& volume) {
    m_volume = volume;
    std::optional<VolumeMediaInfo> media;
    if (VolumeScanner* scanner = m_pane->scanner()) media = scanner->mediaInfo(volume);
    // The badge and the counts come from one walk of the card and the proof
    // of those very files, the one every scan of this pane makes: "Verified"
    // only while every file now on the card is matched with the copy that
    // left its marker. The card is walked again when the volume list's
    // figures of it change and each time the pane comes back into sight.
    CleanupFlow* flow = m_pane->flow();
    const CopyProofLevel level = flow->volumeProofLevel(volume);
    const qint64 filesKey = media ? media->totalSize() * 31 + media->totalFileCount() : -1;
    bool current = false;
    const std::optional<CleanupFlow::VolumeFiles> files = flow->volumeFiles(volume, filesKey, &current);
    const std::optional<CardCopyProof> proof = current ? std::optional<CardCopyProof>(files->proof) : std::nullopt;
    // A card left without media (cleaned a moment ago) has nothing to clean:
    // no proof of nothing is called "Verified".
    const bool empty = current && files->mediaFiles() == 0;
    const bool verified = proof && proof->safeToClean() && !empty;
    m_title->setText(L10n::cleanupQuickClean());
    m_badge->setText(glyph(QStringLiteral("checkmark.shield.fill")) + QLatin1Char(' ') + L10n::cleanupVerified());
    m_badge->setVisible(verified);
    setElidedText(m_name, volume.shownName());

    // While the card is walked again, its last counts stay.
    clear(m_counts);
    const bool showCounts = files && files->mediaFiles() > 0;
    m_countsRow->setVisible(showCounts);
    if (showCounts) {
        if (files->images > 0)
            m_counts->addWidget(label(glyph(QStringLiteral("photo")) + QLatin1Char(' ') + L10n::cleanupNPhotos(files->images),
                                      10, QFont::Normal, secondary()));
        if (files->videos > 0)
            m_counts->addWidget(label(glyph(QStringLiteral("video")) + QLatin1Char(' ') + L10n::cleanupNVideos(files->videos),
                                      10, QFont::Normal, secondary()));
        if (files->audios > 0)
            m_counts->addWidget(label(glyph(QStringLiteral("waveform")) + QLatin1Char(' ') + L10n::cleanupNAudio(files->audios),
                                      10, QFont::Normal, secondary()));
        m_counts->addWidget(label(ByteFormatter::format(files->totalSize), 10, QFont::Normal, secondary()));
    }

    AccessibleNames::setText(m_button, glyph(QStringLiteral("trash.fill")) + QLatin1Char(' ') + L10n::cleanupOneClickClean());
    m_button->setToolTip((verified ? L10n::cleanupSafeToCleanHelp() : L10n::cleanupSuggestCopyFirstHelp()).toHtmlEscaped());
    m_button->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: white; background: %1; border: none; border-radius: 8px;"
                                           " padding: 8px 14px; font-size: 12px; font-weight: 500; }")
                                .arg(css(empty ? withAlpha(secondary(), 0.3) : verified ? red() : orange()))), m_button));
    m_button->setEnabled(!empty);
    if (empty) m_button->setToolTip(L10n::cleanupNothingToClean().toHtmlEscaped());
    // While the card's files are still being matched nothing is claimed either
    // way; nor before its marker is read, which tells which copies are its own
    // (until then a card with a copy would be called one without).
    const bool matching = level == CopyProofLevel::contentVerified && !proof;
    const bool markerUnread = m_pane->markers() && !m_pane->markers()->isKnown(volume.url);
    m_warning->setVisible(!verified && !matching && !markerUnread);
    setWrappedText(m_warningText, empty ? L10n::cleanupNothingToClean() : CleanupTexts::quickCleanCardWarning(level, proof));
}
