/*
 * Builds the result page of a cleanup from the flow's outcome and the service's counts. The
 * constructor makes only the scrolling frame; refresh() empties the column inside it and fills it
 * anew, from the headline down to the buttons. For outcomes that show cards, refresh() calls
 * cardResult() per scanned card, which hands a card that is not cleared to addLeftovers(), and
 * that builds its lists through addList(). Since the widgets are thrown away on each build, the
 * lists the user opened are remembered by key in m_wholeLists, and a click on a toggle flips its
 * key and builds the page again. The other buttons pass on to the flow or the volume scanner.
 */
#include "views/cleanup/DoneStep.h"
#include "views/shared/ReadableText.h"
#include "views/shared/Fonts.h"

#include "views/shared/ButtonStyles.h"
#include "engine/CleanupService.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/shared/Palette.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupRowList.h"
#include "views/cleanup/CleanupTexts.h"
#include "views/cleanup/CleanupView.h"
#include "views/cleanup/CleanupWidgets.h"
#include "views/shared/VolumeIconView.h"
#include "views/shared/VerticalScrollArea.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

using namespace Palette;
using namespace CleanupWidgets;

// Leaves the page blank: the texts and cards come with the first refresh(). The scroll area and
// m_content live as long as the step, so refresh() can replace what is in them without touching
// the frame.
DoneStep::DoneStep(CleanupView* pane) : QWidget(pane), m_pane(pane) {
    QVBoxLayout* layout = column(0);
    setLayout(layout);
    m_scroll = new VerticalScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("doneScroll"));
    m_scroll->setAccessibleName(L10n::a11yCleanupResultList());
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Made without a parent because setWidget() takes ownership of it. Its layout has to be set
    // before that call, or the scroll area would not show what is added later.
    auto* holder = new QWidget;
    m_content = column(16);
    // With a resizable widget the holder grows to the height of the viewport; the alignment keeps
    // a short result at the top instead of spreading its rows over the spare height.
    m_content->setAlignment(Qt::AlignTop);
    holder->setLayout(m_content);
    m_scroll->setWidget(holder);
    layout->addWidget(m_scroll);
}

// The scroll area outlives each build, so the position from an earlier result would still be
// there. This only moves the view; it does not bring the contents up to date, which is refresh()'s
// task.
void DoneStep::appeared() { m_scroll->verticalScrollBar()->setValue(0); }

namespace {

// Lines of a card's lists named before "Show all".
constexpr int kShownItems = 5;

QLabel* wrappedLine(const QString& text, const QString& name, const QColor& color, int indent) {
    QLabel* line = wrappedLabel(text, 10, QFont::Normal, color);
    line->setObjectName(name);
    line->setContentsMargins(indent, 0, 0, 0);
    return line;
}

// Lines of a list shown whole stand in a scrolling area no taller than
// this, made as they come into view: a card of thousands leaves thousands.
constexpr int kWholeListMaxHeight = 240;

// A folder that was not chosen, with the number of files still in it. The path takes the spare
// width and is the part that gets shortened, so the count beside it stays readable.
QWidget* remainingFolderRow(const QString& relativePath, int fileCount) {
    auto* holder = new QWidget;
    QHBoxLayout* line = row(4, 12, 0, 0, 0);
    holder->setLayout(line);
    line->addWidget(symbol(QStringLiteral("folder.fill"), 9, withAlpha(secondary(), 0.5)));
    QLabel* path = elidedLabel(cleanupFolderLabel(relativePath), 10, QFont::Normal, secondary());
    path->setObjectName(QStringLiteral("remainingFolder"));
    line->addWidget(path, 1);
    line->addWidget(label(L10n::nFiles(fileCount), 9, QFont::Normal, secondary()));
    return holder;
}

// One item the deletion left: its path on one line (a card's paths can be
// long and unbroken), its reason, when it has one, read whole below it.
QWidget* stayedLine(const QString& relativePath, bool isFolder, const QString& reason, const QColor& color,
                    const QString& pathName, const QString& reasonName) {
    auto* holder = new QWidget;
    QVBoxLayout* lines = column(0);
    holder->setLayout(lines);
    QHBoxLayout* line = row(4, 12, 0, 0, 0);
    line->addWidget(symbol(isFolder ? QStringLiteral("folder.fill") : QStringLiteral("doc.fill"), 9, withAlpha(color, 0.6)));
    QLabel* path = elidedLabel(relativePath, 10, QFont::Normal, withAlpha(color, 0.85));
    path->setObjectName(pathName);
    line->addWidget(path, 1);
    lines->addLayout(line);
    // The name decides, not the reason: files the deletion did not reach pass an empty name and
    // get the path line alone. The indent of 25 adds up the numbers of the line above, 12 + 9 + 4,
    // so the reason starts about where the path does.
    if (!reasonName.isEmpty()) lines->addWidget(wrappedLine(reason, reasonName, secondary(), 25));
    return holder;
}

// For items the service reports with a reason, failed and kept alike. Files not reached are plain
// paths, so their list calls stayedLine() directly.
QWidget* stayedItemLine(const CleanupStayedItem& item, const QColor& color, const QString& pathName,
                        const QString& reasonName) {
    return stayedLine(item.relativePath, item.isFolder, item.reasonText(), color, pathName, reasonName);
}

}  // namespace

// Adds `count` lines, asking `line` for each index from 0, and a toggle when there are more than
// kShownItems. With 12 items the first build shows 5 lines and "Show all"; after a click it shows
// the scrolling area with all 12 and the button to hide them. With 5 or fewer there is no toggle,
// and with 0 nothing is added. `line` is kept by the rows of a whole list and called later, so it
// must own what it reads.
void DoneStep::addList(QVBoxLayout* layout, const QString& key, int count, const std::function<QWidget*(int)>& line) {
    const bool whole = m_wholeLists.contains(key);
    // A key can still be in m_wholeLists when its list has shrunk to 5 items or fewer. Such a list
    // is shown in the plain way, as it fits without a scrolling area.
    if (!whole || count <= kShownItems) {
        for (int i = 0; i < count && i < kShownItems; ++i) layout->addWidget(line(i));
    } else {
        auto* area = new VerticalScrollArea;
        area->setObjectName(QStringLiteral("doneWholeList"));
        area->setProperty("cleanupList", key);
        area->setFrameShape(QFrame::NoFrame);
        area->viewport()->setAutoFillBackground(false);
        auto* rows = new CleanupRowList(2);
        rows->setObjectName(QStringLiteral("doneWholeListRows"));
        QList<CleanupRowList::Row> made;
        made.reserve(count);
        // The index names the row, which is enough because the rows belong to this one list. Each
        // maker holds its own copy of `line` and `i`, as it may run long after this loop has
        // ended.
        for (int i = 0; i < count; ++i)
            made.push_back({QString::number(i), QString(), [line, i] { return line(i); }, {}});
        rows->setRows(std::move(made));
        area->setWidget(rows);
        // Has to come after setWidget(), which turns the background filling of its widget on. Set
        // earlier it would be undone, and the list would cover the tint of the card's block.
        rows->setAutoFillBackground(false);
        // Equal minimum and maximum fix the height: rows needing 90 get an area of 90, rows
        // needing 1000 get 240 and scroll inside it. With the maximum alone the layout could
        // squeeze the area further.
        area->setMaximumHeight(std::min(kWholeListMaxHeight, rows->sizeHint().height()));
        area->setMinimumHeight(std::min(kWholeListMaxHeight, rows->sizeHint().height()));
        // The list follows its rows as they are made and measured.
        connect(rows, &CleanupRowList::heightChanged, area, [area, rows] {
            const int needed = rows->sizeHint().height();
            area->setMaximumHeight(std::min(kWholeListMaxHeight, needed));
            area->setMinimumHeight(std::min(kWholeListMaxHeight, needed));
        });
        layout->addWidget(area);
    }
    if (count <= kShownItems) return;
    auto* toggle = new QPushButton(glyph(whole ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right")) +
                                   QLatin1Char(' ') + (whole ? L10n::cleanupHideList() : L10n::cleanupShowAllN(count)));
    toggle->setObjectName(QStringLiteral("doneShowAllButton"));
    // The toggles share one object name; the key tells which list a button belongs to, and matches
    // the property on that list's scrolling area.
    toggle->setProperty("cleanupList", key);
    toggle->setFlat(true);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { border: none; color: %1; font-size: 10px; font-weight: 500;"
                                         " padding: 0px 0px 0px 12px; text-align: left; }")
                              .arg(css(blue()))), toggle));
    connect(toggle, &QPushButton::clicked, this, [this, key] {
        // remove() returns false when the key was not there, which means the list was closed and
        // is now to be opened. One statement thus serves both directions.
        if (!m_wholeLists.remove(key)) m_wholeLists.insert(key);
        // Read before refresh(), which empties the column and with it the range the scroll bar can
        // stand in. Without it a click far down the page would lose the user's place.
        const int scrolled = m_scroll->verticalScrollBar()->value();
        refresh();
        keepScrolledAfterRebuild(m_scroll, scrolled);
    });
    layout->addWidget(toggle, 0, Qt::AlignLeft);
}

// What the deletion could not remove, each with its reason, first: those
// are what the user still has to see to. Then the files it kept as no
// verified copy proves them, said as kept; then the chosen files a Cancel
// stopped it before; then what stays because it was never chosen, told
// apart by its own heading. Together they name every media file the card
// still holds. Each list in name order, whole on demand.
void DoneStep::addLeftovers(QVBoxLayout* layout, const CardCleanupData& card) {
    const CleanupService& service = *m_pane->service();
    // The card's id with a suffix for each list keeps the keys apart, so opening the failed files
    // of one card opens neither its kept files nor the lists of another card. The id does not
    // depend on the build, so a key still fits after refresh().
    const QString cardKey = card.id.toString(QUuid::WithoutBraces);
    const QList<CleanupStayedItem> failed = CleanupTexts::failedOn(card, service);
    if (!failed.isEmpty()) {
        layout->addWidget(wrappedLine(CleanupChangeTexts::stayedHeading(int(failed.size())), QStringLiteral("stayedHeading"),
                                      red(), 4));
        // The list is captured by value, here and in the lists below: a list shown whole makes its
        // rows after this method has returned, when a reference to the local would dangle. Copying
        // a QList shares its data, so this costs little.
        addList(layout, cardKey + QStringLiteral("/failed"), int(failed.size()), [failed](int i) {
            return stayedItemLine(failed[i], red(), QStringLiteral("stayedPath"), QStringLiteral("stayedReason"));
        });
    }
    const QList<CleanupStayedItem> kept = CleanupTexts::keptOn(card, service);
    if (!kept.isEmpty()) {
        layout->addWidget(wrappedLine(CleanupChangeTexts::keptForProofHeading(int(kept.size())),
                                      QStringLiteral("keptForProofHeading"), orange(), 4));
        addList(layout, cardKey + QStringLiteral("/kept"), int(kept.size()), [kept](int i) {
            return stayedItemLine(kept[i], orange(), QStringLiteral("keptPath"), QStringLiteral("keptReason"));
        });
    }
    const QStringList notReached = CleanupTexts::notReachedOn(card, service);
    if (!notReached.isEmpty()) {
        layout->addWidget(wrappedLine(CleanupChangeTexts::notReachedHeading(int(notReached.size())),
                                      QStringLiteral("notReachedHeading"), secondary(), 4));
        addList(layout, cardKey + QStringLiteral("/notReached"), int(notReached.size()), [notReached](int i) {
            // The two empty strings are the reason and its name: these files were neither refused
            // nor held back, so there is only a path to show.
            return stayedLine(notReached[i], false, QString(), secondary(), QStringLiteral("notReachedPath"), QString());
        });
    }
    const QList<CleanupFolderItem> notChosen = CleanupTexts::keptByChoiceOn(card, service);
    // The heading sets these folders apart from the lists above. When none of those lists was
    // shown there is nothing to tell them apart from, and the folders stand directly under the
    // card's header.
    if ((!failed.isEmpty() || !kept.isEmpty() || !notReached.isEmpty()) && !notChosen.isEmpty())
        layout->addWidget(wrappedLine(CleanupChangeTexts::keptByChoiceHeading(), QStringLiteral("keptHeading"),
                                      secondary(), 4));
    addList(layout, cardKey + QStringLiteral("/notChosen"), int(notChosen.size()), [notChosen](int i) {
        return remainingFolderRow(notChosen[i].relativePath, notChosen[i].fileCount);
    });
}

// The block for one card: its header, then either the all-cleared line or the leftovers, then what
// concerns its empty folders. It is returned without a parent, and the layout it is added to takes
// it over.
QWidget* DoneStep::cardResult(const CardCleanupData& card) {
    const CleanupService& service = *m_pane->service();
    QFrame* block = box(QStringLiteral("doneCardResult"), withAlpha(primary(), 0.02), Qt::transparent, 6);
    block->setProperty("cleanupItemId", card.id.toString(QUuid::WithoutBraces));
    QVBoxLayout* layout = column(4, 8, 8, 8, 8);
    block->setLayout(layout);
    QHBoxLayout* header = row(6);
    header->addWidget(new VolumeIconView(card.volume.iconKind(), 20));
    header->addWidget(elidedLabel(card.volume.shownName(), 13, QFont::Bold, primary()), 1);
    const int remaining = CleanupTexts::remainingFileCount(card);
    // Not the same as having no files left: this also looks at the service, while the count looks
    // at the card alone. A card with 0 files left that is not cleared gets neither badge nor
    // count, and its leftovers are still listed.
    const bool cleared = CleanupTexts::isAllCleared(card, service);
    if (cleared) {
        QLabel* badge = label(glyph(QStringLiteral("checkmark.seal.fill")) + QLatin1Char(' ') + L10n::cleanupAllCleared(),
                              10, QFont::DemiBold, green());
        badge->setObjectName(QStringLiteral("allClearedBadge"));
        header->addWidget(badge);
    } else if (remaining >= 1) {
        QLabel* left = label(L10n::cleanupRemainingNFiles(remaining), 10, QFont::Medium, secondary());
        left->setObjectName(QStringLiteral("remainingFiles"));
        header->addWidget(left);
    }
    layout->addLayout(header);
    if (cleared) {
        QLabel* safe = label(L10n::cleanupAllClearedSafe(), 11, QFont::Normal, withAlpha(green(), 0.8));
        safe->setObjectName(QStringLiteral("allClearedSafe"));
        safe->setWordWrap(true);
        setWrappedText(safe, L10n::cleanupAllClearedSafe());
        safe->setContentsMargins(4, 0, 0, 0);
        layout->addWidget(safe);
    } else {
        addLeftovers(layout, card);
    }
    // Stands after both branches above, so the number of empty folders is shown whichever of them
    // ran.
    if (!card.emptyFolders.isEmpty()) {
        QHBoxLayout* line = row(4, 4, 2, 0, 0);
        line->addWidget(symbol(QStringLiteral("folder.badge.questionmark"), 9, withAlpha(orange(), 0.6)));
        line->addWidget(label(L10n::cleanupNEmptyNotDeleted(int(card.emptyFolders.size())), 10, QFont::Normal,
                              withAlpha(orange(), 0.8)));
        line->addStretch(1);
        layout->addLayout(line);
    }
    // A chosen empty folder the deletion kept says why, so it is not taken
    // for one that was forgotten.
    for (const CleanupKeptEmptyFolder& kept : service.keptEmptyFolders()) {
        // The service keeps one list for the whole deletion, so the folders of other cards are
        // passed over here.
        if (kept.cardID != card.id) continue;
        QLabel* reason = wrappedLabel(kept.reason, 10, QFont::Normal, withAlpha(orange(), 0.8));
        reason->setObjectName(QStringLiteral("keptEmptyReason"));
        // 4 + 9 + 4, the numbers of the empty-folders line above, so the reason starts about where
        // that line's text does.
        reason->setContentsMargins(17, 0, 0, 0);
        layout->addWidget(reason);
    }
    return block;
}

// Needs a text to show and a real failure: either the outcome is failed, or at least one item
// stayed for another reason than a missing proof. With 40 files deleted and one that could not be
// removed the box appears; if that one was kept for proof it does not, and the card's list
// explains it.
bool DoneStep::showsFailureBox() const {
    const CleanupFlow* flow = m_pane->flow();
    const CleanupService& service = *m_pane->service();
    if (!CleanupTexts::doneFailureText(flow->processingError(), service)) return false;
    // Something chosen could not be removed: whatever went, this is no success.
    const QList<CleanupStayedItem>& stayed = service.stayedItems();
    // any_of() is false for an empty list, so when nothing stayed the outcome alone decides.
    return flow->outcome() == CleanupOutcome::failed ||
           std::any_of(stayed.cbegin(), stayed.cend(), [](const CleanupStayedItem& item) { return !item.keptForProof(); });
}

// True in two cases: the failure box is on the page, or the flow has an error for which there is
// no failure text. When there is a text but the box is held back, because all that stayed was kept
// for proof, the answer is false.
bool DoneStep::saysDeletionMessage() const {
    // What it says of the files kept on purpose the cards' lists say.
    return showsFailureBox() || (m_pane->flow()->hasError() &&
                                 !CleanupTexts::doneFailureText(m_pane->flow()->processingError(), *m_pane->service()));
}

// Nothing here listens to the service or the flow, so the page shows their state at the time of
// the call. Pointers to widgets inside m_content must not be kept across calls, as each call
// replaces them.
void DoneStep::refresh() {
    CleanupService* service = m_pane->service();
    CleanupFlow* flow = m_pane->flow();
    clear(m_content);
    const CleanupOutcome outcome = flow->outcome();
    const bool deleted = outcome == CleanupOutcome::deleted;
    // The cards are shown, with what is left on them, once the deletion
    // removed something or kept on purpose all it left.
    const bool showsCards = deleted || outcome == CleanupOutcome::kept;
    // Something chosen is still on a card: whatever went, this is no success.
    const bool somethingStayed = !service->stayedItems().isEmpty();

    m_content->addSpacing(8);
    // Stricter than the headline: with 10 files deleted and 1 left the headline still counts the
    // 10, but the icon is the orange triangle. The cross is for outcomes without cards, failed and
    // cancelled.
    const bool success = deleted && !somethingStayed;
    QLabel* icon = symbol(success ? QStringLiteral("checkmark.circle.fill")
                                  : (showsCards ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("xmark.circle.fill")),
                          44, success ? green() : orange());
    icon->setObjectName(QStringLiteral("doneIcon"));
    m_content->addWidget(icon, 0, Qt::AlignHCenter);

    QVBoxLayout* summary = column(6);
    // Each outcome has to set the headline, as it is used right after the switch. A new value of
    // CleanupOutcome needs a case here.
    QLabel* headline = nullptr;
    switch (outcome) {
    case CleanupOutcome::deleted:
        headline = label(L10n::cleanupDeletedNFiles(service->deletedCount()), 16, QFont::Bold, primary());
        break;
    case CleanupOutcome::kept:
        headline = wrappedLabel(CleanupChangeTexts::nothingDeletedAllKept(), 16, QFont::Bold, primary());
        headline->setAlignment(Qt::AlignHCenter);
        break;
    case CleanupOutcome::failed: headline = label(L10n::cleanupDeleteIncomplete(), 16, QFont::Bold, red()); break;
    case CleanupOutcome::cancelled:
        headline = label(L10n::cleanupOperationCancelled(), 16, QFont::Bold, primary());
        break;
    }
    headline->setObjectName(QStringLiteral("doneHeadline"));
    summary->addWidget(headline, 0, Qt::AlignHCenter);
    if (deleted && service->deletedEmptyDirCount() > 0)
        summary->addWidget(label(L10n::cleanupDeletedNEmpty(service->deletedEmptyDirCount()), 13, QFont::Medium, orange()), 0,
                           Qt::AlignHCenter);
    // Counted as the confirm step counted them: the items in the trash folders cleared.
    if (deleted && service->clearedTrashItemCount() > 0)
        summary->addWidget(label(L10n::cleanupDeletedNTrash(service->clearedTrashItemCount()), 13, QFont::Medium, red()), 0,
                           Qt::AlignHCenter);
    QLabel* preserved = label(L10n::cleanupFoldersPreserved(), 12, QFont::Normal, secondary());
    preserved->setWordWrap(true);
    setWrappedText(preserved, L10n::cleanupFoldersPreserved());
    preserved->setAlignment(Qt::AlignHCenter);
    summary->addWidget(preserved);
    // Does not ask for the outcome `deleted`: a run cancelled after 3 files has freed space too,
    // and the hint applies to it as well.
    if ((service->deletedCount() > 0 || service->deletedTrashCount() > 0) && flow->freedSpaceShowsAfterRemount()) {
        QLabel* hint = label(withLastTwoJoined(L10n::cleanupExFATRemountHint()), 11, QFont::Normal, orange());
        hint->setObjectName(QStringLiteral("remountHint"));
        hint->setWordWrap(true);
        setWrappedText(hint, withLastTwoJoined(L10n::cleanupExFATRemountHint()));
        hint->setAlignment(Qt::AlignHCenter);
        hint->setContentsMargins(0, 4, 0, 0);
        summary->addWidget(hint);
    }
    m_content->addLayout(summary);

    if (showsFailureBox()) {
        QFrame* failure = box(QStringLiteral("failureBox"), withAlpha(red(), 0.06), withAlpha(red(), 0.15), 8);
        QVBoxLayout* failureLayout = column(4, 10, 10, 10, 10);
        failure->setLayout(failureLayout);
        QHBoxLayout* top = row(4);
        top->addWidget(symbol(QStringLiteral("exclamationmark.triangle.fill"), 12, red()));
        top->addWidget(label(L10n::cleanupFailureReason(), 11, QFont::DemiBold, red()), 1);
        failureLayout->addLayout(top);
        // showsFailureBox() has already found a text for this same error and service, so the empty
        // fallback is only there to unwrap the optional.
        QLabel* reason =
            wrappedLabel(CleanupTexts::doneFailureText(flow->processingError(), *service).value_or(QString()), 12,
                         QFont::Normal, primary());
        reason->setObjectName(QStringLiteral("failureReason"));
        failureLayout->addWidget(reason);
        QHBoxLayout* inset = row(0, 4, 0, 4, 0);
        inset->addWidget(failure);
        m_content->addLayout(inset);
    }

    if (showsCards) {
        QFrame* status = box(QStringLiteral("postCleanupStatus"), withAlpha(primary(), 0.03), withAlpha(primary(), 0.08), 8);
        QVBoxLayout* statusLayout = column(6, 10, 10, 10, 10);
        status->setLayout(statusLayout);
        QLabel* title = label(L10n::cleanupPostStatus(), 11, QFont::DemiBold, secondary());
        title->setContentsMargins(4, 0, 4, 0);
        statusLayout->addWidget(title);
        for (const CardCleanupData& card : flow->scannedCards()) statusLayout->addWidget(cardResult(card));
        QHBoxLayout* inset = row(0, 4, 0, 4, 0);
        inset->addWidget(status);
        m_content->addLayout(inset);
    }

    QVBoxLayout* actions = column(8, 12, 0, 12, 0);
    // After a failed or cancelled run without cards on the page, only the two buttons that start
    // over remain.
    if (showsCards) {
        auto* view = new CelebrationButton(glyph(QStringLiteral("eye")) + QLatin1Char(' ') + L10n::cleanupViewResult(), green());
        view->setObjectName(QStringLiteral("viewResultButton"));
        connect(view, &QPushButton::clicked, this, [this] { m_pane->flow()->viewResult(); });
        actions->addWidget(view);
        for (const CardCleanupData& card : flow->scannedCards()) {
            // The card's name makes the label long: it wraps rather than
            // being cut at the button's edges or widening the pane.
            auto* show = new CleanupWrapButton;
            show->setLabel(glyph(QStringLiteral("arrow.up.forward.app")) + QLatin1Char(' ') +
                           L10n::cleanupShowInFinderWithName(card.volume.shownName()));
            // Takes opacity, padding and corner radius from the style of the celebration buttons,
            // so that this wrapping button matches the ones above and below it.
            show->setLook(Qt::white, withAlpha(blue(), CelebrationButtonStyle::kFillOpacity), 14, QFont::DemiBold,
                          CelebrationButtonStyle::kVerticalPadding, CelebrationButtonStyle::kCornerRadius);
            show->setObjectName(QStringLiteral("showCardButton"));
            // A copy for the click handler: `card` is a reference that ends with the loop, and the
            // scanned cards may have changed by the time of the click.
            const VolumeInfo volume = card.volume;
            connect(show, &QPushButton::clicked, this, [this, volume] {
                // The pane may have no scanner; the click then does nothing.
                if (m_pane->scanner()) m_pane->scanner()->revealInFinder(volume);
            });
            actions->addWidget(show);
        }
    }
    auto* reselect = new CelebrationButton(glyph(QStringLiteral("arrow.counterclockwise")) + QLatin1Char(' ') +
                                               L10n::cleanupReselectCard(),
                                           blue());
    reselect->setObjectName(QStringLiteral("doneReselectButton"));
    connect(reselect, &QPushButton::clicked, this, [this] { m_pane->flow()->startOver(); });
    actions->addWidget(reselect);
    m_content->addLayout(actions);

    // Leads to the same startOver() as the button above it; only the wording and the quieter look
    // differ.
    auto* gotIt = new QPushButton(L10n::cleanupGotIt());
    gotIt->setObjectName(QStringLiteral("gotItButton"));
    gotIt->setCursor(Qt::PointingHandCursor);
    gotIt->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 18px;"
                                        " padding: 10px; font-size: 14px; font-weight: 600; }")
                             .arg(css(primary()), css(withAlpha(primary(), 0.04)), css(withAlpha(primary(), 0.12)))), gotIt));
    connect(gotIt, &QPushButton::clicked, this, [this] { m_pane->flow()->startOver(); });
    QHBoxLayout* gotItRow = row(0, 24, 2, 24, 0);
    gotItRow->addWidget(gotIt);
    m_content->addLayout(gotItRow);
    m_content->addSpacing(16);
}
