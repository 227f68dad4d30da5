#include "views/cleanup/CleanupFolderLists.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRows.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/VolumeIconView.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Palette;
using namespace CleanupWidgets;

namespace CleanupFolderLists {

namespace {

int fileCount(const QList<CleanupFolderItem>& folders, bool selectedOnly) {
    int count = 0;
    for (const CleanupFolderItem& folder : folders)
        if (!selectedOnly || folder.isSelected) count += folder.fileCount;
    return count;
}

QWidget* nameBlock(const CardCleanupData& card) {
    auto* block = new QWidget;
    QVBoxLayout* layout = column(1);
    block->setLayout(layout);
    layout->addWidget(elidedLabel(card.volume.name, 13, QFont::Bold, primary()));
    if (card.volume.cameraPosition)
        layout->addWidget(label(card.volume.cameraPosition->name, 10, QFont::DemiBold,
                                named(card.volume.cameraPosition->paletteColorName().value_or(QString()))));
    return block;
}

QLabel* countText(const CardCleanupData& card) {
    return label(L10n::foldersFiles(int(card.folders.size()), fileCount(card.folders, false)), 10, QFont::Normal,
                 secondary());
}

// The media folders, then the hint and the empty folders, with leading inset `inset`.
void addGroups(QVBoxLayout* layout, CleanupFlow* flow, const CardCleanupData& card, int inset) {
    if (card.folders.isEmpty()) {
        QLabel* none = label(L10n::cleanupNoMediaFolders(), 11, QFont::Normal, secondary());
        none->setContentsMargins(inset, 6, 0, 6);
        layout->addWidget(none);
    }
    for (const CleanupFolderItem& folder : card.folders) layout->addWidget(CleanupRows::folderRow(flow, card.id, folder));
    if (card.emptyFolders.isEmpty()) return;
    QHBoxLayout* hint = row(4, inset, 6, 0, 2);
    hint->addWidget(symbol(QStringLiteral("folder.badge.questionmark"), 9, orange()));
    hint->addWidget(label(L10n::cleanupEmptyFolderHint(), 9, QFont::DemiBold, secondary()));
    hint->addStretch(1);
    layout->addLayout(hint);
    for (const EmptyFolderItem& empty : card.emptyFolders)
        layout->addWidget(CleanupRows::emptyFolderRow(flow, card.id, empty));
}

}  // namespace

QWidget* singleCardFolderList(CleanupFlow* flow, const CardCleanupData& card) {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("singleCardFolderList"));
    QVBoxLayout* layout = column(2);
    list->setLayout(layout);
    QHBoxLayout* header = row(8, 4, 6, 4, 6);
    header->addWidget(new VolumeIconView(card.volume.iconKind(), 24));
    header->addWidget(nameBlock(card), 1);
    header->addWidget(countText(card));
    layout->addLayout(header);
    addGroups(layout, flow, card, 6);
    return list;
}

QWidget* cardFolderSection(CleanupFlow* flow, const CardCleanupData& card) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("cardFolderSection"));
    section->setProperty("cleanupItemId", card.id.toString(QUuid::WithoutBraces));
    QVBoxLayout* layout = column(0);
    section->setLayout(layout);

    auto* header = new ClickableRow;
    header->setObjectName(QStringLiteral("cardSectionHeader"));
    header->content()->setSpacing(8);
    header->content()->setContentsMargins(8, 7, 8, 7);
    header->setBackground(withAlpha(primary(), 0.025), 6);
    header->addPart(label(glyph(card.isExpanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")), 10,
                          QFont::Bold, secondary()));
    header->addPart(new VolumeIconView(card.volume.iconKind(), 24));
    header->addPart(nameBlock(card), 1);
    // The counts stand above the selection badge, so the header fits a narrow column.
    auto* figures = new QWidget;
    QVBoxLayout* figureColumn = column(2);
    figures->setLayout(figureColumn);
    figureColumn->addWidget(countText(card), 0, Qt::AlignRight);
    const int selectedFiles = fileCount(card.folders, true);
    if (selectedFiles > 0) {
        QLabel* badge = label(L10n::cleanupSelected() + QLatin1Char(' ') + CountText::grouped(selectedFiles), 10,
                              QFont::DemiBold, red());
        badge->setObjectName(QStringLiteral("cardSelectedBadge"));
        badge->setStyleSheet(badge->styleSheet() + QStringLiteral(" QLabel { background: %1; border-radius: 7px; padding: 1px 4px; }")
                                                       .arg(css(withAlpha(red(), 0.08))));
        figureColumn->addWidget(badge, 0, Qt::AlignRight);
    }
    header->addPart(figures);
    QPointer<CleanupFlow> guard(flow);
    const QUuid cardID = card.id;
    QObject::connect(header, &QAbstractButton::clicked, header, [guard, cardID] {
        if (guard) guard->service()->toggleCardExpanded(cardID);
    });
    layout->addWidget(header);
    if (card.isExpanded) {
        QVBoxLayout* body = column(2, 4, 4, 0, 0);
        addGroups(body, flow, card, 32);
        layout->addLayout(body);
    }
    return section;
}

}  // namespace CleanupFolderLists
