/*
 * Works out timing curves and plays them, on a number and on a widget's appearance. AnimatedValue
 * runs a plain 0 to 1 clock and passes the elapsed milliseconds to the curve chosen by easeTo() or
 * springTo(), announcing new values through valueChanged(). SlideFade puts a SlideFadeEffect on a
 * widget and drives its progress: show() plays it on the widget itself, hide() on a picture left
 * in its place, as the widget is already hidden by then.
 */
#include "views/shared/ViewAnimation.h"

#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>

namespace ViewAnimation {

QEasingCurve easeInOut() {
    // The classic ease-in-out Bézier (0.42, 0, 0.58, 1).
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// The share of the way a spring starting at rest has covered after `seconds`, tending to 1. With a
// damping between 0 and 1 it swings past 1 and back; a damping above 1 is treated as 1.
double springValue(double seconds, double response, double dampingFraction) {
    if (seconds <= 0) return 0;
    if (response <= 0) return 1;
    const double omega = 2 * M_PI / response;
    const double zeta = std::max(0.0, dampingFraction);
    if (zeta < 1) {
        const double omegaD = omega * std::sqrt(1 - zeta * zeta);
        const double decay = std::exp(-zeta * omega * seconds);
        return 1 - decay * (std::cos(omegaD * seconds) + zeta * omega / omegaD * std::sin(omegaD * seconds));
    }
    // Critically damped or slower: no overshoot.
    return 1 - std::exp(-omega * seconds) * (1 + omega * seconds);
}

int springSettleMs(double response, double dampingFraction) {
    if (response <= 0) return 0;
    const double omega = 2 * M_PI / response;
    const double zeta = std::max(0.0, dampingFraction);
    // A bound on the distance to the target: the decaying envelope of the
    // oscillation, or of the critically damped approach (slower dampings are
    // drawn as critical).
    auto bound = [&](double t) {
        // Sine and cosine stay within 1, so the swing stays inside this envelope. For a response
        // of 0.5 s and a damping of 0.8 it is about 2.33 · e^(-10.05 t), which drops below 0.001
        // at 772 ms.
        if (zeta < 1) {
            const double omegaD = omega * std::sqrt(1 - zeta * zeta);
            return std::exp(-zeta * omega * t) * (1 + zeta * omega / omegaD);
        }
        return std::exp(-omega * t) * (1 + omega * t);
    };
    // An undamped spring never settles, so the search ends at ten seconds; the finished handler
    // then sets the exact target.
    int ms = 0;
    while (bound(ms / 1000.0) > 0.001 && ms < 10000) ++ms;
    return ms;
}

}  // namespace ViewAnimation

// ---- AnimatedValue ----

AnimatedValue::AnimatedValue(double initial, QObject* parent)
    : QObject(parent), m_animation(new QVariantAnimation(this)), m_from(initial), m_value(initial), m_target(initial) {
    // The animation only keeps time; the curve maps it to the value.
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& time) {
        if (m_animation->state() != QAbstractAnimation::Running) return;
        const double fraction = m_fractionAtMs(time.toDouble() * m_animation->duration());
        // A spring's fraction can pass 1: on the way from 10 to 20, a fraction of 1.05 gives 20.5.
        m_value = m_from + (m_target - m_from) * fraction;
        emit valueChanged();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_value = m_target;
        emit valueChanged();
    });
}

bool AnimatedValue::isRunning() const { return m_animation->state() == QAbstractAnimation::Running; }

void AnimatedValue::setImmediately(double value) {
    m_animation->stop();
    const bool changed = value != m_value;
    m_from = m_value = m_target = value;
    if (changed) emit valueChanged();
}

void AnimatedValue::easeTo(double target, int ms) {
    const QEasingCurve curve = ViewAnimation::easeInOut();
    run(target, ms, [curve, ms](double elapsed) { return curve.valueForProgress(std::clamp(elapsed / ms, 0.0, 1.0)); });
}

void AnimatedValue::springTo(double target, double response, double dampingFraction) {
    run(target, ViewAnimation::springSettleMs(response, dampingFraction), [response, dampingFraction](double elapsed) {
        return ViewAnimation::springValue(elapsed / 1000.0, response, dampingFraction);
    });
}

void AnimatedValue::run(double target, int ms, std::function<double(double)> fractionAtMs) {
    // Asking again for the target already reached or under way changes nothing, even with another
    // duration or curve, so a repeated request does not restart the motion.
    if (target == m_target && (isRunning() || m_value == target)) return;
    // This also keeps the curve of easeTo() from dividing by a zero duration.
    if (ms <= 0) {
        setImmediately(target);
        return;
    }
    // Stopped short of its end, the animation does not emit finished, so the old target is not
    // written into the value.
    m_animation->stop();
    // A new target starts from what is painted now, so a reversal never jumps.
    m_from = m_value;
    m_target = target;
    m_fractionAtMs = std::move(fractionAtMs);
    m_animation->setDuration(ms);
    m_animation->start();
}

// ---- SlideFadeEffect ----

SlideFadeEffect::SlideFadeEffect(QObject* parent) : QGraphicsEffect(parent) {}

void SlideFadeEffect::setProgress(double progress) {
    m_progress = progress;
    update();
}

void SlideFadeEffect::draw(QPainter* painter) {
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setOpacity(painter->opacity() * std::clamp(m_progress, 0.0, 1.0));
    // At a progress of 0.25 and a height of 40 the picture stands 30 lower, at a quarter of its
    // opacity.
    painter->translate(0, (1 - m_progress) * boundingRect().height());
    painter->drawPixmap(offset, picture);
    painter->restore();
}

// ---- SlideFade ----

namespace SlideFade {

namespace {

void animate(QWidget* target, double from, double to, int ms, std::function<void()> done) {
    auto* effect = new SlideFadeEffect(target);
    effect->setProgress(from);
    // The widget takes ownership and deletes its former effect, so an earlier animation still
    // running finds its guard null and leaves the new effect alone.
    target->setGraphicsEffect(effect);
    auto* animation = new QVariantAnimation(target);
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setDuration(ms);
    animation->setEasingCurve(ViewAnimation::easeInOut());
    QPointer<SlideFadeEffect> guard(effect);
    QObject::connect(animation, &QVariantAnimation::valueChanged, effect, [guard](const QVariant& v) {
        if (guard) guard->setProgress(v.toDouble());
    });
    QObject::connect(animation, &QVariantAnimation::finished, target, [target, guard, done = std::move(done)] {
        // The effect costs a picture per paint: drop it as soon as it is done.
        if (guard && target->graphicsEffect() == guard) target->setGraphicsEffect(nullptr);
        if (done) done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace

void show(QWidget* widget, int ms) {
    const bool wasHidden = widget->isHidden();
    widget->show();
    // No entrance for a widget that was not hidden, nor for one whose parent is hidden, which
    // show() alone does not make visible.
    if (!wasHidden || ms <= 0 || !widget->isVisible()) return;
    animate(widget, 0, 1, ms, {});
}

void hide(QWidget* widget, int ms) {
    // A picture of the block as it stands, without a half-played entrance.
    widget->setGraphicsEffect(nullptr);
    // Picture and place are taken before hide(), after which the layout may close the gap. A
    // widget without a parent has nothing to hold the picture and just disappears.
    const bool onScreen = widget->isVisible() && widget->parentWidget();
    const QPixmap picture = onScreen && ms > 0 ? widget->grab() : QPixmap();
    const QRect geometry = widget->geometry();
    widget->hide();
    if (picture.isNull()) return;
    // The ghost is in no layout and lies over its siblings, so it does not keep the space the
    // widget gave up.
    auto* ghost = new QLabel(widget->parentWidget());
    ghost->setObjectName(QStringLiteral("slideFadeGhost"));
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(picture);
    ghost->setGeometry(geometry);
    ghost->show();
    ghost->raise();
    animate(ghost, 1, 0, ms, [ghost] { ghost->deleteLater(); });
}

}  // namespace SlideFade
