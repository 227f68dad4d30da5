#pragma once

#include "views/cardpicker/CardPickerModel.h"

#include <QFrame>

class QLabel;

// The orange block over the detail blocks while two or more cards are
// selected: how many, their capacity and the data a copy would move.
class BatchSummaryView : public QFrame {
    Q_OBJECT
public:
    explicit BatchSummaryView(QWidget* parent = nullptr);
    void setSummary(const CardPickerModel::Summary& summary);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* m_title = nullptr;
    QLabel* m_capacity = nullptr;
    QLabel* m_estimated = nullptr;
};

