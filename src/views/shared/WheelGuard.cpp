#include "views/shared/WheelGuard.h"

#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QScrollBar>
#include <QWheelEvent>

void WheelGuard::install() {
    static WheelGuard* guard = nullptr;
    if (guard || !qApp) return;
    guard = new WheelGuard(qApp);
    qApp->installEventFilter(guard);
    // Widgets polished before the filter existed never send it their Polish.
    for (QWidget* widget : QApplication::allWidgets()) refuseWheelFocus(widget);
}

bool WheelGuard::guards(const QWidget* widget) {
    if (!widget) return false;
    // A scroll bar is a slider whose whole purpose is the wheel.
    if (qobject_cast<const QScrollBar*>(widget)) return false;
    return qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QAbstractSlider*>(widget);
}

void WheelGuard::refuseWheelFocus(QWidget* widget) {
    if (!guards(widget)) return;
    // Qt::WheelFocus is Qt::StrongFocus plus the wheel bit: drop that bit only,
    // so a control that takes no focus at all stays that way.
    const int policy = widget->focusPolicy();
    const int withoutWheel = policy & ~(Qt::WheelFocus & ~Qt::StrongFocus);
    if (withoutWheel != policy) widget->setFocusPolicy(Qt::FocusPolicy(withoutWheel));
}

bool WheelGuard::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Polish) {
        refuseWheelFocus(widget);
        return false;
    }
    if (event->type() != QEvent::Wheel) return false;
    // The wheel lands on the control or on a part of it (a spin box's line edit).
    QWidget* control = widget;
    while (control && !guards(control) && !control->isWindow()) control = control->parentWidget();
    if (!guards(control) || control->hasFocus()) return false;
    return passToPane(control, event);
}

bool WheelGuard::passToPane(QWidget* control, QEvent* event) {
    // Hand the turn to the nearest pane that scrolls; without one it is dropped.
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget()) {
        auto* area = qobject_cast<QAbstractScrollArea*>(up);
        if (!area) continue;
        auto* wheel = static_cast<QWheelEvent*>(event);
        const QPointF at = area->viewport()->mapFromGlobal(wheel->globalPosition());
        QWheelEvent forwarded(at, wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(), wheel->buttons(),
                              wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source());
        QCoreApplication::sendEvent(area->viewport(), &forwarded);
        break;
    }
    return true;
}
