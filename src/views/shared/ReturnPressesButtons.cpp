/*
 * Swallows a plain Return or Enter that reaches a focused button and sends the button a Space
 * event of the same kind instead. Press and release are translated one by one, so the button gets
 * the whole pair. The replacement passes through this same filter, which lets it by because its
 * key is Space.
 */
#include "views/shared/ReturnPressesButtons.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

namespace {

constexpr const char* kOwnReturnProperty = "handlesReturnItself";

class ReturnFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
        // The keypad's Enter carries KeypadModifier and still counts; Ctrl+Return, Shift+Return
        // and the like go on untouched.
        if (key->modifiers() & ~Qt::KeypadModifier) return false;
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !pressesLikeSpace(button)) return false;
        // The button hears Space, pressed and released: it looks pressed,
        // and acts on the release, exactly as Space would make it.
        QKeyEvent space(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), key->isAutoRepeat());
        QCoreApplication::sendEvent(button, &space);
        return true;
    }

private:
    static bool pressesLikeSpace(const QAbstractButton* button) {
        if (!button->hasFocus() || !button->isEnabled() || button->property(kOwnReturnProperty).toBool()) return false;
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) return false;
        // A dialog's push buttons answer Return themselves.
        if (auto* push = qobject_cast<const QPushButton*>(button); push && (push->autoDefault() || push->isDefault()))
            return false;
        return true;
    }
};

QPointer<ReturnFilter> instance;

}  // namespace

namespace ReturnPressesButtons {

void install() {
    // The pointer clears itself when the application deletes its child filter, so a later
    // QApplication can get a filter of its own.
    if (instance || !qApp) return;
    instance = new ReturnFilter(qApp);
    qApp->installEventFilter(instance);
}

void leaveToItself(QWidget* widget) { widget->setProperty(kOwnReturnProperty, true); }

}  // namespace ReturnPressesButtons
