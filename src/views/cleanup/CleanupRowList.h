#pragma once

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;

// A column of rows whose cost follows what is on screen and what changed,
// not how many rows there are. Each refresh hands over every row as it
// should be; only the rows near the part of the list in view (and the first
// few, so a short list is whole at once) exist as widgets, the others stand
// as the room they take. A row whose look is the one it was made with is
// kept as it stands (brought up to date in place where it can be, a tick
// for instance), a row whose look changed is made anew, a row no longer
// listed goes. Scrolling makes the rows coming into view; those far out of
// view go, a few at a time.
class CleanupRowList : public QWidget {
    Q_OBJECT
public:
    struct Row {
        // Who the row stands for: the same from one refresh to the next.
        QString key;
        // Everything the row shows but what `update` sets: another look
        // makes the row anew.
        QString look;
        std::function<QWidget*()> make;
        // Brings a kept row's widget up to date in place; cheap, so run on
        // every kept row at every refresh. Optional.
        std::function<void(QWidget*)> update;
    };

    explicit CleanupRowList(int spacing, QWidget* parent = nullptr);
    ~CleanupRowList() override;

    void setRows(QList<Row> rows);
    void setSpacing(int spacing);
    // Lets go of every row (their widgets go in turns, and the heap with them).
    void clearRows();
    // Rows that should stand as widgets now but do not yet.
    int pendingCount() const;
    int rowCount() const { return int(m_slots.size()); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The room all rows take changed (rows made and measured, added or gone).
    void heightChanged();

public:
    // The rows made whatever is in view: a short list shows whole at once.
    static constexpr int kFirstRows = 48;
    // What one turn of making or deleting rows may take.
    static constexpr int kTurnMs = 12;

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Slot {
        Row row;
        QPointer<QWidget> widget;
        // The widget shows `row.look`.
        bool current = false;
        // The row's height at `measuredWidth`, or -1 before it was made.
        int height = -1;
        int measuredWidth = -1;
    };

    // Makes the rows that should stand and are not current, for up to
    // `budgetMs` (the first rows and those in view whatever it takes),
    // lets go of those far out of view, and places every widget.
    void realize(int budgetMs);
    void make(int index);
    void retire(QWidget* widget);
    void measure(Slot& slot);
    // The rows [first, last) to stand as widgets: those in view and a screen
    // either side.
    std::pair<int, int> wantedRange() const;
    bool wanted(int index, const std::pair<int, int>& range) const;
    void place();
    int estimatedHeight() const;
    int totalHeight() const;
    void scheduleTurn();
    void followScrolling();
    QAbstractScrollArea* scrollingAncestor() const;

    QList<Slot> m_slots;
    int m_spacing;
    // Widgets of rows that changed, went or left the view, deleted in turns.
    QList<QPointer<QWidget>> m_retired;
    int m_freedSinceGiveBack = 0;
    bool m_turnQueued = false;
    bool m_placing = false;
    int m_lastTotal = -1;
    QPointer<QAbstractScrollArea> m_followed;
    QMetaObject::Connection m_scrolled;
};
