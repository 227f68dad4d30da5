#pragma once

#include <QEasingCurve>
#include <QGraphicsEffect>
#include <QObject>

#include <functional>

class QVariantAnimation;
class QWidget;

// The motion of the views: an ease-in-out curve, a damped spring, and a
// transition that moves a block in from below while it fades in. State is
// always final at once; only what is painted catches up.
namespace ViewAnimation {

// The desktop's default animation length.
constexpr int kDefaultMs = 350;

// The ease-in-out curve views use for short state changes.
QEasingCurve easeInOut();

// Where a spring released at rest from 0 towards 1 stands `seconds` later.
// `response` is its period in seconds, `dampingFraction` its damping ratio
// (below 1 it overshoots and settles back).
double springValue(double seconds, double response, double dampingFraction);

// How long the spring takes to stay within 0.1 % of its target, in ms.
int springSettleMs(double response, double dampingFraction);

}  // namespace ViewAnimation

// One painted quantity (a scale, a colour mix) that follows its target over
// time. `target()` is the state; `value()` is what to paint now.
class AnimatedValue : public QObject {
    Q_OBJECT
public:
    explicit AnimatedValue(double initial, QObject* parent = nullptr);

    double value() const { return m_value; }
    double target() const { return m_target; }
    bool isRunning() const;

    void setImmediately(double value);
    // Moves to `target` along the ease-in-out curve; 0 ms sets it at once.
    void easeTo(double target, int ms);
    void springTo(double target, double response, double dampingFraction);

signals:
    void valueChanged();

private:
    void run(double target, int ms, std::function<double(double)> fractionAtMs);

    QVariantAnimation* m_animation;
    std::function<double(double)> m_fractionAtMs;
    double m_from;
    double m_value;
    double m_target;
};

// Paints its widget faded by `progress` and moved down by the rest of its
// height, so 0 is gone below the bottom edge and 1 is in place.
class SlideFadeEffect : public QGraphicsEffect {
    Q_OBJECT
public:
    explicit SlideFadeEffect(QObject* parent = nullptr);
    double progress() const { return m_progress; }
    void setProgress(double progress);

protected:
    void draw(QPainter* painter) override;

private:
    double m_progress = 1;
};

// The move-from-the-bottom-and-fade transition of a block that comes and goes.
namespace SlideFade {

// Shows `widget` at once; when it is on screen and `ms` > 0 it slides in.
void show(QWidget* widget, int ms);
// Hides `widget` at once; when it was on screen and `ms` > 0 a picture of it
// slides out in its place, taking no input.
void hide(QWidget* widget, int ms);

}  // namespace SlideFade
