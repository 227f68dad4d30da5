/*
 * Builds the widgets for media folders, empty folders, files and the folders of the confirm step,
 * and for each kind of folder row a look string that changes when the widget has to be made anew.
 * Ticks go to the flow's service by id, and the marks in folderFolds carry a chevron click over to
 * the build that animates it. Selection is left out of the looks, because showFolderSelected and
 * showEmptyFolderSelected set it on the standing widget. What a folder row shows and what its look
 * joins must be kept in step.
 */
#include "views/cleanup/CleanupRows.h"
#include "views/shared/Fonts.h"

#include "l10n/L10n.h"
#include "platform/VisibleText.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/FoldAnimation.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

using namespace Palette;
using namespace CleanupWidgets;

namespace CleanupRows {

namespace {

void tagItem(QWidget* widget, const QUuid& id) { widget->setProperty("cleanupItemId", id.toString(QUuid::WithoutBraces)); }

QAbstractButton* chevron(CleanupFlow* flow, const CleanupFolderItem& folder, int width) {
    // The glyph is fixed at build time; opening or closing changes the row's look through
    // fileListLook, which brings a new chevron.
    const bool open = flow->expandedFolderIDs().contains(folder.id);
    auto* button = new CleanupGlyphButton;
    button->setObjectName(QStringLiteral("folderChevron"));
    tagItem(button, folder.id);
    button->setText(glyph(open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")));
    button->setToolTip(L10n::cleanupExpandFileList().toHtmlEscaped());
    // The chevron is a glyph: a reader hears what it opens, and for which folder.
    button->setAccessibleName(L10n::a11yNamedValue(L10n::cleanupExpandFileList(), folder.relativePath));
    button->setFixedWidth(width);
    QFont font = button->font();
    font.setPixelSize(Fonts::scaled(11));
    font.setWeight(QFont::Bold);
    button->setFont(font);
    setTextColor(button, secondary());
    return button;
}

// The chevron opens or closes the list of `folder` (`list` while open) at
// once; the next builds unfold the list once its files show, or fold away the
// picture of it taken at the click.
void wireFold(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder, QAbstractButton* button,
              QWidget* list) {
    // The flow and the list can go before the button does, so both are held weakly; the folder is
    // copied because the reference may not outlast the build.
    QPointer<CleanupFlow> guard(flow);
    const QPointer<QWidget> shownList = list;
    const CleanupFolderItem item = folder;
    QObject::connect(button, &QAbstractButton::clicked, button, [guard, cardID, item, shownList] {
        if (!guard) return;
        CleanupFolderFolds& folds = guard->folderFolds();
        const CleanupFolderFolds::Key key{cardID, item.id};
        // Both marks are dropped first, so the last click alone counts: opening and closing again
        // before a build has used the first mark leaves no unfold waiting.
        folds.toFoldAway.remove(key);
        folds.toUnfold.remove(key);
        // Read before the toggle, so a folder listed as expanded is about to close, and its list
        // can still be pictured.
        if (guard->expandedFolderIDs().contains(item.id))
            folds.toFoldAway.insert(key, FoldAnimation::pictureOf(shownList));
        else
            folds.toUnfold.insert(key);
        // Toggled last, so that a build this sets off finds the marks in place.
        guard->toggleFolderExpanded(item);
    });
}

// Starts the picture the user's last click on this row asked for, if any.
void showFold(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder, QVBoxLayout* outer,
              QWidget* list) {
    CleanupFolderFolds& folds = flow->folderFolds();
    const CleanupFolderFolds::Key key{cardID, folder.id};
    if (!list) {
        // Taking the picture also removes it, so one click animates one build. The fold goes in at
        // the end of the column, below the header and any reason added there.
        const QPixmap closing = folds.toFoldAway.take(key);
        FoldAnimation::foldAway(outer, outer->count(), closing, CleanupMotion::kFolderListMs);
        return;
    }
    // The loading line is replaced a moment later: unfold the list itself.
    if (flow->service()->loadingFolderIDs().contains(folder.id)) return;
    // Opening a folder that has to load takes two builds: the first shows the loading line and
    // returns above with the mark intact, the second has the files, removes the mark and unfolds.
    // Later builds find no mark and show the list as it stands.
    if (folds.toUnfold.remove(key)) FoldAnimation::unfold(list, CleanupMotion::kFolderListMs);
}

// Loading line, empty-list line or the files, under an open folder.
QWidget* fileList(CleanupFlow* flow, const CleanupFolderItem& folder, int lineInset, int listInset) {
    CleanupService* service = flow->service();
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("folderFileList"));
    QVBoxLayout* layout = column(1);
    holder->setLayout(layout);
    if (service->loadingFolderIDs().contains(folder.id)) {
        QHBoxLayout* line = row(6, lineInset, 6, 0, 6);
        line->addWidget(busyIndicator(60), 0, Qt::AlignVCenter);
        line->addWidget(label(L10n::cleanupLoadFileList(), 10, QFont::Normal, secondary()));
        line->addStretch(1);
        layout->addLayout(line);
        return holder;
    }
    // A folder with no entry gives an empty list here, and so gets the same line as one without
    // media.
    const QList<CleanupListFileItem> files = service->folderFiles().value(folder.id);
    if (files.isEmpty()) {
        QHBoxLayout* line = row(0, lineInset, 4, 0, 4);
        line->addWidget(label(L10n::cleanupNoMediaInFolder(), 10, QFont::Normal, secondary()));
        layout->addLayout(line);
        return holder;
    }
    // Set for the file rows alone; the loading and empty lines above carry their inset in their
    // own margins.
    layout->setContentsMargins(listInset, 0, 0, 4);
    // A folder of a thousand files is a thousand rows: they are made as they
    // come into view in the step's list, as the folders are.
    auto* rows = new CleanupRowList(1, holder);
    rows->setObjectName(QStringLiteral("folderFileRows"));
    QList<CleanupRowList::Row> made;
    made.reserve(files.size());
    for (const CleanupListFileItem& file : files)
        made.push_back({file.id.toString(QUuid::WithoutBraces), QString(), [file] { return fileRow(file); }, {}});
    // The holder has no parent yet, so no scroll area is found and this first turn makes at most
    // 48 rows, as many as its 12 ms allow; others follow once the list is shown. The look is empty
    // because a file's id alone decides its row.
    rows->setRows(std::move(made));
    layout->addWidget(rows);
    return holder;
}

// Under a folder's header in `outer`: its file list while the folder is
// open, and the fold the chevron `opener` works, shown as the last click asked.
void addFileList(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder, QVBoxLayout* outer,
                 QAbstractButton* opener, int lineInset, int listInset) {
    QWidget* list =
        flow->expandedFolderIDs().contains(folder.id) ? fileList(flow, folder, lineInset, listInset) : nullptr;
    if (list) outer->addWidget(list);
    // Wired for a closed folder too, with a null list: the click then marks an unfold and needs no
    // picture.
    wireFold(flow, cardID, folder, opener, list);
    showFold(flow, cardID, folder, outer, list);
}

// Why no verified copy proves the folder, or null when one does: the
// folder is named with its reason wherever it is listed.
QLabel* unprovenReason(const UnprovenFolder* unproven, const CleanupFolderItem& folder, int pixelSize) {
    if (!unproven) return nullptr;
    // Why a folder stays is read whole, on as many lines as it needs; the
    // files are named in its tooltip and in the notice above the lists, so
    // the row stays short enough for the list to keep its rows in view.
    const QString warning = glyph(QStringLiteral("exclamationmark.triangle.fill")) + QLatin1Char(' ');
    QLabel* reason = wrappedLabel(withLastTwoJoined(warning + CleanupTexts::folderReasonHeadline(*unproven)), pixelSize,
                                  QFont::Medium, orange());
    reason->setToolTip(warning + CleanupTexts::folderReasonText(*unproven, 3));
    reason->setObjectName(QStringLiteral("folderUnprovenReason"));
    tagItem(reason, folder.id);
    return reason;
}

}  // namespace

// Used both when a row is built and when a selection is shown in place, so the two ways end in the
// same fill.
QColor folderRowFill(bool selected) { return selected ? withAlpha(blue(), 0.04) : QColor(Qt::transparent); }
QColor emptyRowFill(bool selected) { return selected ? withAlpha(orange(), 0.04) : QColor(Qt::transparent); }

QColor folderTypeColor(CleanupMediaType type) {
    switch (type) {
    case CleanupMediaType::photo: return blue();
    case CleanupMediaType::video: return named(QStringLiteral("purple"));
    case CleanupMediaType::audio: return teal();
    case CleanupMediaType::mixed: return orange();
    }
    // Reached by a value outside the four cases; with no default label, the compiler can still
    // point out an added type that is not handled.
    return blue();
}

QWidget* folderRow(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder,
                   const UnprovenFolder* unproven) {
    auto* rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("folderRow"));
    tagItem(rowWidget, folder.id);
    QVBoxLayout* outer = column(0);
    rowWidget->setLayout(outer);

    QFrame* header = box(QStringLiteral("folderRowHeader"), folderRowFill(folder.isSelected), Qt::transparent, 5);
    QHBoxLayout* line = row(7, 8, 6, 8, 6);
    header->setLayout(line);
    QAbstractButton* opener = chevron(flow, folder, 14);
    line->addWidget(opener);

    auto* tick = new CleanupTickBox(blue(), 0.2);
    tick->setObjectName(QStringLiteral("folderTick"));
    tick->setAccessibleName(VisibleText::ofName(folder.displayName()));
    tagItem(tick, folder.id);
    // Reached by Tab after the chevron; Space ticks the folder. A tick is
    // shown in place, so the box keeps the focus.
    tick->setFocusPolicy(Qt::TabFocus);
    // setChecked does not emit clicked, so neither this nor a later update in place runs the
    // toggle below.
    tick->setChecked(folder.isSelected);
    QPointer<CleanupFlow> guard(flow);
    const QUuid folderID = folder.id;
    // Ids are sent, not the state of the box: the selection is the service's to change, and
    // showFolderSelected brings the box and the fill in line with it.
    QObject::connect(tick, &QAbstractButton::clicked, tick, [guard, cardID, folderID] {
        if (guard) guard->service()->toggleFolderSelection(cardID, folderID);
    });
    line->addWidget(tick);

    QLabel* type = symbol(cleanupMediaTypeIcon(folder.mediaType), 12, folderTypeColor(folder.mediaType));
    type->setFixedWidth(16);
    line->addWidget(type);

    QVBoxLayout* names = column(1);
    names->addWidget(elidedLabel(VisibleText::ofName(folder.displayName()), 12, QFont::Medium, primary()));
    names->addWidget(elidedLabel(VisibleText::ofName(folder.parentPath()), 10, QFont::Normal, secondary()));
    if (QLabel* reason = unprovenReason(unproven, folder, 10)) names->addWidget(reason);
    line->addLayout(names, 1);

    QVBoxLayout* figures = column(1);
    QLabel* count = label(L10n::nFiles(folder.fileCount), 11, QFont::DemiBold, primary());
    count->setObjectName(QStringLiteral("folderFileCount"));
    figures->addWidget(count, 0, Qt::AlignRight);
    figures->addWidget(label(folder.formattedSize(), 10, QFont::Normal, secondary()), 0, Qt::AlignRight);
    // The same condition as in folderRowLook, where a count of 0 becomes an empty part.
    if (folder.previewFileCount > 0)
        figures->addWidget(label(L10n::cleanupHasPreviews(folder.previewFileCount), 9, QFont::Normal, orange()), 0,
                           Qt::AlignRight);
    line->addLayout(figures);
    outer->addWidget(header);

    addFileList(flow, cardID, folder, outer, opener, 44, 16);
    return rowWidget;
}

QWidget* emptyFolderRow(CleanupFlow* flow, const QUuid& cardID, const EmptyFolderItem& folder) {
    auto* rowButton = new ClickableRow;
    rowButton->setObjectName(QStringLiteral("emptyFolderRow"));
    tagItem(rowButton, folder.id);
    rowButton->content()->setSpacing(7);
    rowButton->content()->setContentsMargins(8, 5, 8, 5);
    rowButton->setBackground(emptyRowFill(folder.isSelected), 5);
    // The whole row is the button here, so the toggle hangs on the row, and this tick has no
    // handler of its own as the one in folderRow has.
    auto* tick = new CleanupTickBox(orange(), 0.15);
    tick->setObjectName(QStringLiteral("emptyFolderTick"));
    tick->setAccessibleName(VisibleText::ofName(folder.displayName()));
    tick->setChecked(folder.isSelected);
    rowButton->addPart(tick);
    QLabel* icon = symbol(QStringLiteral("folder"), 12, withAlpha(orange(), 0.6));
    icon->setFixedWidth(16);
    rowButton->addPart(icon);
    auto* names = new QWidget;
    QVBoxLayout* nameColumn = column(1);
    names->setLayout(nameColumn);
    nameColumn->addWidget(elidedLabel(VisibleText::ofName(folder.displayName()), 12, QFont::Medium, primary()));
    nameColumn->addWidget(elidedLabel(VisibleText::ofName(folder.parentPath()), 10, QFont::Normal, secondary()));
    rowButton->addPart(names, 1);
    QLabel* tag = pill(L10n::cleanupEmptyDirs(), 10, QFont::Medium, withAlpha(orange(), 0.8), withAlpha(orange(), 0.08), 8,
                       6, 2);
    rowButton->addPart(tag);
    QPointer<CleanupFlow> guard(flow);
    const QUuid id = folder.id;
    QObject::connect(rowButton, &QAbstractButton::clicked, rowButton, [guard, cardID, id] {
        if (guard) guard->service()->toggleEmptySelection(cardID, id);
    });
    return rowButton;
}

QWidget* fileRow(const CleanupListFileItem& file) {
    auto* rowButton = new ClickableRow;
    rowButton->setObjectName(QStringLiteral("fileRow"));
    tagItem(rowButton, file.id);
    rowButton->content()->setSpacing(5);
    rowButton->content()->setContentsMargins(8, 3, 8, 3);
    rowButton->setBackground(withAlpha(primary(), 0.015), 3);
    rowButton->setToolTip(L10n::cleanupLocateInFinder().toHtmlEscaped());
    QLabel* kind = symbol(file.isVideo ? QStringLiteral("video.fill") : QStringLiteral("photo.fill"), 9,
                          withAlpha(file.isVideo ? named(QStringLiteral("purple")) : blue(), 0.6));
    kind->setFixedWidth(12);
    rowButton->addPart(kind);
    // A name's direction marks are shown by their code: the list names the
    // very files a cleanup deletes.
    rowButton->addPart(elidedLabel(VisibleText::ofName(file.name), 10, QFont::Normal, primary()), 1);
    rowButton->addPart(label(file.formattedSize(), 9, QFont::Normal, secondary()));
    rowButton->addPart(symbol(QStringLiteral("arrow.up.forward.app"), 8, withAlpha(blue(), 0.4)));
    // Copied for the two handlers below, as the row can stand longer than the record it was built
    // from.
    const CleanupListFileItem item = file;
    QObject::connect(rowButton, &QAbstractButton::clicked, rowButton, [item] { item.revealInFinder(); });
    // With this policy Qt builds the context menu from the widget's own actions, so adding the
    // action is enough; the row is its parent and deletes it.
    rowButton->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* show = new QAction(glyph(QStringLiteral("folder")) + QLatin1Char(' ') + L10n::cleanupShowInFinder(), rowButton);
    QObject::connect(show, &QAction::triggered, rowButton, [item] { item.revealInFinder(); });
    rowButton->addAction(show);
    return rowButton;
}

QWidget* confirmFolderRow(CleanupFlow* flow, const QUuid& cardID, const CleanupFolderItem& folder,
                          const UnprovenFolder* unproven) {
    auto* rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("confirmFolderRow"));
    tagItem(rowWidget, folder.id);
    QVBoxLayout* outer = column(0);
    rowWidget->setLayout(outer);
    QFrame* header = box(QStringLiteral("confirmRowHeader"), withAlpha(primary(), 0.025), Qt::transparent, 4);
    QHBoxLayout* line = row(5, 8, 4, 8, 4);
    header->setLayout(line);
    QAbstractButton* opener = chevron(flow, folder, 12);
    line->addWidget(opener);

    // The header has two things to click, the chevron and this name. There is no tick, so the
    // selection cannot be changed from this row.
    auto* name = new ClickableRow;
    name->setObjectName(QStringLiteral("confirmFolderName"));
    name->content()->setSpacing(5);
    name->content()->setContentsMargins(0, 0, 0, 0);
    name->setToolTip(L10n::cleanupLocateFolder().toHtmlEscaped());
    name->addPart(symbol(cleanupMediaTypeIcon(folder.mediaType), 10, folderTypeColor(folder.mediaType)));
    name->addPart(elidedLabel(VisibleText::ofName(cleanupFolderLabel(folder.relativePath)), 11, QFont::Medium, primary()), 1);
    name->addPart(label(L10n::nFiles(folder.fileCount), 10, QFont::Normal, secondary()));
    name->addPart(symbol(QStringLiteral("arrow.up.forward.app"), 7, withAlpha(blue(), 0.4)));
    const CleanupFolderItem item = folder;
    QObject::connect(name, &QAbstractButton::clicked, name, [item] { item.revealInFinder(); });
    line->addWidget(name, 1);
    outer->addWidget(header);
    if (QLabel* reason = unprovenReason(unproven, folder, 10)) {
        // The 25 lines the reason up with the start of the name part: 8 of header margin, 12 of
        // chevron and 5 of spacing.
        reason->setContentsMargins(25, 1, 8, 2);
        outer->addWidget(reason);
    }
    // Comes after the reason, so the list opens below it.
    addFileList(flow, cardID, folder, outer, opener, 28, 8);
    return rowWidget;
}

// A row's builder and its look function must be given the same entry, or a changed reason would
// not make the row anew.
Reasons reasonsOf(const QList<UnprovenFolder>& unproven) {
    Reasons reasons;
    reasons.reserve(unproven.size());
    for (const UnprovenFolder& folder : unproven) reasons.insert(folder.folderID, folder);
    return reasons;
}

namespace {

// What the file list under an open folder shows.
QString fileListLook(CleanupFlow* flow, const CleanupFolderItem& folder) {
    // A folder that loads goes from closed to loading to open, three different strings, so each
    // step makes the row anew. Closed is tested first, so a folder closed while still loading
    // reads as closed, which is also what addFileList shows.
    if (!flow->expandedFolderIDs().contains(folder.id)) return QStringLiteral("closed");
    CleanupService* service = flow->service();
    if (service->loadingFolderIDs().contains(folder.id)) return QStringLiteral("loading");
    // A list loaded anew is new records with new ids: its first and last
    // ids and its length tell it from the one shown, without a walk of a
    // thousand names at every refresh.
    const QList<CleanupListFileItem> files = service->folderFiles().value(folder.id);
    // Answered before first() and last() below, which must not be called on an empty list.
    if (files.isEmpty()) return QStringLiteral("open\nnone");
    return QStringLiteral("open\n%1\n%2\n%3")
        .arg(files.size())
        .arg(files.first().id.toString(), files.last().id.toString());
}

QString reasonLook(const UnprovenFolder* unproven) {
    if (!unproven) return QString();
    // Headline and tooltip both count, with the same argument 3 as in unprovenReason, so a change
    // in the tooltip alone still makes the row anew.
    return CleanupTexts::folderReasonHeadline(*unproven) + QLatin1Char('\t') + CleanupTexts::folderReasonText(*unproven, 3);
}

}  // namespace

QString folderRowLook(CleanupFlow* flow, const CleanupFolderItem& folder, const UnprovenFolder* unproven) {
    // Translated texts are parts too, so a change of language makes the row anew. With the
    // selection among them, each tick would replace the widget and the box would lose the keyboard
    // focus. An empty part keeps its separator, so a folder without previews cannot run together
    // with the parts beside it.
    return QStringList{folder.displayName(), folder.parentPath(), QString::number(int(folder.mediaType)),
                       L10n::nFiles(folder.fileCount), folder.formattedSize(),
                       folder.previewFileCount > 0 ? L10n::cleanupHasPreviews(folder.previewFileCount) : QString(),
                       L10n::cleanupExpandFileList(), reasonLook(unproven), fileListLook(flow, folder)}
        .join(QLatin1Char('\x1f'));
}

QString confirmFolderRowLook(CleanupFlow* flow, const CleanupFolderItem& folder, const UnprovenFolder* unproven) {
    // Size, previews and the selection are absent because confirmFolderRow does not show them; as
    // parts they would make rows anew with no visible change.
    return QStringList{cleanupFolderLabel(folder.relativePath), QString::number(int(folder.mediaType)),
                       L10n::nFiles(folder.fileCount), L10n::cleanupLocateFolder(), L10n::cleanupExpandFileList(),
                       reasonLook(unproven), fileListLook(flow, folder)}
        .join(QLatin1Char('\x1f'));
}

QString emptyFolderRowLook(const EmptyFolderItem& folder) {
    return QStringList{folder.displayName(), folder.parentPath(), L10n::cleanupEmptyDirs()}.join(QLatin1Char('\x1f'));
}

void showFolderSelected(QWidget* row, bool selected) {
    // The tick and the header are found by the object names folderRow sets; renamed there alone,
    // they would no longer be found and the row would keep its old state. The comparison spares a
    // box that is already right.
    if (auto* tick = row->findChild<CleanupTickBox*>(QStringLiteral("folderTick")); tick && tick->isChecked() != selected)
        tick->setChecked(selected);
    if (auto* header = row->findChild<QFrame*>(QStringLiteral("folderRowHeader")))
        setBoxColors(header, folderRowFill(selected), Qt::transparent, 5);
}

void showEmptyFolderSelected(QWidget* row, bool selected) {
    if (auto* tick = row->findChild<CleanupTickBox*>(QStringLiteral("emptyFolderTick")); tick && tick->isChecked() != selected)
        tick->setChecked(selected);
    // emptyFolderRow returns the ClickableRow itself, so the row is cast, not searched; the
    // background of another kind of widget is left as it is.
    if (auto* button = qobject_cast<ClickableRow*>(row)) button->setBackground(emptyRowFill(selected), 5);
}

}  // namespace CleanupRows
