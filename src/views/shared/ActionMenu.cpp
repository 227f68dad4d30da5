/*
 * Colours marked menu entries by changing the style option that QMenu fills for them. The mark is
 * a dynamic property of the action itself, so it holds in whichever ActionMenu shows that action.
 */
#include "views/shared/ActionMenu.h"
#include "views/shared/Palette.h"

#include <QAction>

namespace {
const char* const kDestructive = "redorozDestructive";
}

ActionMenu::ActionMenu(QWidget* parent) : QMenu(parent) {}

void ActionMenu::markDestructive(QAction* action) { action->setProperty(kDestructive, true); }

// A null action, or one never marked, gives false.
bool ActionMenu::isDestructive(const QAction* action) { return action && action->property(kDestructive).toBool(); }

QColor ActionMenu::destructiveColor() { return Palette::red(); }

QStyleOptionMenuItem ActionMenu::styleOptionFor(const QAction* action) const {
    QStyleOptionMenuItem option;
    initStyleOption(&option, action);
    return option;
}

void ActionMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    // The base call comes first because it fills the palette that is changed below.
    QMenu::initStyleOption(option, action);
    // A disabled entry keeps its usual colours, so it still looks disabled.
    if (!isDestructive(action) || !action->isEnabled()) return;
    // Styles differ in which role they take the entry's text from; the
    // highlighted entry keeps its highlight colours so it stays readable.
    const QColor red = destructiveColor();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        option->palette.setColor(QPalette::Active, role, red);
        option->palette.setColor(QPalette::Inactive, role, red);
    }
}
