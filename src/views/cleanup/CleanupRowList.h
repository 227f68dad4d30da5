#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVBoxLayout;

// A column of rows whose cost follows what changed, not how many rows there
// are. Each refresh hands over every row as it should be: a row whose look
// is the one it was made with is kept as it stands (brought up to date in
// place where it can be, a tick for instance), a row whose look changed is
// made anew, and a row no longer listed goes. What has to be made is made in
// turns of a few milliseconds, the rows in view first, so a card of
// thousands of folders never holds the window while its rows come; until
// its turn, a row that changed keeps its old widget in place.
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
    // Rows listed but not yet made as they now are.
    int pendingCount() const;
    // Makes every pending row now (a picture of the whole list).
    void makeAllNow();

    // What one turn of making rows may take; the first turn also makes at
    // least the first rows, so a short list shows whole at once.
    static constexpr int kTurnMs = 12;
    static constexpr int kFirstRows = 48;

private:
    struct Slot {
        Row row;
        QPointer<QWidget> widget;
        // The widget shows `row.look`; otherwise it is an old one, or none.
        bool current = false;
    };

    // Makes pending rows for up to `budgetMs`, those in view first.
    void makeSome(int budgetMs, int atLeast);
    void make(int index);
    void retire(QWidget* widget);
    void placeWidgetsInOrder();
    void scheduleTurn();
    int layoutIndexOf(int index) const;
    bool inView(const Slot& slot) const;

    QVBoxLayout* m_layout;
    QList<Slot> m_slots;
    // Widgets of rows that changed or went, deleted in turns.
    QList<QPointer<QWidget>> m_retired;
    bool m_turnQueued = false;
};
