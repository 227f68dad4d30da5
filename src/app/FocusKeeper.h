#pragma once

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Keeps the keyboard focus in the window when the control that held it goes:
// hidden with the step or page it stood on, disabled while a copy runs,
// deleted as its list is built anew, or left without focus when a dialog
// over the window closes. The focus goes to the control that now stands at
// the lost one's place in the same pane (or the first after it), else to
// that pane's first control: never nowhere, and never back to the window's
// first control in the header, which would cost the user a round of Tab to
// come back.
//
// The panes are the parts of the window a keyboard user works in; a control
// outside them (the header) is kept to the header. F6 and Shift+F6 move the
// focus from pane to pane, as on the desktop, each to the control it had last
// there.
class FocusKeeper : public QObject {
    Q_OBJECT
public:
    // `cover` is a card shown over the panes at times (it keeps the focus to
    // itself while it stands there).
    FocusKeeper(QWidget* root, QList<QWidget*> panes, QWidget* cover);

    // Called as the focused control is hidden or disabled (Qt then asks the
    // window for the next control): the focus is put in its pane, and true
    // returned; false when the focused control is still where Tab finds it.
    bool keepFocusOfLostControl();
    // Gives the focus to `control` as the keyboard would, once the events in
    // flight have passed (a page that shows it is laid out first).
    static void handTo(QWidget* control);
    // Moves the focus to the next (or previous) pane that shows a control;
    // false when no other does.
    bool cyclePane(bool next);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Where the focus was last in one pane: the pane, the control's place in
    // it, and the control itself while it lives.
    struct Place {
        QPointer<QWidget> pane;
        QPoint at;
        QPointer<QWidget> control;
    };
    void noteFocus(QWidget* now);
    // The window is active and nothing in it holds the focus: the pane last
    // worked in takes it. Run a turn later, so a control that takes the
    // focus on its own first is left alone.
    void refocusSoon();
    // Puts the focus in the pane worked in last that still shows a control
    // (a card over the window gone, the pane under it); false when none.
    // A control still there, only cleared of the focus, gets it back only
    // `evenIfStillThere`.
    bool refocus(bool evenIfStillThere);
    static bool refocusIn(const Place& place);
    QWidget* paneOf(const QWidget* widget) const;

    QWidget* m_root;
    QPointer<QWidget> m_cover;
    QList<QPointer<QWidget>> m_panes;
    // The last place in each pane, the latest first.
    QList<Place> m_places;
    bool m_refocusPending = false;
};
