#include "views/shared/TabWalk.h"

#include <QApplication>
#include <QLayout>
#include <QScrollArea>
#include <QSet>
#include <QSplitter>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace {

// The child widgets of `widget` in the order its layout places them: a
// pane's rows are inserted into their layout where they belong, whatever the
// order they were made in. Children the layout does not hold follow in the
// order they were made.
void addLayoutWidgets(QLayout* layout, QList<QWidget*>& out) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (!item) continue;
        if (QWidget* w = item->widget())
            out.append(w);
        else if (QLayout* inner = item->layout())
            addLayoutWidgets(inner, out);
    }
}

QList<QWidget*> childrenInOrder(QWidget* widget) {
    QList<QWidget*> ordered;
    if (auto* splitter = qobject_cast<QSplitter*>(widget)) {
        for (int i = 0; i < splitter->count(); ++i) ordered.append(splitter->widget(i));
    } else if (QLayout* layout = widget->layout()) {
        addLayoutWidgets(layout, ordered);
    }
    // Children no layout holds (a list that places its rows itself) follow
    // in the order they stand on screen.
    const QSet<QWidget*> placed(ordered.cbegin(), ordered.cend());
    QList<QWidget*> free;
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !placed.contains(w)) free.append(w);
    }
    std::stable_sort(free.begin(), free.end(), [](const QWidget* a, const QWidget* b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    return ordered + free;
}

void collect(QWidget* widget, QList<QWidget*>& out) {
    for (QWidget* child : childrenInOrder(widget)) {
        if (child->isWindow() || !child->isVisible()) continue;
        if (TabWalk::takesTab(child)) out.append(child);
        collect(child, out);
    }
}

// Focuses `control` and has each pane that scrolls below `root` bring it
// into view, the innermost first.
void focusInView(QWidget* control, QWidget* root, Qt::FocusReason reason) {
    control->setFocus(reason);
    for (QWidget* up = control->parentWidget(); up && up != root; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(control, 8, 8);
}

}  // namespace

namespace TabWalk {

bool takesTab(const QWidget* widget) {
    if (!widget || !widget->isVisible() || !widget->isEnabled()) return false;
    if ((widget->focusPolicy() & Qt::TabFocus) != Qt::TabFocus) return false;
    // The proxy is reached in its own place.
    if (widget->focusProxy()) return false;
    // A plain scroll area is a frame around controls, not one itself (item
    // views and text fields are scroll areas of another kind, and stay).
    return !qobject_cast<const QScrollArea*>(widget);
}

QList<QWidget*> reachable(QWidget* root) {
    QList<QWidget*> out;
    if (root) collect(root, out);
    return out;
}

bool step(QWidget* root, bool next) {
    const QList<QWidget*> controls = reachable(root);
    if (controls.isEmpty()) return false;
    // The focused control, or the one it stands in for (a spin box's field).
    QWidget* focused = QApplication::focusWidget();
    qsizetype at = -1;
    for (QWidget* w = focused; w && w != root && at < 0; w = w->parentWidget()) at = controls.indexOf(w);
    qsizetype target;
    if (at < 0)
        target = next ? 0 : controls.size() - 1;
    else
        target = (at + (next ? 1 : controls.size() - 1)) % controls.size();
    focusInView(controls.at(target), root, next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

bool enter(QWidget* within) {
    const QList<QWidget*> controls = reachable(within);
    if (controls.isEmpty()) return false;
    focusInView(controls.first(), within->window(), Qt::TabFocusReason);
    return true;
}

}  // namespace TabWalk
