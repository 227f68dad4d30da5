#include "views/cleanup/CleanupRowList.h"

#include "platform/HeapRelease.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QVBoxLayout>

CleanupRowList::CleanupRowList(int spacing, QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    m_layout->setSpacing(spacing);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

CleanupRowList::~CleanupRowList() {
    for (const QPointer<QWidget>& widget : std::as_const(m_retired)) delete widget.data();
}

namespace {

// Rows shown or hidden while their list is on screen each lay out the whole
// list at once, so a list of thousands of rows took seconds to fill: the
// layout waits, and lays the list out once, when the scope ends.
class LayoutOnceAtEnd {
public:
    explicit LayoutOnceAtEnd(QLayout* layout) : m_layout(layout), m_wasEnabled(layout->isEnabled()) {
        m_layout->setEnabled(false);
    }
    ~LayoutOnceAtEnd() {
        m_layout->setEnabled(m_wasEnabled);
        if (!m_wasEnabled) return;
        m_layout->activate();
        // What stands around the list (a floor of rows kept in view) is
        // worked out from the rows as they now are.
        if (QWidget* list = m_layout->parentWidget()) list->updateGeometry();
    }
    LayoutOnceAtEnd(const LayoutOnceAtEnd&) = delete;
    LayoutOnceAtEnd& operator=(const LayoutOnceAtEnd&) = delete;

private:
    QLayout* m_layout;
    bool m_wasEnabled;
};

}  // namespace

void CleanupRowList::setRows(QList<Row> rows) {
    const LayoutOnceAtEnd layOut(m_layout);
    QHash<QString, Slot> old;
    old.reserve(m_slots.size());
    for (Slot& slot : m_slots) old.insert(slot.row.key, std::move(slot));
    QList<Slot> placed;
    placed.reserve(rows.size());
    for (Row& row : rows) {
        Slot slot;
        if (auto kept = old.find(row.key); kept != old.end()) {
            slot.widget = kept->widget;
            slot.current = kept->current && kept->row.look == row.look;
            old.erase(kept);
        }
        slot.row = std::move(row);
        if (slot.current && slot.widget && slot.row.update) slot.row.update(slot.widget);
        placed.push_back(std::move(slot));
    }
    for (const Slot& gone : std::as_const(old)) retire(gone.widget);
    m_slots = std::move(placed);
    placeWidgetsInOrder();
    makeSome(kTurnMs, kFirstRows);
}

void CleanupRowList::clearRows() { setRows({}); }

void CleanupRowList::setSpacing(int spacing) {
    if (m_layout->spacing() != spacing) m_layout->setSpacing(spacing);
}

int CleanupRowList::pendingCount() const {
    int pending = 0;
    for (const Slot& slot : m_slots) pending += slot.current ? 0 : 1;
    return pending;
}

void CleanupRowList::makeAllNow() {
    const LayoutOnceAtEnd layOut(m_layout);
    for (int i = 0; i < m_slots.size(); ++i)
        if (!m_slots[i].current) make(i);
}

// The layout holds the kept widgets in the order of the rows; only a list
// whose order changed is laid out anew.
void CleanupRowList::placeWidgetsInOrder() {
    QList<QWidget*> wanted;
    wanted.reserve(m_slots.size());
    for (const Slot& slot : std::as_const(m_slots))
        if (slot.widget) wanted.push_back(slot.widget);
    bool same = m_layout->count() == wanted.size();
    for (int i = 0; same && i < wanted.size(); ++i) same = m_layout->itemAt(i)->widget() == wanted[i];
    if (same) return;
    while (QLayoutItem* item = m_layout->takeAt(0)) delete item;
    for (QWidget* widget : std::as_const(wanted)) m_layout->addWidget(widget);
}

bool CleanupRowList::inView(const Slot& slot) const {
    return slot.widget && slot.widget->isVisible() && !slot.widget->visibleRegion().isEmpty();
}

void CleanupRowList::makeSome(int budgetMs, int atLeast) {
    const LayoutOnceAtEnd layOut(m_layout);
    QElapsedTimer spent;
    spent.start();
    // What the user looks at first: rows in view that changed.
    for (int i = 0; i < m_slots.size() && spent.elapsed() < budgetMs; ++i)
        if (!m_slots[i].current && inView(m_slots[i])) make(i);
    for (int i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i].current) continue;
        if (i >= atLeast && spent.elapsed() >= budgetMs) break;
        make(i);
    }
    // Old rows go a few at a time too: deleting thousands of widgets at
    // once held the window as long as making them did.
    bool freedAny = false;
    while (!m_retired.isEmpty() && (spent.elapsed() < budgetMs || !freedAny)) {
        delete m_retired.takeLast().data();
        freedAny = true;
    }
    if (freedAny && m_retired.isEmpty()) HeapRelease::giveBack();
    if (pendingCount() > 0 || !m_retired.isEmpty()) scheduleTurn();
}

void CleanupRowList::make(int index) {
    Slot& slot = m_slots[index];
    QWidget* made = slot.row.make();
    if (slot.widget) {
        const int at = m_layout->indexOf(slot.widget.data());
        retire(slot.widget);
        m_layout->insertWidget(at, made);
    } else {
        m_layout->insertWidget(layoutIndexOf(index), made);
    }
    // Shown with the list at once, not at the next turn of the event loop:
    // the list never shows a gap where its row was.
    if (!made->testAttribute(Qt::WA_WState_ExplicitShowHide)) made->show();
    slot.widget = made;
    slot.current = true;
}

void CleanupRowList::retire(QWidget* widget) {
    if (!widget) return;
    m_layout->removeWidget(widget);
    widget->hide();
    m_retired.push_back(widget);
}

int CleanupRowList::layoutIndexOf(int index) const {
    int at = 0;
    for (int i = 0; i < index; ++i) at += m_slots[i].widget ? 1 : 0;
    return at;
}

void CleanupRowList::scheduleTurn() {
    if (m_turnQueued) return;
    m_turnQueued = true;
    QTimer::singleShot(0, this, [this] {
        m_turnQueued = false;
        makeSome(kTurnMs, 0);
    });
}
