#pragma once

#include "views/cleanup/CleanupSelection.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;

// The warning of the folder and confirm steps about media folders no
// verified copy of their card proves. Closed, it is its title, read whole on
// the lines it needs, and "Show all"; opened, it names each
// folder with its reason and its first files, in a list of its own that
// scrolls when long and gives way to the step's list when the column is short.
class UnprovenFoldersNotice : public QFrame {
    Q_OBJECT
public:
    explicit UnprovenFoldersNotice(QWidget* parent = nullptr);
    // Shows the folders (hidden when there are none); the list stays open or
    // closed as the user left it, and is built again only when they change.
    void refresh(const QList<UnprovenFolder>& unproven);
    void setExpanded(bool expanded);
    // Closes the list, as when the step comes on screen.
    void collapse() { setExpanded(false); }

    // How many files of a folder the open list names (every one of a
    // folder the user can read through; a card of thousands of new files
    // gets a line that counts the rest), and how many folders.
    static constexpr int kFilesNamed = 1000;
    static constexpr int kFoldersNamed = 40;

private:
    void showState();
    void resizeEvent(QResizeEvent* event) override;
    // The height of the tallest title a tick among these folders can give.
    int tallestTitleHeight() const;
    void rebuildList();
    QWidget* folderLines(const UnprovenFolder& folder, bool withCard);

    QList<UnprovenFolder> m_unproven;
    bool m_built = false;
    bool m_expanded = false;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    QPushButton* m_toggle = nullptr;
    QScrollArea* m_scroll = nullptr;
};
