#pragma once

#include <QList>

class QWidget;

// The order Tab takes through a window: its controls as the panes lay them
// out, top to bottom and, within a row, left to right. It is worked out from
// the layouts at each press, so rows a pane makes later (cards mounted,
// history rebuilt, cleanup rows made as they scroll into view) fall in their
// place, not at the end of the chain Qt keeps in the order widgets were made.
namespace TabWalk {

// The controls below `root` that Tab reaches now, in order. A scroll area is
// passed through (its content is what the user tabs to); a widget that hands
// its focus to another is left to that one.
QList<QWidget*> reachable(QWidget* root);

// Moves the focus from the focused control to the next (or previous) one
// below `root`, wrapping at the ends; false when none takes it.
bool step(QWidget* root, bool next);

// Puts the focus on the first control below `within` that Tab reaches, as
// Tab would, and brings it into view: a pane's new step or page is read from
// its start. False when `within` shows none.
bool enter(QWidget* within);

// Whether Tab may stop on `widget` (visible, enabled, taking Tab focus).
bool takesTab(const QWidget* widget);

}  // namespace TabWalk
