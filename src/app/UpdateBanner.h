#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class UpdateService;
class WindowState;

// The strip at the very bottom while a newer version is known: its number,
// a download button and an ignore button. It sits below the bottom bar, so
// one that appears while a copy runs waits for the copy to end: the bar's
// Cancel button never moves under the pointer.
class UpdateBanner : public QWidget {
    Q_OBJECT
public:
    // Without an update service (tests) it never shows.
    UpdateBanner(WindowState* state, UpdateService* service, QWidget* parent);
    void refresh();

private:
    WindowState* m_state;
    UpdateService* m_service;
    QLabel* m_headline;
    QLabel* m_version;
    QLabel* m_hint;
    QPushButton* m_download;
    QPushButton* m_ignore;
};
