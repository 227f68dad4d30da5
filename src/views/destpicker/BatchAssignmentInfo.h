#pragma once

#include <QWidget>

class DestinationPickerModel;
class QLabel;
class QPushButton;

// The summary under the output preview while several cards are selected:
// how many of them copy to a folder of their own, with Clear to send every
// card to the default destination again. It hides itself for fewer than two
// selected cards.
class BatchAssignmentInfo : public QWidget {
    Q_OBJECT
public:
    explicit BatchAssignmentInfo(DestinationPickerModel* model, QWidget* parent = nullptr);

private:
    void redraw();
    void clear();

    DestinationPickerModel* m_model;
    QLabel* m_text = nullptr;
    QPushButton* m_clear = nullptr;
};
