#pragma once

#include "views/cleanup/CleanupSelection.h"

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The warning of the folder and confirm steps about media folders no
// verified copy of their card proves. It stands outside the steps' scrolling
// lists, so its first line and count are always in view whatever the window's
// size; the folders, each with its reason and the files behind it, are one
// click away ("Show all") in a list of their own.
class UnprovenFoldersNotice : public QFrame {
    Q_OBJECT
public:
    explicit UnprovenFoldersNotice(QWidget* parent = nullptr);
    // Shows the folders (hidden when there are none); the list stays open or
    // closed as the user left it.
    void refresh(const QList<UnprovenFolder>& unproven);
    void setExpanded(bool expanded);
    // Closes the list, as when the step comes on screen.
    void collapse() { setExpanded(false); }

private:
    void rebuildList();

    QList<UnprovenFolder> m_unproven;
    bool m_expanded = false;
    QLabel* m_title = nullptr;
    QPushButton* m_toggle = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
};
