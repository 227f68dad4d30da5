#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class MenuBarController;

// The bar of the mini panel: a light track and a blue fill of
// max(8, width × progress), not clamped to the track.
class MiniPanelProgressBar : public QWidget {
    Q_OBJECT
public:
    explicit MiniPanelProgressBar(QWidget* parent = nullptr);
    void setProgress(double progress);
    double progress() const { return m_progress; }
    QSize sizeHint() const override { return {200, 8}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_progress = 0;
};

// The small popup of the tray item: the product name, then the running
// copy's bar, percentage, job count and speed, or the ready block, and a
// button that brings the main window forward. It re-reads the controller on
// every change and stores nothing. A popup window, so a click outside closes it.
class MenuBarMiniPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 260;
    static constexpr int kHeight = 180;

    explicit MenuBarMiniPanel(MenuBarController* controller, QWidget* parent = nullptr);

private:
    void refresh();
    void openMainWindow();

    QPointer<MenuBarController> m_controller;
    QWidget* m_progressBlock = nullptr;
    QWidget* m_idleBlock = nullptr;
    MiniPanelProgressBar* m_bar = nullptr;
    QLabel* m_percent = nullptr;
    QLabel* m_taskCount = nullptr;
    QWidget* m_speedRow = nullptr;
    QLabel* m_speed = nullptr;
    QPushButton* m_openButton = nullptr;
};
