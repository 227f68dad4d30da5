#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

// A pane's list of rows worked by keys as the desktop's lists are: the list
// is one stop of Tab (the row that was current last), Up and Down (Home,
// End) move the current row and bring it into view, Space acts on that row
// alone (ticks or unticks it) and Return does what a click on it does. The
// rows are asked for at each use, so a pane may remake them as it likes; it
// calls refresh() once they are in place. A pane that remakes its rows whole
// names each row (`identify`) and calls holdFocus() first: the row standing
// for the one that had the focus takes it back.
class KeyboardRows : public QObject {
    Q_OBJECT
public:
    using Rows = std::function<QList<QWidget*>()>;
    using RowAction = std::function<void(QWidget* row)>;
    using Identify = std::function<QString(QWidget* row)>;

    KeyboardRows(QObject* parent, Rows rows, RowAction toggle, RowAction activate = {}, Identify identify = {});

    // Hands the Tab stop to the current row (the first when the current one
    // left) and takes it from the others; after holdFocus(), gives the focus
    // back to the row that stands for the one that had it.
    void refresh();
    // The rows are about to be remade: if one of them has the focus, the
    // focus waits on `holder` (a widget that stays) until refresh().
    void holdFocus(QWidget* holder);
    // The row Tab stops on; none while the list is empty.
    QWidget* current() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void makeCurrent(QWidget* row, const QList<QWidget*>& rows);
    bool handleKey(QWidget* row, int key);

    Rows m_rows;
    RowAction m_toggle;
    RowAction m_activate;
    Identify m_identify;
    QPointer<QWidget> m_current;
    QString m_currentKey;
    bool m_focusHeld = false;
};
