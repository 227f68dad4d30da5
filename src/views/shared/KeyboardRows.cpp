#include "views/shared/KeyboardRows.h"

#include "views/shared/ReturnPressesButtons.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QScrollArea>
#include <QWidget>

#include <utility>

KeyboardRows::KeyboardRows(QObject* parent, Rows rows, RowAction toggle, RowAction activate, Identify identify)
    : QObject(parent),
      m_rows(std::move(rows)),
      m_toggle(std::move(toggle)),
      m_activate(std::move(activate)),
      m_identify(std::move(identify)) {}

QWidget* KeyboardRows::current() const { return m_current; }

void KeyboardRows::refresh() {
    const QList<QWidget*> rows = m_rows();
    QWidget* current = rows.contains(m_current) ? m_current.data() : nullptr;
    if (!current && m_identify && !m_currentKey.isEmpty()) {
        for (QWidget* row : rows)
            if (m_identify(row) == m_currentKey) current = row;
    }
    makeCurrent(current ? current : rows.value(0), rows);
    if (!std::exchange(m_focusHeld, false) || !m_current) return;
    // A row just laid out shows on the next turn of the event loop; this one
    // shows now, as it would then, so it can take the focus.
    if (m_current->isHidden() && !m_current->testAttribute(Qt::WA_WState_ExplicitShowHide)) m_current->show();
    m_current->setFocus(Qt::OtherFocusReason);
}

void KeyboardRows::holdFocus(QWidget* holder) {
    QWidget* focused = QApplication::focusWidget();
    for (QWidget* row : m_rows()) {
        if (row != focused) continue;
        m_focusHeld = true;
        makeCurrent(row, {});
        holder->setFocus(Qt::OtherFocusReason);
        return;
    }
}

void KeyboardRows::makeCurrent(QWidget* row, const QList<QWidget*>& rows) {
    m_current = row;
    if (row && m_identify) m_currentKey = m_identify(row);
    for (QWidget* each : rows) {
        // A second install of the same filter replaces the first.
        each->installEventFilter(this);
        ReturnPressesButtons::leaveToItself(each);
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
