#pragma once

#include "model/CopyReport.h"
#include "views/history/HistoryGrouping.h"
#include "views/shared/BackgroundExport.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class ReportStore;

// The copy history in the window's right pane: every stored delivery report,
// searchable and grouped by period into collapsible sections, each report a
// card that expands to its figures and exports (CSV, PDF delivery report).
// The header's menu exports all reports as one CSV file or clears them.
class LogView : public QWidget {
    Q_OBJECT
public:
    // `store` may be null (no engine): the history stays empty.
    explicit LogView(ReportStore* store, QWidget* parent = nullptr);

    const QString& searchText() const { return m_searchText; }
    void setSearchText(const QString& text);
    const QSet<QUuid>& expandedReportIDs() const { return m_expandedReportIDs; }
    const QHash<QString, bool>& groupExpanded() const { return m_groupExpanded; }

    // The groups as shown now.
    QList<HistoryGroup> buildGroups() const;
    // Whether the section of `group` is open.
    bool isGroupExpanded(const HistoryGroup& group) const;
    void toggleGroup(const QString& groupId);
    void toggleReport(const QUuid& reportId);

    // The exports: each proposes a name, asks for the place in a save panel,
    // then draws the document and writes it there whole (replacing an earlier
    // one atomically) on a worker, so a stalled share never holds the window.
    // The window then says where the file went, or why it did not.
    // A single report's export reads the report whole from its file first
    // (off the GUI thread for a large one); the all-reports CSV needs only
    // what the history holds.
    void exportAllReports();
    void exportSingleReport(const CopyReport& report);
    void exportSingleReportPDF(const CopyReport& report);
    // Tests stand in for the write at the chosen path.
    void setExportWriter(BackgroundExport::Writer writer) { m_writer = std::move(writer); }
    // Deletes every stored report and forgets what was expanded.
    void clearHistory();

    // Tests fix "today" and the moment exports are stamped with.
    void setClock(std::function<QDateTime()> now);

    // Re-reads the store and language and rebuilds the list.
    void refresh();

signals:
    // An export ended: the file is at `path` (`ok`) or was not written.
    void exportFinished(const QString& path, bool ok);

private:
    void buildHeader(QVBoxLayout* column);
    void buildSearchBar(QVBoxLayout* column);
    QWidget* groupSection(const HistoryGroup& group, QWidget* parent);
    void saveExport(std::function<QByteArray()> render, const QString& proposedName, bool pdf);
    // Hands `use` the report with its per-file lists, read from its file
    // (off the GUI thread for a large one); says so when it cannot be read.
    void withFullReport(const CopyReport& report, std::function<void(const CopyReport&)> use);
    // The open card's report read whole, at once for a small one, else on a
    // worker that rebuilds the list when done.
    void readDetails(const CopyReport& report);
    QWidget* reportCard(const CopyReport& report, QWidget* parent);
    // The list is rebuilt whole; the control that held the focus in it (a
    // group's or a card's header, an export button) is named by what it
    // stands for, and its new self takes the focus back.
    struct ListFocus {
        QString owner;    // "group:" and the group's id, or "report:" and the report's
        QString control;  // the control's object name
    };
    std::optional<ListFocus> focusInList() const;
    void giveFocusBack(const ListFocus& focus);
    QList<CopyReport> reports() const;
    QDateTime now() const;
    void retranslate();

    QPointer<ReportStore> m_store;
    QString m_searchText;
    QSet<QUuid> m_expandedReportIDs;
    QHash<QString, bool> m_groupExpanded;
    std::function<QDateTime()> m_now;
    BackgroundExport::Writer m_writer;
    // Set just before a rebuild so the opened block unfolds.
    QString m_unfoldId;
    // The open cards' reports with their per-file lists, held only while
    // each card is open; those still being read, and those whose file
    // could not be read.
    QHash<QUuid, CopyReport> m_openReports;
    QSet<QUuid> m_readingReports;
    QSet<QUuid> m_unreadableReports;

    QLabel* m_title = nullptr;
    QToolButton* m_menuButton = nullptr;
    QAction* m_exportAllAction = nullptr;
    QAction* m_exportWaitAction = nullptr;
    QAction* m_clearAction = nullptr;
    QWidget* m_searchBar = nullptr;
    QLineEdit* m_searchField = nullptr;
    QToolButton* m_searchClear = nullptr;
    QLabel* m_loading = nullptr;
    QLabel* m_readNote = nullptr;
    QWidget* m_empty = nullptr;
    QLabel* m_emptyText = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
};
