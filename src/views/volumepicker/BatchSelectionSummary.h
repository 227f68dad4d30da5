#pragma once

#include "views/volumepicker/CardFrames.h"
#include "views/volumepicker/VolumePickerLogic.h"

class QLabel;

// Batch mode's summary card: how many ticked cards are listed, their total
// capacity and, as the estimate of what a copy moves, their used space.
class BatchSelectionSummary : public InfoCard {
    Q_OBJECT
public:
    explicit BatchSelectionSummary(QWidget* parent = nullptr);
    void setSummary(const VolumePickerLogic::BatchSummary& summary);

private:
    QLabel* m_count;
    QLabel* m_total;
    QLabel* m_estimate;
};
