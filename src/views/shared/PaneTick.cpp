/*
 * Gives marked buttons an accessible interface of their own. mark() sets a property on the box and
 * installs a factory; when Qt asks for a box's interface, the factory looks for that property.
 * Mark a box before its interface is first asked for, as Qt caches the one it gets.
 */
#include "views/shared/PaneTick.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>

namespace {

constexpr char kProperty[] = "paneOwnedTick";

class PaneTickAccessible : public QAccessibleWidget {
public:
    explicit PaneTickAccessible(QAbstractButton* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = box()->isChecked();
        return state;
    }
    QStringList actionNames() const override {
        return QStringList{toggleAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action != toggleAction() && action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        if (box()->isEnabled()) box()->click();
    }

private:
    QAbstractButton* box() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    auto* box = qobject_cast<QAbstractButton*>(object);
    // Null for an unmarked button leaves it to Qt's other factories.
    if (!box || !box->property(kProperty).toBool()) return nullptr;
    return new PaneTickAccessible(box);
}

}  // namespace

namespace PaneTick {

void mark(QAbstractButton* box) {
    // The initialiser runs once, so marking many boxes installs one factory.
    static const bool installed = [] {
        QAccessible::installFactory(&makeInterface);
        return true;
    }();
    (void)installed;
    box->setProperty(kProperty, true);
}

}  // namespace PaneTick
