#pragma once

#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class WindowState;

// The top strip: symbol and tagline, the centred title with version and
// badge, the official-site link and the more menu.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    // Its sheets open over `parent`, the window.
    HeaderBar(WindowState* state, QWidget* parent);
    void retranslate();

    // Opens the maker's product page in the browser; when no browser takes
    // it, `state`'s window says so.
    static void openProductPage(WindowState* state);

private:
    void openShortcutPicker();
    WindowState* m_state;
    QLabel* m_tagline;
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_badge;
    QPushButton* m_site;
    QToolButton* m_more;
    QMenu* m_menu;
};
