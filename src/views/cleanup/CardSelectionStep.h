#pragma once

#include "model/VolumeInfo.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class AnimatedValue;
class CleanupView;
class KeyboardRows;
class QFrame;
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

    // How far the card's row shows as chosen: 0 not … 1 chosen. The choice
    // itself is final at once; the row's fill follows over a moment.
    double shownSelection(const QUuid& volumeID) const;

private:
    QWidget* volumeRow(const VolumeInfo& volume, bool selected);
    void followSelection(const QList<VolumeInfo>& local);
    void paintSelection(const QUuid& volumeID);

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
    // Per listed card: the fill shown now, and its row in the current list.
    QHash<QUuid, AnimatedValue*> m_shownSelection;
    QHash<QUuid, QPointer<QFrame>> m_rowOf;
    KeyboardRows* m_keyRows = nullptr;
};

// The second step: a spinner and how many cards are being scanned.
class ScanningStep : public QWidget {
    Q_OBJECT
public:
    explicit ScanningStep(CleanupView* pane);
    void refresh();

private:
    void refreshDetail();
    CleanupView* m_pane;
    QLabel* m_count = nullptr;
    QLabel* m_detail = nullptr;
};
