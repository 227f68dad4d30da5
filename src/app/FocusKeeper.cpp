#include "app/FocusKeeper.h"

#include "views/shared/TabWalk.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace {

// Whether `a` comes before `b` as the eye reads a pane: by row, then by column.
bool readsBefore(const QPoint& a, const QPoint& b) { return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x()); }

void focusAsByKeys(QWidget* control) {
    control->setFocus(Qt::TabFocusReason);
    // A pane that scrolls brings it into view, the innermost first.
    for (QWidget* up = control->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(control, 8, 8);
}

}  // namespace

FocusKeeper::FocusKeeper(QWidget* root, QList<QWidget*> panes, QWidget* cover)
    : QObject(root), m_root(root), m_cover(cover) {
    for (QWidget* pane : panes) m_panes.append(pane);
    if (cover) m_panes.append(cover);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now) {
            noteFocus(now);
            return;
        }
        // The control lost the focus to nothing: deleted, or cleared by the
        // code that hid it. A control that is still there and was only
        // cleared keeps it lost (the user, or a test, asked for that).
        refocusSoon();
    });
    // A dialog over the window closed and the window came back without a
    // control to give the focus to.
    root->installEventFilter(this);
    // F6 reaches the window whatever holds the focus, nothing included.
    qApp->installEventFilter(this);
}

bool FocusKeeper::eventFilter(QObject* watched, QEvent* event) {
    // Before the toolkit gives the window's focus back: without a control of
    // its own to return to it would take the first one of the header.
    if (watched == m_root && event->type() == QEvent::WindowActivate) refocus(true);
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* target = static_cast<QWidget*>(watched);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F6 && (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) &&
            target->window() == m_root->window()) {
            cyclePane(modifiers == Qt::NoModifier);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

bool FocusKeeper::cyclePane(bool next) {
    QWidget* focused = m_root->window()->focusWidget();
    QWidget* from = focused ? paneOf(focused) : nullptr;
    if (!from && !m_places.isEmpty()) from = m_places.first().pane;
    QList<QWidget*> panes;
    for (const QPointer<QWidget>& pane : std::as_const(m_panes))
        if (pane && !TabWalk::reachable(pane).isEmpty()) panes.append(pane);
    // A card standing over the window keeps the keys to itself.
    if (m_cover && m_cover->isVisible()) return false;
    if (panes.isEmpty()) return false;
    const qsizetype at = panes.indexOf(from);
    const qsizetype count = panes.size();
    if (at >= 0 && count == 1) return false;
    QWidget* target = at < 0 ? panes.at(next ? 0 : count - 1) : panes.at((at + (next ? 1 : count - 1)) % count);
    for (const Place& place : std::as_const(m_places)) {
        if (place.pane == target && place.control && TabWalk::takesTab(place.control) &&
            target->isAncestorOf(place.control)) {
            focusAsByKeys(place.control);
            return true;
        }
    }
    return TabWalk::enter(target);
}

void FocusKeeper::handTo(QWidget* control) {
    QPointer<QWidget> target(control);
    QTimer::singleShot(0, control, [target] {
        if (target && TabWalk::takesTab(target) && target->window()->isActiveWindow()) focusAsByKeys(target);
    });
}

QWidget* FocusKeeper::paneOf(const QWidget* widget) const {
    for (const QWidget* w = widget; w && w != m_root; w = w->parentWidget())
        for (const QPointer<QWidget>& pane : m_panes)
            if (pane == w) return pane;
    return nullptr;
}

void FocusKeeper::noteFocus(QWidget* now) {
    if (!m_root->isAncestorOf(now)) return;
    QWidget* pane = paneOf(now);
    if (!pane) return;
    m_places.removeIf([pane](const Place& place) { return !place.pane || place.pane == pane; });
    m_places.prepend(Place{pane, now->mapTo(pane, QPoint(0, 0)), now});
}

bool FocusKeeper::keepFocusOfLostControl() {
    QWidget* focused = m_root->window()->focusWidget();
    if (!focused || !m_root->isAncestorOf(focused)) return false;
    // Tab pressed on a control that is there: the walk's to take.
    if (focused->isVisible() && focused->isEnabled()) return false;
    // The control is on its way out: where it stood is where it was last
    // noted, not where a hidden page leaves it now.
    if (m_places.isEmpty() || m_places.first().control != focused) noteFocus(focused);
    return refocus(true);
}

void FocusKeeper::refocusSoon() {
    if (m_refocusPending) return;
    m_refocusPending = true;
    QTimer::singleShot(0, this, [this] {
        m_refocusPending = false;
        if (m_root->window()->isActiveWindow()) refocus(false);
    });
}

bool FocusKeeper::refocus(bool evenIfStillThere) {
    QWidget* window = m_root->window();
    QWidget* focused = window->focusWidget();
    // A control that is there holds the focus: nothing was lost. A scroll
    // area's frame is no control (Tab never stops there, see TabWalk): the
    // toolkit hands it the focus when a page goes, and the window coming back
    // gives it to a control.
    const bool frame = qobject_cast<const QScrollArea*>(focused) != nullptr;
    if (focused && focused != window && focused->isVisible() && focused->isEnabled() && !frame) return false;
    if (m_places.isEmpty()) return false;
    // Taking the focus notes the new place: the walk goes over a copy.
    const QList<Place> places = m_places;
    const Place& last = places.first();
    if (!evenIfStillThere && !focused && last.control && TabWalk::takesTab(last.control)) return false;
    for (const Place& place : places)
        if (refocusIn(place)) return true;
    return false;
}

bool FocusKeeper::refocusIn(const Place& place) {
    if (!place.pane) return false;
    if (place.control && TabWalk::takesTab(place.control)) {
        focusAsByKeys(place.control);
        return true;
    }
    const QList<QWidget*> controls = TabWalk::reachable(place.pane);
    if (controls.isEmpty()) return false;
    // The control went with its page (a step of the pane gave way to the
    // next): the new page is read from its start.
    const bool pageWent = place.control && !place.control->isHidden() && !place.control->isVisible();
    QWidget* target = controls.first();
    if (!pageWent) {
        // A row built anew, or a control disabled: what stands in its place
        // now, else the last one before it.
        target = controls.last();
        for (QWidget* control : controls) {
            if (!readsBefore(control->mapTo(place.pane, QPoint(0, 0)), place.at)) {
                target = control;
                break;
            }
        }
    }
    focusAsByKeys(target);
    return true;
}
