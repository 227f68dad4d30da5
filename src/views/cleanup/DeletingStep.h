#pragma once

#include <QWidget>

class CleanupProgressBar;
class CleanupView;
class QLabel;
class QPushButton;
class QTimer;

// The fifth step: the deletion's progress, what it removed so far and Cancel.
// After Cancel the step stays, the button pressed and disabled, until the
// engine has stopped; only then does the pane show the result.
class DeletingStep : public QWidget {
    Q_OBJECT
public:
    explicit DeletingStep(CleanupView* pane);
    void refresh();

private:
    CleanupView* m_pane;
    CleanupProgressBar* m_bar = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_files = nullptr;
    QLabel* m_empty = nullptr;
    QLabel* m_trash = nullptr;
    // The copies read again before their card files go, followed while it reads.
    QLabel* m_reading = nullptr;
    QTimer* m_readingTimer = nullptr;
    QPushButton* m_cancel = nullptr;
};
