#pragma once

#include "model/VolumeInfo.h"
#include "engine/CardCopyProof.h"

#include <QFrame>

#include <optional>

class CleanupView;
class FlowLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;

// Offered while exactly one local card is mounted: its name and media counts,
// whether a content-verified copy of it proves every file on it, and one
// button that scans it, ticks the folders that copy covered file by file and
// goes straight to the confirm step (which still asks for both gates and the
// final alert), or to the folder step when it proves nothing.
class QuickCleanCard : public QFrame {
    Q_OBJECT
public:
    explicit QuickCleanCard(CleanupView* pane);
    void refresh(const VolumeInfo& volume);

private:
    CleanupView* m_pane;
    VolumeInfo m_volume;
    QLabel* m_title = nullptr;
    QLabel* m_badge = nullptr;
    QLabel* m_name = nullptr;
    FlowLayout* m_counts = nullptr;
    QWidget* m_countsRow = nullptr;
    QPushButton* m_button = nullptr;
    QFrame* m_warning = nullptr;
    QLabel* m_warningText = nullptr;
};
