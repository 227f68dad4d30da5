#pragma once

#include "model/VolumeInfo.h"

#include <QWidget>

class CleanupView;
class QLabel;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The first step: the media-only banner, then the mounted local cards with a
// checkbox each, Select All, the count of hidden network volumes and the
// button that scans the chosen cards.
class CardSelectionStep : public QWidget {
    Q_OBJECT
public:
    explicit CardSelectionStep(CleanupView* pane);
    void refresh();

    // The red one-line reminder: media only, folders kept, irreversible.
    static QWidget* warningBanner(QWidget* parent = nullptr);

private:
    QWidget* volumeRow(const VolumeInfo& volume, bool selected);

    CleanupView* m_pane;
    QWidget* m_banner = nullptr;
    QStackedWidget* m_states = nullptr;
    QLabel* m_waitingText = nullptr;
    QLabel* m_noExternal = nullptr;
    QLabel* m_noNetwork = nullptr;
    QLabel* m_listTitle = nullptr;
    QPushButton* m_selectAllToggle = nullptr;
    QLabel* m_hiddenNote = nullptr;
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QPushButton* m_start = nullptr;
};

// The second step: a spinner and how many cards are being scanned.
class ScanningStep : public QWidget {
    Q_OBJECT
public:
    explicit ScanningStep(CleanupView* pane);
    void refresh();

private:
    CleanupView* m_pane;
    QLabel* m_count = nullptr;
    QLabel* m_detail = nullptr;
};
