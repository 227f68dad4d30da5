#include "views/shared/KeyboardRows.h"

#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

KeyboardRows::KeyboardRows(QObject* parent, Rows rows, RowAction toggle, RowAction activate)
    : QObject(parent), m_rows(std::move(rows)), m_toggle(std::move(toggle)), m_activate(std::move(activate)) {}

QWidget* KeyboardRows::current() const { return m_current; }

void KeyboardRows::refresh() {
    const QList<QWidget*> rows = m_rows();
    makeCurrent(rows.contains(m_current) ? m_current.data() : rows.value(0), rows);
}

void KeyboardRows::makeCurrent(QWidget* row, const QList<QWidget*>& rows) {
    m_current = row;
    for (QWidget* each : rows) {
        // A second install of the same filter replaces the first.
        each->installEventFilter(this);
        // The others still take a click's focus, and that click makes them current.
        each->setFocusPolicy(each == row ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool KeyboardRows::handleKey(QWidget* row, int key) {
    const QList<QWidget*> rows = m_rows();
    const qsizetype at = rows.indexOf(row);
    if (at < 0) return false;
    qsizetype target = -1;
    switch (key) {
    case Qt::Key_Up: target = at - 1; break;
    case Qt::Key_Down: target = at + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = rows.size() - 1; break;
    case Qt::Key_Space:
        if (m_toggle) m_toggle(row);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!m_activate) return false;
        m_activate(row);
        return true;
    default: return false;
    }
    // At either end the current row stays; the key is still the list's.
    if (target < 0 || target >= rows.size()) return true;
    QWidget* next = rows.at(target);
    makeCurrent(next, rows);
    next->setFocus(Qt::OtherFocusReason);
    for (QWidget* up = next->parentWidget(); up && !up->isWindow(); up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up)) area->ensureWidgetVisible(next, 8, 8);
    return true;
}

bool KeyboardRows::eventFilter(QObject* watched, QEvent* event) {
    if (!watched->isWidgetType()) return false;
    auto* row = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn) {
        if (row != m_current) makeCurrent(row, m_rows());
        return false;
    }
    // Keys the row's own controls pass up (an arrow in its text field) are theirs.
    if (event->type() != QEvent::KeyPress || !row->hasFocus()) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier) return false;
    return handleKey(row, key->key());
}
