#pragma once

#include <QFrame>

class DestinationPickerModel;
class QCheckBox;
class QLabel;

// The media split card: whether a card holding both photos and videos gets a
// photo and a video subfolder. Tinted with the accent colour while on.
class MediaSplitToggle : public QFrame {
    Q_OBJECT
public:
    explicit MediaSplitToggle(DestinationPickerModel* model, QWidget* parent = nullptr);
    QCheckBox* toggle() const { return m_switch; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void sync();

    DestinationPickerModel* m_model;
    QLabel* m_icon;
    QCheckBox* m_switch;
};
