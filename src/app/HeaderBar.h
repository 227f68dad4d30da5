#pragma once

#include <QWidget>

class ContentView;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

// The top strip: symbol and tagline, the centred title with version and
// badge, the official-site link and the more menu.
class HeaderBar : public QWidget {
    Q_OBJECT
public:
    explicit HeaderBar(ContentView* window);
    void retranslate();

    // Opens the maker's product page in the browser.
    static void openProductPage();

private:
    void openShortcutPicker();
    ContentView* m_window;
    QLabel* m_tagline;
    QLabel* m_title;
    QLabel* m_version;
    QLabel* m_badge;
    QPushButton* m_site;
    QToolButton* m_more;
    QMenu* m_menu;
};
