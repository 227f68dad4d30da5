#pragma once

#include <QColor>
#include <QPushButton>

class QPropertyAnimation;

class QAbstractButton;

// A borderless button whose whole rectangle takes the click, gaps included;
// it draws only its content and looks the same pressed and released.
class TappablePlainButtonStyle {
public:
    static void apply(QAbstractButton* button);
};

// The prominent full-width action button filled with one colour: opacity
// 0.85 (0.7 while pressed), scaled to 0.97 while pressed, white 14-pt
// semibold text, 12 px above and below the label.
class CelebrationButtonStyle {
public:
    explicit CelebrationButtonStyle(QColor color) : m_color(color) {}
    QColor color() const { return m_color; }

    static constexpr double kFillOpacity = 0.85;
    static constexpr double kPressedFillOpacity = 0.7;
    static constexpr double kPressedScale = 0.97;
    static constexpr int kVerticalPadding = 12;
    static constexpr int kCornerRadius = 12;

    static double fillOpacity(bool pressed) { return pressed ? kPressedFillOpacity : kFillOpacity; }
    static double scale(bool pressed) { return pressed ? kPressedScale : 1.0; }

private:
    QColor m_color;
};

class CelebrationButton : public QPushButton {
    Q_OBJECT
    Q_PROPERTY(double pressProgress READ pressProgress WRITE setPressProgress)
public:
    CelebrationButton(const QString& text, const QColor& color, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // 0 released … 1 pressed; animated over 0.15 s.
    double pressProgress() const { return m_pressProgress; }
    void setPressProgress(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void animatePress(bool pressed);
    CelebrationButtonStyle m_style;
    double m_pressProgress = 0;
    // One animation, restarted for each press and release, so two never pull
    // the same value against each other.
    QPropertyAnimation* m_pressAnimation = nullptr;
};
