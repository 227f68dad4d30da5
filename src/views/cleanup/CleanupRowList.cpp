/*
 * Shows a scrolling column of rows through few widgets: setRows matches new rows to old slots by
 * key, and realize makes, retires and deletes widgets in short turns. What should stand comes from
 * wantedRange, which reads the scroll area that followScrolling found, so that has to run first.
 * Heights stay in the slots after a widget goes, and place and totalHeight use them, or an
 * average, to give each row its room. Scrolling calls realize directly; moving, resizing and
 * showing queue a turn through scheduleTurn.
 */
#include "views/cleanup/CleanupRowList.h"

#include "platform/HeapRelease.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

CleanupRowList::CleanupRowList(int spacing, QWidget* parent) : QWidget(parent), m_spacing(spacing) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// A retired widget may have been deleted elsewhere; its QPointer is then null and delete does
// nothing.
CleanupRowList::~CleanupRowList() {
    for (const QPointer<QWidget>& widget : std::as_const(m_retired)) delete widget.data();
}

// Slots are matched by key, so keys must differ within one list.
void CleanupRowList::setRows(QList<Row> rows) {
    QHash<QString, Slot> old;
    old.reserve(m_slots.size());
    for (Slot& slot : m_slots) old.insert(slot.row.key, std::move(slot));
    QList<Slot> placed;
    placed.reserve(rows.size());
    for (Row& row : rows) {
        Slot slot;
        if (auto kept = old.find(row.key); kept != old.end()) {
            slot = std::move(*kept);
            // A row with a new look keeps its old widget and height and is just marked stale, so
            // it goes on standing until make replaces it.
            slot.current = slot.current && slot.row.look == row.look;
            old.erase(kept);
        }
        slot.row = std::move(row);
        if (slot.current && slot.widget && slot.row.update) slot.row.update(slot.widget);
        placed.push_back(std::move(slot));
    }
    for (const Slot& gone : std::as_const(old)) retire(gone.widget);
    m_slots = std::move(placed);
    followScrolling();
    realize(kTurnMs);
}

void CleanupRowList::setSpacing(int spacing) {
    if (spacing == m_spacing) return;
    m_spacing = spacing;
    place();
}

void CleanupRowList::clearRows() { setRows({}); }

int CleanupRowList::pendingCount() const {
    const std::pair<int, int> range = wantedRange();
    int pending = 0;
    for (int i = 0; i < m_slots.size(); ++i) pending += wanted(i, range) && !m_slots[i].current ? 1 : 0;
    return pending;
}

QAbstractScrollArea* CleanupRowList::scrollingAncestor() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w)) return area;
    return nullptr;
}

// Scrolling brings other rows into view: they are made as it does.
void CleanupRowList::followScrolling() {
    QAbstractScrollArea* area = scrollingAncestor();
    if (area == m_followed) return;
    // The scroll area changes when the list is reparented; the old connection must go, or two
    // scroll bars would drive the list.
    disconnect(m_scrolled);
    m_followed = area;
    if (area) m_scrolled = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { realize(kTurnMs); });
}

std::pair<int, int> CleanupRowList::wantedRange() const {
    const QAbstractScrollArea* area = m_followed.data();
    // Without a visible list in a scroll area nothing counts as in view, and wanted leaves the
    // first kFirstRows.
    if (!area || !isVisible()) return {0, 0};
    const QWidget* viewport = area->viewport();
    // The viewport's top in the list's own coordinates, worked out through the shared window. With
    // top 1000 and a viewport 600 high, from is 400 and to is 2200; unmeasured rows of 36 with
    // spacing 1, starting at 0, then give [10, 60).
    const int top = viewport->mapTo(window(), QPoint(0, 0)).y() - mapTo(window(), QPoint(0, 0)).y();
    const int screen = std::max(1, viewport->height());
    const int from = top - screen;
    const int to = top + 2 * screen;
    int first = -1;
    int last = 0;
    int y = contentsRect().top();
    for (int i = 0; i < m_slots.size(); ++i) {
        const Slot& slot = m_slots[i];
        const int height = slot.height >= 0 ? slot.height : estimatedHeight();
        if (y + height >= from && y <= to) {
            if (first < 0) first = i;
            last = i + 1;
        }
        if (y > to) break;
        y += height + m_spacing;
    }
    return first < 0 ? std::pair<int, int>{0, 0} : std::pair<int, int>{first, last};
}

bool CleanupRowList::wanted(int index, const std::pair<int, int>& range) const {
    return index < kFirstRows || (index >= range.first && index < range.second);
}

void CleanupRowList::realize(int budgetMs) {
    QElapsedTimer spent;
    spent.start();
    // One range serves the whole turn, so making and retiring agree even as heights change.
    const std::pair<int, int> range = wantedRange();
    bool more = false;
    // The rows in view first, then the first rows of the list.
    for (int pass = 0; pass < 2; ++pass) {
        for (int i = 0; i < m_slots.size(); ++i) {
            const bool inView = i >= range.first && i < range.second;
            if ((pass == 0) != inView || !wanted(i, range) || m_slots[i].current) continue;
            // Rows in view are made whatever it takes; the others wait their turn.
            if (!inView && spent.elapsed() >= budgetMs) {
                more = true;
                continue;
            }
            make(i);
        }
    }
    // Rows far out of view give their widgets back.
    for (int i = 0; i < m_slots.size(); ++i)
        if (m_slots[i].widget && !wanted(i, range)) {
            // The height stays in the slot, so the row keeps its room without a widget.
            retire(m_slots[i].widget);
            m_slots[i].widget = nullptr;
            m_slots[i].current = false;
        }
    bool freedAny = false;
    // At least one widget goes per turn even with the budget spent, or turns busy making rows
    // could leave the queue standing.
    while (!m_retired.isEmpty() && (spent.elapsed() < budgetMs || !freedAny)) {
        delete m_retired.takeLast().data();
        freedAny = true;
        ++m_freedSinceGiveBack;
    }
    // A list let go of (the pane started over) gives the heap back; the few
    // rows a scroll leaves behind do not walk the heap each time.
    if (m_retired.isEmpty() && m_freedSinceGiveBack >= kFirstRows) {
        // The count runs on across turns: 30 freed and then 20 more make 50, which passes 48 and
        // starts again from zero.
        m_freedSinceGiveBack = 0;
        HeapRelease::giveBackWhenQuiet();
    }
    place();
    if (more || !m_retired.isEmpty()) scheduleTurn();
}

void CleanupRowList::make(int index) {
    Slot& slot = m_slots[index];
    QWidget* made = slot.row.make();
    retire(slot.widget);
    // Parented before measuring, so that fonts passed down from the list count in the height.
    made->setParent(this);
    slot.widget = made;
    slot.current = true;
    slot.height = -1;
    measure(slot);
    // A provisional position; the place call near the end of realize moves the widget to its own
    // y.
    made->setGeometry(contentsRect().left(), contentsRect().top(), contentsRect().width(), slot.height);
    made->show();
}

void CleanupRowList::retire(QWidget* widget) {
    if (!widget) return;
    widget->hide();
    m_retired.push_back(widget);
}

void CleanupRowList::measure(Slot& slot) {
    QWidget* widget = slot.widget;
    if (!widget) return;
    const int w = std::max(1, contentsRect().width());
    const int height = widget->hasHeightForWidth() ? widget->heightForWidth(w) : widget->sizeHint().height();
    // The upper bound is raised to the minimum if needed, since std::clamp is undefined with
    // crossed bounds. The result is not below 0, so -1 keeps meaning not measured.
    slot.height = std::clamp(height, widget->minimumHeight(), std::max(widget->minimumHeight(), widget->maximumHeight()));
    slot.measuredWidth = w;
}

int CleanupRowList::estimatedHeight() const {
    // A row not made yet takes the room of the rows made, on average.
    qint64 sum = 0;
    int measured = 0;
    for (const Slot& slot : m_slots)
        if (slot.height >= 0 && measured < 64) {
            sum += slot.height;
            ++measured;
        }
    // Heights of 30, 40 and 50 give 40; at most the first 64 measured rows are averaged.
    return measured > 0 ? int(sum / measured) : 36;
}

int CleanupRowList::totalHeight() const {
    if (m_slots.isEmpty()) return 0;
    const int estimate = estimatedHeight();
    qint64 total = 0;
    for (const Slot& slot : m_slots) total += (slot.height >= 0 ? slot.height : estimate) + m_spacing;
    // Three rows of 36 with spacing 4 add up to 120; the spacing after the last row comes off,
    // leaving 116.
    return int(std::min<qint64>(total - m_spacing, QWIDGETSIZE_MAX));
}

// Each made row at its place and at the list's width; the list asks its
// column for the room of all rows when that changed.
void CleanupRowList::place() {
    // Setting a child's geometry can lead back here through layout events; the flag stops the
    // nested call.
    if (m_placing) return;
    m_placing = true;
    const int estimate = estimatedHeight();
    const QRect area = contentsRect();
    const int w = area.width();
    int y = area.top();
    for (Slot& slot : m_slots) {
        if (slot.widget && (slot.measuredWidth != std::max(1, w) || slot.height < 0)) measure(slot);
        const int height = slot.height >= 0 ? slot.height : estimate;
        if (slot.widget) {
            const QRect wantedRect(area.left(), y, w, height);
            if (slot.widget->geometry() != wantedRect) slot.widget->setGeometry(wantedRect);
        }
        y += height + m_spacing;
    }
    m_placing = false;
    const int total = totalHeight();
    if (total != m_lastTotal) {
        // Stored before the signal, so a slot that calls back into place does not emit again for
        // the same total.
        m_lastTotal = total;
        updateGeometry();
        emit heightChanged();
    }
}

QSize CleanupRowList::sizeHint() const {
    int width = 0;
    for (const Slot& slot : m_slots)
        if (slot.widget) width = std::max(width, slot.widget->sizeHint().width());
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), totalHeight() + margins.top() + margins.bottom()};
}

QSize CleanupRowList::minimumSizeHint() const {
    int width = 0;
    for (const Slot& slot : m_slots)
        if (slot.widget) width = std::max(width, slot.widget->minimumSizeHint().width());
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), totalHeight() + margins.top() + margins.bottom()};
}

bool CleanupRowList::event(QEvent* event) {
    // A row's own content changed its height (a list unfolding, a reason
    // longer than before): measured again and the rows below moved.
    if (event->type() == QEvent::LayoutRequest) {
        // Just the width is reset: rows with widgets are measured again, rows without keep their
        // last height.
        for (Slot& slot : m_slots) slot.measuredWidth = -1;
        place();
        return true;
    }
    return QWidget::event(event);
}

void CleanupRowList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    place();
    // Taller or wider, other rows may be in view now.
    scheduleTurn();
}

void CleanupRowList::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    scheduleTurn();
}

void CleanupRowList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The list may have been put into a scroll area since its rows were set.
    followScrolling();
    scheduleTurn();
}

void CleanupRowList::scheduleTurn() {
    if (m_turnQueued) return;
    m_turnQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before realize, which may need to queue the next turn itself.
        m_turnQueued = false;
        realize(kTurnMs);
    });
}
