/*
 * Shows the copy history as foldable period groups of report cards, with a search field and
 * exports to CSV and PDF. Changes to the store, the search text, the clock or an expansion flag
 * all end in refresh, which sets the texts and visibility anew and rebuilds the list from the
 * flags kept in the view. Cards and sections hold no lasting state, so what must survive a rebuild
 * lives in the members or is carried across it, as the focus is. Details of a report are read when
 * its card opens, large ones on a worker. Exports fetch the full report, ask for a place, then
 * render and write in the background.
 */
#include "views/history/LogView.h"
#include "views/shared/ReadableText.h"
#include "views/shared/AccessibleNames.h"
#include "views/shared/Fonts.h"

#include "engine/ReportStore.h"
#include "l10n/CountText.h"
#include "l10n/HistoryTexts.h"
#include "l10n/L10n.h"
#include "platform/BuildInfo.h"
#include "platform/Console.h"
#include "platform/FileManagerReveal.h"
#include "platform/OffThread.h"
#include "platform/TextUtil.h"
#include "views/history/HistoryStyle.h"
#include "services/PDFReportGenerator.h"
#include "views/history/ReportCardView.h"
#include "services/ReportExport.h"
#include "views/shared/ActionMenu.h"
#include "views/shared/ClickableRow.h"
#include "views/shared/Divider.h"
#include "views/shared/FileChooser.h"
#include "views/shared/FocusRing.h"
#include "views/shared/FoldAnimation.h"
#include "views/shared/OutcomeNotice.h"
#include "views/shared/Palette.h"
#include "views/shared/SymbolGlyphs.h"
#include "views/shared/WindowKeys.h"
#include "views/shared/WrappingPaths.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace HistoryStyle;

namespace {

// Milliseconds of the unfolding, the same for a group and for a card's details.
constexpr int kToggleMs = 150;

// A filled dot in the group's colour.
class GroupDot : public QWidget {
public:
    // The square fixed size is what makes the ellipse drawn into the widget's rectangle a circle.
    GroupDot(const QColor& color, QWidget* parent) : QWidget(parent), m_color(color) { setFixedSize(5, 5); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(rect());
    }

private:
    QColor m_color;
};

QColor groupColor(HistoryGroupType type) {
    switch (type) {
    case HistoryGroupType::today: return Palette::blue();
    case HistoryGroupType::yesterday: return Palette::withAlpha(Palette::blue(), 0.6);
    case HistoryGroupType::day: return Palette::withAlpha(Palette::purple(), 0.5);
    case HistoryGroupType::week: return Palette::withAlpha(Palette::orange(), 0.5);
    case HistoryGroupType::month: return Palette::withAlpha(Palette::gray(), 0.4);
    }
    return Palette::gray();
}

}  // namespace

// The store may be null: the view then behaves as one with an empty history. Widgets that show
// translated text are made empty here and filled by refresh, which therefore has to come last,
// when each widget it touches exists.
LogView::LogView(ReportStore* store, QWidget* parent)
    : QWidget(parent), m_store(store), m_now([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("logView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(0);
    buildHeader(column);
    buildSearchBar(column);

    // While the history is read at start: reports saved meanwhile show below it.
    m_loading = plainLabel(QString(), 11, QFont::Normal, Palette::neutral(), this);
    m_loading->setObjectName(QStringLiteral("historyLoading"));
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setContentsMargins(0, 12, 0, 12);
    column->addWidget(m_loading);

    // Why the history holds less than its folder: the folder could not be
    // read as the app's own, or files in it were passed over.
    m_readNote = plainLabel(QString(), 10, QFont::Normal, Palette::orange(), this);
    m_readNote->setObjectName(QStringLiteral("historyReadNote"));
    m_readNote->setWordWrap(true);
    m_readNote->setContentsMargins(0, 6, 0, 6);
    column->addWidget(m_readNote);

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("historyEmptyPlaceholder"));
    auto* emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(0, 30, 0, 30);
    emptyColumn->setSpacing(8);
    auto* tray = symbolLabel(QStringLiteral("tray"), 28, Palette::withAlpha(Palette::neutral(), 0.4), m_empty);
    tray->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(tray);
    m_emptyText = plainLabel(QString(), 11, QFont::Normal, Palette::neutral(), m_empty);
    m_emptyText->setAlignment(Qt::AlignCenter);
    emptyColumn->addWidget(m_emptyText);
    column->addWidget(m_empty);

    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("historyList"));
    m_listLayout = new QVBoxLayout(m_list);
    m_listLayout->setContentsMargins(0, 0, 0, 8);
    m_listLayout->setSpacing(0);
    column->addWidget(m_list);
    // Room left over goes below the list, never into the bars above it.
    column->addStretch(1);

    // Connected before the first refresh, so a change in the store from here on rebuilds the list.
    if (m_store) {
        connect(m_store, &ReportStore::reportsChanged, this, &LogView::refresh);
        connect(m_store, &ReportStore::loadingChanged, this, &LogView::refresh);
    }
    refresh();
}

// Builds the title row and its menu. The texts of the title and the menu entries are left empty
// for retranslate, and whether the entries can be used is decided in refresh.
void LogView::buildHeader(QVBoxLayout* column) {
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->setContentsMargins(0, 0, 0, 6);
    auto* icon = symbolLabel(QStringLiteral("clock.arrow.circlepath"), 15, Palette::blue(), this);
    header->addWidget(icon);
    m_title = plainLabel(QString(), 15, QFont::Bold, palette().color(QPalette::WindowText), this);
    m_title->setObjectName(QStringLiteral("historyTitle"));
    header->addWidget(m_title);
    header->addStretch(1);

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("historyMenuButton"));
    m_menuButton->setText(glyph(QStringLiteral("ellipsis.circle")));
    m_menuButton->setAccessibleName(L10n::a11yHistoryMenu());
    m_menuButton->setFixedSize(24, 24);
    m_menuButton->setAutoRaise(true);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QToolButton { border: none; font-size: 14px; color: gray; }"
                                               " QToolButton::menu-indicator { image: none; }")), m_menuButton));
    auto* menu = new ActionMenu(m_menuButton);
    menu->setObjectName(QStringLiteral("historyMenu"));
    // A greyed entry says why it is greyed.
    menu->setToolTipsVisible(true);
    m_exportAllAction = menu->addAction(QString());
    m_exportAllAction->setObjectName(QStringLiteral("exportAllCsvAction"));
    m_exportAllAction->setIcon(SymbolGlyphs::icon(QStringLiteral("tablecells"), Palette::primary()));
    m_exportAllAction->setProperty("symbol", QStringLiteral("tablecells"));
    m_exportAllAction->setShortcut(WindowKeys::exportHistory());
    m_exportAllAction->setShortcutContext(Qt::WindowShortcut);
    // Added to the pane as well, so Ctrl+E works while the menu is closed.
    addAction(m_exportAllAction);
    connect(m_exportAllAction, &QAction::triggered, this, &LogView::exportAllReports);
    // While the history is read the entry is greyed, and a greyed entry's key
    // does nothing; this one takes the key meanwhile and says why the export
    // waits. Enabled only while the entry is not, so the key is never bound
    // twice at once.
    m_exportWaitAction = new QAction(this);
    m_exportWaitAction->setObjectName(QStringLiteral("exportAllWaitAction"));
    m_exportWaitAction->setShortcut(WindowKeys::exportHistory());
    m_exportWaitAction->setShortcutContext(Qt::WindowShortcut);
    m_exportWaitAction->setEnabled(false);
    addAction(m_exportWaitAction);
    connect(m_exportWaitAction, &QAction::triggered, this, &LogView::exportAllReports);
    menu->addSeparator();
    m_clearAction = menu->addAction(QString());
    m_clearAction->setObjectName(QStringLiteral("clearHistoryAction"));
    ActionMenu::markDestructive(m_clearAction);
    connect(m_clearAction, &QAction::triggered, this, &LogView::clearHistory);
    m_menuButton->setMenu(menu);
    header->addWidget(m_menuButton);
    column->addLayout(header);
}

// Typing reaches the view through textChanged, and the clear button calls the same setSearchText,
// which empties the field in turn.
void LogView::buildSearchBar(QVBoxLayout* column) {
    m_searchBar = new QFrame(this);
    m_searchBar->setObjectName(QStringLiteral("historySearchBar"));
    m_searchBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The selector names the frame, so the background and rounded corners stay off the field and
    // button inside it.
    m_searchBar->setStyleSheet(QStringLiteral("#historySearchBar { background: %1; border-radius: 5px; }").arg(Palette::cssStep(Palette::neutral(), 10)));
    auto* row = new QHBoxLayout(m_searchBar);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(symbolLabel(QStringLiteral("magnifyingglass"), 10, Palette::neutral(), m_searchBar));
    m_searchField = new QLineEdit(m_searchBar);
    m_searchField->setObjectName(QStringLiteral("historySearchField"));
    m_searchField->setFrame(false);
    m_searchField->setStyleSheet(Fonts::scaledSheet(QStringLiteral("QLineEdit { background: transparent; font-size: 11px; }")));
    FocusRing::drawAround(m_searchField, m_searchBar);
    connect(m_searchField, &QLineEdit::textChanged, this, &LogView::setSearchText);
    row->addWidget(m_searchField, 1);
    m_searchClear = new QToolButton(m_searchBar);
    m_searchClear->setObjectName(QStringLiteral("historySearchClear"));
    m_searchClear->setText(glyph(QStringLiteral("xmark.circle.fill")));
    m_searchClear->setAutoRaise(true);
    m_searchClear->setStyleSheet(ReadableText::readableSheet(Fonts::scaledSheet(QStringLiteral("QToolButton { border: none; font-size: 10px; color: gray; }")), m_searchClear));
    connect(m_searchClear, &QToolButton::clicked, this, [this] { setSearchText(QString()); });
    row->addWidget(m_searchClear);
    auto* holder = new QVBoxLayout;
    holder->setContentsMargins(0, 0, 0, 6);
    holder->addWidget(m_searchBar);
    column->addLayout(holder);
}

QList<CopyReport> LogView::reports() const { return m_store ? m_store->reports() : QList<CopyReport>(); }

QDateTime LogView::now() const { return m_now(); }

// The function given must be callable, as it is called without a check. The list is rebuilt at
// once because which reports count as today or yesterday depends on the clock.
void LogView::setClock(std::function<QDateTime()> now) {
    m_now = std::move(now);
    refresh();
}

// Worked out anew on each call, so a group moves on from Today to Yesterday at the first refresh
// after midnight.
QList<HistoryGroup> LogView::buildGroups() const {
    return HistoryGrouping::buildGroups(reports(), m_searchText, now().toLocalTime().date());
}

// The user's own choice, kept by group id, wins over the group's default. Groups come from
// buildGroups with that default false, so a group nobody has opened is closed.
bool LogView::isGroupExpanded(const HistoryGroup& group) const {
    return m_groupExpanded.value(group.id(), group.isExpanded);
}

// The field and m_searchText are kept equal from both sides. Setting the field's text emits
// textChanged, which calls this again; as m_searchText is already set by then, that second call
// returns at the first line and the list is rebuilt once.
void LogView::setSearchText(const QString& text) {
    if (text == m_searchText) return;
    m_searchText = text;
    if (m_searchField->text() != text) m_searchField->setText(text);
    refresh();
}

void LogView::toggleGroup(const QString& groupId) {
    const bool open = !m_groupExpanded.value(groupId, false);
    m_groupExpanded.insert(groupId, open);
    // Must be set before refresh, which starts the animation while building the section and then
    // forgets the id. Only opening is animated.
    if (open) m_unfoldId = groupId;
    refresh();
}

// Removing the id tells in the same step whether the card was open. An id in m_readingReports is
// left alone on closing: the read goes on, and a card opened again before it ends waits for that
// result instead of starting a second read.
void LogView::toggleReport(const QUuid& reportId) {
    if (m_expandedReportIDs.remove(reportId)) {
        // Its lists are let go with the details.
        m_openReports.remove(reportId);
        m_unreadableReports.remove(reportId);
        refresh();
        return;
    }
    m_expandedReportIDs.insert(reportId);
    m_unfoldId = reportId.toString();
    refresh();
}

// Makes the lists of an open card available, reading them at most once per opening. Nothing is
// read if the report already holds them, if they were read before, if a read is running, or if one
// has failed. The failure is remembered so that each refresh does not try the file again; closing
// and reopening the card does.
void LogView::readDetails(const CopyReport& report) {
    const QUuid id = report.id;
    if (report.holdsLists() || m_openReports.contains(id) || m_readingReports.contains(id) ||
        m_unreadableReports.contains(id))
        return;
    // A small report is read on the spot and needs no refresh, since reportCard looks into the two
    // maps right after this returns.
    if (!ReportStore::isLarge(report)) {
        if (const std::optional<CopyReport> full = ReportStore::readFull(report))
            m_openReports.insert(id, *full);
        else
            m_unreadableReports.insert(id);
        return;
    }
    // Marked before the worker starts, because a refresh in the meantime comes through here again
    // for the same open card.
    m_readingReports.insert(id);
    QPointer<LogView> self(this);
    OffThread::run<std::optional<CopyReport>>(
        [report] { return ReportStore::readFull(report); }, this, [self, id](std::optional<CopyReport> full) {
            // Taken out before the check below, or a card closed during the read could never have
            // its details read again.
            self->m_readingReports.remove(id);
            // Closed while it was read: nothing is kept.
            if (!self->m_expandedReportIDs.contains(id)) return;
            if (full)
                self->m_openReports.insert(id, *full);
            else
                self->m_unreadableReports.insert(id);
            // The card on screen still shows the reading notice; only a rebuild replaces it with
            // the details or the failure.
            self->refresh();
        });
}

// Builds one card from the state kept in the view. Reading comes first, so that a small report
// shows its lists straight away and the notice is left to those still being read or unreadable.
QWidget* LogView::reportCard(const CopyReport& report, QWidget* parent) {
    const QUuid id = report.id;
    const bool expanded = m_expandedReportIDs.contains(id);
    if (expanded) readDetails(report);
    std::optional<QString> notice;
    if (expanded && !report.holdsLists() && !m_openReports.contains(id))
        notice = m_unreadableReports.contains(id) ? L10n::logReportUnreadable() : L10n::logReadingReport();
    // Falls back to the report as listed when no full one has been read.
    auto* card = new ReportCardView(m_openReports.value(id, report), expanded, parent, notice);
    connect(card, &ReportCardView::toggleRequested, this, [this, id] { toggleReport(id); });
    // A copy of what the card shows is held by the handlers, so an export does not depend on the
    // store still having that report.
    const CopyReport shown = card->report();
    connect(card, &ReportCardView::exportPdfRequested, this, [this, shown] { exportSingleReportPDF(shown); });
    connect(card, &ReportCardView::exportCsvRequested, this, [this, shown] { exportSingleReport(shown); });
    // True only in the rebuild that follows the opening. A later one, such as when a large
    // report's details arrive, shows the card open without the animation.
    if (card->detail() && m_unfoldId == id.toString() && isVisible()) FoldAnimation::unfold(card->detail(), kToggleMs);
    return card;
}

// Runs at the start of each refresh, so a change of language needs nothing more than a refresh to
// reach these texts.
void LogView::retranslate() {
    m_title->setText(L10n::history());
    // Qt shows a tooltip as rich text when it looks like markup, hence the escaping.
    m_menuButton->setToolTip(L10n::logExportMenuHelp().toHtmlEscaped());
    m_exportAllAction->setText(TextUtil::menuText(L10n::logExportAllCSV()));
    m_clearAction->setText(TextUtil::menuText(L10n::logClear()));
    m_searchField->setPlaceholderText(L10n::logSearchPlaceholder());
    AccessibleNames::nameAfter(m_searchField, L10n::logSearchPlaceholder());
    m_emptyText->setText(L10n::logNoHistory());
    m_loading->setText(L10n::logLoadingHistory());
}

// Brings the whole pane in line with the store, the search and the flags. The order matters in the
// list part: note the focus, park it, remove the old sections, build the new ones, then hand the
// focus back.
void LogView::refresh() {
    retranslate();
    // Asks the store, not the search result: with a search that finds nothing the search bar must
    // stay, or the user could not undo it.
    const bool any = !reports().isEmpty();
    const bool loading = m_store && m_store->isLoading();
    m_menuButton->setVisible(any);
    // While the folder is read the list holds only part of the history (the
    // copies saved meanwhile): exporting it would pass for the whole.
    m_exportAllAction->setEnabled(any && !loading);
    m_exportAllAction->setToolTip(loading ? HistoryTexts::exportAllAfterLoading() : QString());
    m_exportWaitAction->setEnabled(loading);
    m_searchBar->setVisible(any);
    m_searchClear->setVisible(!m_searchText.isEmpty());
    m_loading->setVisible(loading);
    const QStringList readNotes = m_store ? m_store->readNoteLines() : QStringList();
    m_readNote->setText(WrappingPaths::breakable(readNotes.join(QLatin1Char('\n'))));
    m_readNote->setVisible(!readNotes.isEmpty());
    // "No copy history" only where the folder was read: one that could not be
    // is no history of no copies.
    const bool folderRead = !m_store || m_store->readNotes().problem == ReportStore::FolderProblem::none;
    // With a search text that matches nothing the list is simply empty; this placeholder speaks
    // only of a history without reports.
    m_empty->setVisible(!any && !loading && folderRead);
    m_list->setVisible(any);

    // The list is rebuilt whole: a history holds tens of reports, and only the
    // cards of open groups are made. The focus waits on the list meanwhile,
    // so it never wanders off to another pane.
    const std::optional<ListFocus> focus = focusInList();
    if (focus) m_list->setFocus(Qt::OtherFocusReason);
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    while (QLayoutItem* item = m_listLayout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            // Deleted later and not at once, because a refresh is often started by a click inside
            // one of these very widgets, whose signal is still being handled.
            w->deleteLater();
        }
        delete item;
    }
    if (any) {
        for (const HistoryGroup& group : buildGroups()) m_listLayout->addWidget(groupSection(group, m_list));
    }
    // Forgotten after one rebuild, or the next refresh would play the animation again.
    m_unfoldId.clear();
    if (focus) giveFocusBack(*focus);
}

// Describes the focus in words that outlive the widgets: the owner as "report:" or "group:" with
// its id, and the object name of the control. Returns nothing if the focus is outside the list, so
// a refresh then leaves it where it is.
std::optional<LogView::ListFocus> LogView::focusInList() const {
    QWidget* focused = QApplication::focusWidget();
    if (!focused || !m_list->isAncestorOf(focused)) return std::nullopt;
    for (QWidget* up = focused; up && up != m_list; up = up->parentWidget()) {
        // Cards lie inside the group sections, so walking upwards meets the card first and the
        // nearer owner wins.
        if (auto* card = qobject_cast<ReportCardView*>(up))
            return ListFocus{QStringLiteral("report:") + card->report().id.toString(), focused->objectName()};
        if (up->property("groupId").isValid())
            return ListFocus{QStringLiteral("group:") + up->property("groupId").toString(), focused->objectName()};
    }
    return std::nullopt;
}

// Looks for the owner noted by focusInList among the new sections, then for the control by name
// inside it. Both sides must use the same prefixes and object names, so a renamed header or
// property has to be changed in each place.
void LogView::giveFocusBack(const ListFocus& focus) {
    // Only among the sections laid out now: those just taken out wait to be deleted.
    QWidget* owner = nullptr;
    for (int i = 0; i < m_listLayout->count() && !owner; ++i) {
        QWidget* section = m_listLayout->itemAt(i)->widget();
        if (!section) continue;
        if (focus.owner == QStringLiteral("group:") + section->property("groupId").toString()) owner = section;
        for (ReportCardView* card : section->findChildren<ReportCardView*>())
            if (!owner && focus.owner == QStringLiteral("report:") + card->report().id.toString()) owner = card;
    }
    if (!owner) {
        // Its group closed or the search left it out: the search field is
        // where the user finds the list again.
        m_searchField->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The same control where it is still shown, else the header it belongs to
    // (a card closed on its export button).
    QWidget* control = owner->findChild<QWidget*>(focus.control);
    if (!control || !control->isVisibleTo(this)) {
        const bool report = qobject_cast<ReportCardView*>(owner);
        control = owner->findChild<QWidget*>(report ? QStringLiteral("reportCardHeader") : QStringLiteral("historyGroupHeader"));
    }
    // The focus then stays on the list itself, where refresh put it.
    if (!control) return;
    // The layout shows the sections it was given on the next turn of the
    // event loop; the one taking the focus shows now, as it would then.
    for (QWidget* up = control; up && up != m_list; up = up->parentWidget())
        if (up->parentWidget() == m_list && up->isHidden() && !up->testAttribute(Qt::WA_WState_ExplicitShowHide)) up->show();
    control->setFocus(Qt::OtherFocusReason);
}

// Builds one period: a clickable header, the cards if it is open, and a divider. A closed group
// makes no cards, which also means that no details are read for reports inside it.
QWidget* LogView::groupSection(const HistoryGroup& group, QWidget* parent) {
    auto* section = new QWidget(parent);
    section->setObjectName(QStringLiteral("historyGroup"));
    // The key by which the focus code recognises a section after a rebuild.
    section->setProperty("groupId", group.id());
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const bool expanded = isGroupExpanded(group);

    auto* header = new ClickableRow(section);
    header->setObjectName(QStringLiteral("historyGroupHeader"));
    header->content()->setContentsMargins(6, 7, 6, 7);
    header->content()->setSpacing(5);
    auto* chevron = symbolLabel(expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), 9, Palette::neutral(),
                                header);
    chevron->setObjectName(QStringLiteral("historyGroupChevron"));
    chevron->setFixedWidth(10);
    QFont bold = chevron->font();
    bold.setBold(true);
    chevron->setFont(bold);
    header->addPart(chevron);
    header->addPart(new GroupDot(groupColor(group.groupType), header));
    auto* title = plainLabel(group.title(), 11, QFont::DemiBold, Palette::neutral(), header);
    title->setObjectName(QStringLiteral("historyGroupTitle"));
    header->addPart(title);
    auto* count = plainLabel(QStringLiteral("· ") + CountText::grouped(group.count()), 10, QFont::Normal, Palette::neutral(), header);
    count->setObjectName(QStringLiteral("historyGroupCount"));
    header->addPart(count);
    header->content()->addStretch(1);
    // Expansion follows the shown state, whichever flag decided it.
    const QString id = group.id();
    // The state captured here is the one drawn. It cannot go stale, since each click ends in a
    // refresh that makes a new header with a new capture.
    connect(header, &QAbstractButton::clicked, this, [this, id, expanded] {
        m_groupExpanded.insert(id, !expanded);
        if (!expanded) m_unfoldId = id;
        refresh();
    });
    column->addWidget(header);

    if (expanded) {
        auto* cards = new QWidget(section);
        cards->setObjectName(QStringLiteral("historyGroupCards"));
        auto* cardColumn = new QVBoxLayout(cards);
        cardColumn->setContentsMargins(14, 0, 0, 4);
        cardColumn->setSpacing(3);
        for (const CopyReport& report : group.reports) cardColumn->addWidget(reportCard(report, cards));
        column->addWidget(cards);
        // The same id may be asked for by a card, but a group's id and a report's UUID text never
        // look alike, so one m_unfoldId serves both.
        if (m_unfoldId == id && isVisible()) FoldAnimation::unfold(cards, kToggleMs);
    }
    column->addWidget(
        divider(section, Palette::cssStep(Palette::neutral(), 40), DividerShape::Rule, QMargins(0, 1, 0, 1)));
    return section;
}

// Drops the kept details and expansion flags along with the reports. Reads still running are not
// stopped: their ids are no longer expanded, so readDetails discards the results when they arrive.
// The search text stays.
void LogView::clearHistory() {
    if (m_store) m_store->clearReports();
    m_expandedReportIDs.clear();
    m_openReports.clear();
    m_unreadableReports.clear();
    m_groupExpanded.clear();
    refresh();
}

// Exports the whole history, whatever the search text leaves on screen. Both the menu entry and
// the waiting action end here, so the loading check also serves as the latter's message.
void LogView::exportAllReports() {
    if (m_store && m_store->isLoading()) {
        // Only part of the history is read yet: exporting it would pass for the whole.
        OutcomeNotice::say(HistoryTexts::exportAllAfterLoading());
        return;
    }
    // The list as it is at the press; the text is built on the worker.
    const QList<CopyReport> list = reports();
    if (list.isEmpty()) return;
    saveExport([list] { return ReportExport::allReportsCsv(list).toUtf8(); }, ReportExport::allReportsCsvName(now()),
               false);
}

// The full report is copied into the render function, because the reference is good only during
// this call while the rendering comes after the user has chosen a place.
void LogView::exportSingleReport(const CopyReport& report) {
    withFullReport(report, [this](const CopyReport& full) {
        saveExport([full] { return ReportExport::singleReportCsv(full).toUtf8(); },
                   ReportExport::singleReportCsvName(full, now()), false);
    });
}

void LogView::exportSingleReportPDF(const CopyReport& report) {
    withFullReport(report, [this](const CopyReport& full) {
        // Drawn on the worker once the place is chosen: a report of many
        // thousand files takes a good part of a second to draw.
        const QString version = BuildInfo::version();
        saveExport([full, version] { return PDFReportGenerator::render(ReportExport::deliveryReport(full, version)); },
                   ReportExport::pdfName(full, now()), true);
    });
}

// Hands the report with its lists to the given function, or reports the failure and emits
// exportFinished with an empty path. A small report is read here, so the function runs before this
// returns; for a large one it runs later. It is called only while the view still exists, which is
// why the callers may capture this.
void LogView::withFullReport(const CopyReport& report, std::function<void(const CopyReport&)> use) {
    QPointer<LogView> self(this);
    const auto done = [self, use, path = report.storedPath](const std::optional<CopyReport>& full) {
        if (!self) return;
        if (full) {
            use(*full);
            return;
        }
        Console::line(QStringLiteral("❌ [LogView] Report file cannot be read: ") + path);
        OutcomeNotice::say(L10n::outcomeExportFailed(L10n::logReportUnreadable()));
        emit self->exportFinished(QString(), false);
    };
    if (!ReportStore::isLarge(report)) {
        done(ReportStore::readFull(report));
        return;
    }
    OffThread::run<std::optional<CopyReport>>([report] { return ReportStore::readFull(report); }, this, done);
}

// Asks for a place first and renders only after that, so a cancelled dialog costs no rendering.
// Cancelling ends quietly, without a notice and without exportFinished; a finished attempt emits
// it with the path and whether it worked.
void LogView::saveExport(std::function<QByteArray()> render, const QString& proposedName, bool pdf) {
    FileRequest request;
    request.objectName = pdf ? QStringLiteral("pdfSavePanel") : QStringLiteral("csvSavePanel");
    request.title = pdf ? L10n::logExportPDFTitle() : L10n::logExportCSVTitle();
    request.message = pdf ? L10n::logExportPDFMessage() : L10n::logExportCSVMessage();
    request.proposedName = proposedName;
    request.nameFilter = pdf ? QStringLiteral("PDF (*.pdf)") : QStringLiteral("CSV (*.csv)");
    request.suffix = pdf ? QStringLiteral("pdf") : QStringLiteral("csv");
    QPointer<LogView> self(this);
    FileChooser::shared().chooseSaveFile(window(), request, [self, render, pdf](const std::optional<QString>& path) {
        if (!self || !path) return;
        // A writer set on the view takes the place of the usual one, and is looked up only once
        // the place is chosen.
        const BackgroundExport::Writer writer =
            self->m_writer ? self->m_writer : BackgroundExport::Writer(&ReportExport::writeExport);
        BackgroundExport::run(self, *path, render, writer, [self, pdf](const BackgroundExport::Outcome& outcome) {
            if (!outcome.ok) {
                Console::line((pdf ? QStringLiteral("❌ [LogView] PDF export failed: ")
                                   : QStringLiteral("❌ [LogView] CSV write failed: ")) +
                              outcome.error);
                OutcomeNotice::say(L10n::outcomeExportFailed(outcome.error));
            } else {
                OutcomeNotice::say(L10n::outcomeSavedTo(outcome.path));
                FileManagerReveal::openFile(outcome.path);
            }
            emit self->exportFinished(outcome.path, outcome.ok);
        });
    });
}
