#pragma once

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// The small turning arc that stands for a job at work. It turns only while
// it is on screen, so a hidden bar costs nothing.
class ActivitySpinner : public QWidget {
    Q_OBJECT
public:
    ActivitySpinner(int diameter, QWidget* parent = nullptr);
    void setColor(const QColor& color);
    // The arc's start angle in degrees; moves while the spinner is shown.
    double angle() const { return m_angle; }
    bool isTurning() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color;
    double m_angle = 0;
    QVariantAnimation* m_turn;
};
