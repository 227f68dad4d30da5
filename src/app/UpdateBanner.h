#pragma once

#include <QWidget>

class ContentView;
class QLabel;
class QPushButton;

// The strip at the very bottom while a newer version is known: its number,
// a download button and an ignore button.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    explicit UpdateBanner(ContentView* window);
    void refresh();

private:
    ContentView* m_window;
    QLabel* m_headline;
    QLabel* m_version;
    QLabel* m_hint;
    QPushButton* m_download;
    QPushButton* m_ignore;
};
