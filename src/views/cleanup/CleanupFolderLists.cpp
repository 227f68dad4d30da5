/*
 * Turns the scanned cards into rows for a CleanupRowList, each row carrying a key, a text of what
 * it shows, a closure that builds its widget and, for some, one that updates a widget already
 * built. A single card gives one flat list, while several cards give one section row each, and the
 * section holds a row list of its own. Building and updating a section both end in fillSection,
 * which compares the header's look text and refills the body. Clicks on a section header go to the
 * flow's service and change nothing here directly, so the new state shows once fillSection runs
 * with fresh card data.
 */
#include "views/cleanup/CleanupFolderLists.h"

#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRows.h"
#include "views/cleanup/CleanupRowList.h"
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

// Adds up the files of the given folders, so folders of 120 and 30 files give 150 and an empty
// list gives 0.
int fileCount(const QList<CleanupFolderItem>& folders) {
    int count = 0;
    for (const CleanupFolderItem& folder : folders) count += folder.fileCount;
    return count;
}

QWidget* nameBlock(const CardCleanupData& card) {
    auto* block = new QWidget;
    QVBoxLayout* layout = column(1);
    block->setLayout(layout);
    layout->addWidget(elidedLabel(card.volume.shownName(), 13, QFont::Bold, primary()));
    // The camera position is optional, and a card without one gets the name line alone.
    if (card.volume.cameraPosition)
        layout->addWidget(label(card.volume.cameraPosition->name, 10, QFont::DemiBold,
                                named(card.volume.cameraPosition->paletteColorName().value_or(QString()))));
    return block;
}

QLabel* countText(const CardCleanupData& card) {
    return label(L10n::foldersFiles(int(card.folders.size()), fileCount(card.folders)), 10, QFont::Normal,
                 secondary());
}

QWidget* noFoldersLine(int inset) {
    QLabel* none = label(L10n::cleanupNoMediaFolders(), 11, QFont::Normal, secondary());
    none->setContentsMargins(inset, 6, 0, 6);
    return none;
}

QWidget* emptyFolderHint(int inset) {
    auto* hint = new QWidget;
    QHBoxLayout* line = row(4, inset, 6, 0, 2);
    hint->setLayout(line);
    line->addWidget(symbol(QStringLiteral("folder.badge.questionmark"), 9, orange()));
    line->addWidget(label(L10n::cleanupEmptyFolderHint(), 9, QFont::DemiBold, secondary()));
    line->addStretch(1);
    return hint;
}

// The part after the slash keeps several rows of one card apart, since its header, its "none" line
// and its empty-folder hint share the same id.
QString cardKey(const CardCleanupData& card, const char* part) {
    return card.id.toString(QUuid::WithoutBraces) + QLatin1Char('/') + QLatin1String(part);
}

// The card's ticked files the deletion would take, as every figure counts them.
int goingFiles(CleanupFlow* flow, const CardCleanupData& card) { return flow->chosenFiles(card).goingFiles; }

// What a card's header shows.
QString headerLook(CleanupFlow* flow, const CardCleanupData& card, bool section) {
    // Whatever a header draws from the card has to appear in this text, because fillSection keeps
    // the old header as long as the text is equal. The unit separator used in the join stops
    // neighbouring fields from running together: "A1" and "2" would otherwise read the same as "A"
    // and "12".
    QStringList look{card.volume.shownName(), QString::number(int(card.volume.iconKind())),
                     L10n::foldersFiles(int(card.folders.size()), fileCount(card.folders))};
    if (card.volume.cameraPosition)
        look << card.volume.cameraPosition->name << card.volume.cameraPosition->paletteColorName().value_or(QString());
    // Only the section header draws a chevron and a selection badge, so the flat header's look
    // leaves out the open state and the selected count. Ticking a folder therefore does not alter
    // the flat header's look.
    if (section)
        look << QString::number(card.isExpanded) << L10n::cleanupSelected() << CountText::grouped(goingFiles(flow, card));
    return look.join(QLatin1Char('\x1f'));
}

QWidget* singleCardHeader(const CardCleanupData& card) {
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("singleCardHeader"));
    QHBoxLayout* header = row(8, 4, 6, 4, 6);
    holder->setLayout(header);
    header->addWidget(new VolumeIconView(card.volume.iconKind(), 24));
    header->addWidget(nameBlock(card), 1);
    header->addWidget(countText(card));
    return holder;
}

QWidget* sectionHeader(CleanupFlow* flow, const CardCleanupData& card) {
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
    // The same count goes into headerLook, so a change in it leads to a new header with a new
    // badge. At zero no badge is made.
    const int selectedFiles = goingFiles(flow, card);
    if (selectedFiles > 0) {
        QLabel* badge = pill(L10n::cleanupSelected() + QLatin1Char(' ') + CountText::grouped(selectedFiles), 10,
                             QFont::DemiBold, red(), withAlpha(red(), 0.08), 7, 4, 1);
        badge->setObjectName(QStringLiteral("cardSelectedBadge"));
        figureColumn->addWidget(badge, 0, Qt::AlignRight);
    }
    header->addPart(figures);
    // The flow can be destroyed while the header is still on screen. The guarded pointer then
    // turns null and the click does nothing.
    QPointer<CleanupFlow> guard(flow);
    const QUuid cardID = card.id;
    // With the header as context object the connection ends when the header is deleted. The
    // handler keeps only the card's id, not the card data, which may be out of date by the time of
    // the click.
    QObject::connect(header, &QAbstractButton::clicked, header, [guard, cardID] {
        if (guard) guard->service()->toggleCardExpanded(cardID);
    });
    return header;
}

// The media folders, then the hint and the empty folders, with leading inset `inset`.
void addGroupRows(QList<CleanupRowList::Row>& rows, CleanupFlow* flow, const CardCleanupData& card, int inset,
                  const CleanupRows::Reasons& reasons) {
    // A card without media folders gets one line saying so. The function goes on from here, as
    // such a card may still have empty folders to list.
    if (card.folders.isEmpty())
        rows.push_back({cardKey(card, "none"), L10n::cleanupNoMediaFolders(), [inset] { return noFoldersLine(inset); }, {}});
    const QUuid cardID = card.id;
    for (const CleanupFolderItem& folder : card.folders) {
        // A folder missing from the reasons gets no reason. One that is found is copied, because
        // the row's closure may run after the reasons passed in are gone.
        const auto reason = reasons.constFind(folder.id);
        const std::optional<UnprovenFolder> unproven =
            reason == reasons.cend() ? std::nullopt : std::optional<UnprovenFolder>(*reason);
        // This pointer serves only the look text computed right below. The closure takes its own
        // address from the copy it captured, since this one ends with the loop pass.
        const UnprovenFolder* why = unproven ? &*unproven : nullptr;
        const bool selected = folder.isSelected;
        // The "folder/" and "empty/" prefixes keep the keys of the two kinds of row apart. The
        // last closure carries nothing but the tick, so a changed selection can be shown on a row
        // widget that already exists.
        rows.push_back({QStringLiteral("folder/") + folder.id.toString(QUuid::WithoutBraces),
                        CleanupRows::folderRowLook(flow, folder, why),
                        [flow, cardID, folder, unproven] {
                            return CleanupRows::folderRow(flow, cardID, folder, unproven ? &*unproven : nullptr);
                        },
                        [selected](QWidget* row) { CleanupRows::showFolderSelected(row, selected); }});
    }
    // The hint appears only together with empty folders. A card with 3 media folders and 2 empty
    // ones gives 3 + 1 + 2 = 6 rows, and without the empty ones just 3.
    if (card.emptyFolders.isEmpty()) return;
    rows.push_back({cardKey(card, "emptyHint"), L10n::cleanupEmptyFolderHint(), [inset] { return emptyFolderHint(inset); }, {}});
    for (const EmptyFolderItem& empty : card.emptyFolders) {
        const bool selected = empty.isSelected;
        rows.push_back({QStringLiteral("empty/") + empty.id.toString(QUuid::WithoutBraces),
                        CleanupRows::emptyFolderRowLook(empty),
                        [flow, cardID, empty] { return CleanupRows::emptyFolderRow(flow, cardID, empty); },
                        [selected](QWidget* row) { CleanupRows::showEmptyFolderSelected(row, selected); }});
    }
}

// A card's section: its header, and its lists below while it is open. The
// section stays from one refresh to the next; only what changed in it is
// made anew.
void fillSection(QWidget* section, CleanupFlow* flow, const CardCleanupData& card, const CleanupRows::Reasons& reasons) {
    // Relies on what cardSection set up: a vertical box layout, and the body as a direct child
    // under this object name. Neither the cast nor the lookup is checked, so both must be in place
    // before the first call.
    auto* layout = static_cast<QVBoxLayout*>(section->layout());
    auto* body = section->findChild<CleanupRowList*>(QStringLiteral("cardSectionBody"), Qt::FindDirectChildrenOnly);
    const QString look = headerLook(flow, card, true);
    // The body alone until the header is first made.
    QWidget* header = layout->count() > 1 ? layout->itemAt(0)->widget() : nullptr;
    // The look is stored on the header widget itself, so the comparison is against what is really
    // displayed. An equal text leaves the widget alone.
    if (!header || header->property("cleanupLook").toString() != look) {
        QWidget* made = sectionHeader(flow, card);
        made->setProperty("cleanupLook", look);
        if (header) {
            delete layout->replaceWidget(header, made);  // the old header's item is ours to free
            // The layout lets go of the old header but it remains a child of the section, so it is
            // hidden at once to avoid being drawn over the new one. Deleting it later keeps it
            // valid if this runs from within its own clicked signal.
            header->hide();
            header->deleteLater();
        } else {
            layout->insertWidget(0, made);
        }
        // By now the layout has made the header a child of the section, so showing it does not
        // open a separate window.
        made->show();
    }
    // A closed card hands the body an empty list, so its folder rows exist only while it is open.
    QList<CleanupRowList::Row> rows;
    if (card.isExpanded) addGroupRows(rows, flow, card, 32, reasons);
    body->setRows(std::move(rows));
    body->setVisible(card.isExpanded);
}

QWidget* cardSection(CleanupFlow* flow, const CardCleanupData& card, const CleanupRows::Reasons& reasons) {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("cardFolderSection"));
    section->setProperty("cleanupItemId", card.id.toString(QUuid::WithoutBraces));
    QVBoxLayout* layout = column(0);
    section->setLayout(layout);
    // The body is created before fillSection is called and sits alone in the layout. That is how
    // fillSection recognises a new section and inserts the header above it.
    auto* body = new CleanupRowList(2, section);
    body->setObjectName(QStringLiteral("cardSectionBody"));
    body->setContentsMargins(4, 4, 0, 0);
    layout->addWidget(body);
    fillSection(section, flow, card, reasons);
    return section;
}

}  // namespace

// The flow must not be null, and the closures keep it as a bare pointer, so it has to be alive
// whenever they run. No scanned cards give an empty list.
QList<CleanupRowList::Row> folderListRows(CleanupFlow* flow, const QList<CardCleanupData>& scanned,
                                          const CleanupRows::Reasons& reasons) {
    QList<CleanupRowList::Row> rows;
    if (scanned.size() == 1) {
        const CardCleanupData& card = scanned.first();
        // The closures here and below copy the card, so they do not depend on the caller's list
        // staying around.
        rows.push_back({cardKey(card, "header"), headerLook(flow, card, false), [card] { return singleCardHeader(card); }, {}});
        addGroupRows(rows, flow, card, 6, reasons);
        return rows;
    }
    // The second closure updates an existing section through fillSection, which keeps the section
    // widget and its header where nothing changed.
    for (const CardCleanupData& card : scanned)
        rows.push_back({cardKey(card, "section"), QString(), [flow, card, reasons] { return cardSection(flow, card, reasons); },
                        [flow, card, reasons](QWidget* section) { fillSection(section, flow, card, reasons); }});
    return rows;
}

}  // namespace CleanupFolderLists
