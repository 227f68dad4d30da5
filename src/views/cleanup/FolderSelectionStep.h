#pragma once

#include <QWidget>

class CleanupRowList;
class CleanupView;
class CleanupWrapButton;
class QBoxLayout;
class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TrashFilesDisclosure;
class UnprovenFoldersNotice;

// The third step: what the scan found, the cards' trash, a warning when a
// card's trash cannot be read, the folders no verified copy proves, the
// folder lists to tick, and the buttons on to the confirm step or back to
// the cards.
class FolderSelectionStep : public QWidget {
    Q_OBJECT
public:
    explicit FolderSelectionStep(CleanupView* pane);
    // Called when the step comes on screen: the trash list starts closed.
    void appeared();
    void refresh();
    // The pane started over: the rows of the cards it had go.
    void letGoOfRows();

    // The least room between two badges of the statistics row.
    static constexpr int kStatGap = 4;

private:
    void revealDeniedCard();
    void placeBackButton();
    void aimAtListsSoon();
    void bringListsIntoView();
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Below this height the parts stand closer and the buttons share a row.
    static constexpr int kRoomyHeight = 560;
    // The rows of the folder lists that always stand in view.
    static constexpr int kListFloorRows = 4;

    CleanupView* m_pane;
    QVBoxLayout* m_layout = nullptr;
    QVBoxLayout* m_page = nullptr;
    QLabel* m_scannedTitle = nullptr;
    QHBoxLayout* m_header = nullptr;
    QBoxLayout* m_buttons = nullptr;
    QHBoxLayout* m_stats = nullptr;
    TrashFilesDisclosure* m_trash = nullptr;
    QFrame* m_deniedBanner = nullptr;
    QLabel* m_deniedTitle = nullptr;
    QLabel* m_deniedHint = nullptr;
    QPushButton* m_deniedButton = nullptr;
    UnprovenFoldersNotice* m_unproven = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_lists = nullptr;
    CleanupRowList* m_rows = nullptr;
    QLabel* m_note = nullptr;
    CleanupWrapButton* m_delete = nullptr;
    QPushButton* m_back = nullptr;
    QScrollArea* m_pageArea = nullptr;
    bool m_compact = false;
    bool m_aimAtLists = false;
    bool m_aimQueued = false;
    // The scan the lists show: another one opens them at their top.
    int m_shownScan = -1;
    // End was pressed in the lists and nothing since: they stay at their end.
    bool m_keepAtEnd = false;
    void showListsFromTheirTop();
};
