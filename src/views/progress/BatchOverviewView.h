#pragma once

#include "views/progress/CopyProgressLogic.h"

#include <QWidget>

class QLabel;
class ProgressBarView;

// The whole batch at a glance: finished cards of all, one orange bar over
// the bytes of every card, the percentage and the byte figures.
class BatchOverviewView : public QWidget {
    Q_OBJECT
public:
    explicit BatchOverviewView(QWidget* parent = nullptr);
    void setTotals(const CopyProgressLogic::BatchTotals& totals);

private:
    QLabel* m_heading;
    QLabel* m_count;
    ProgressBarView* m_bar;
    QLabel* m_percent;
    QLabel* m_bytes;
};
