#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

// The ring drawn round whichever control holds the keyboard focus, in every
// pane, sheet and card of the application: one filter on the application,
// one ring per window, drawn above the window's content so neither a style
// sheet nor a control that paints itself can hide it. It follows the control
// as the pane scrolls or lays out anew, and keeps inside the pane that clips
// the control.
//
// As the desktop does, the ring shows while the user works with the keys and
// goes at the next click: a control clicked with the mouse needs no ring to
// be found.
class FocusRing : public QObject {
    Q_OBJECT
public:
    // Installs the ring on the application once; later calls do nothing.
    static void install();

    // The ring of `control` goes round `frame` (an ancestor drawn as the
    // control, as a search bar round its field).
    static void drawAround(QWidget* control, QWidget* frame);
    // `widget` takes the focus only to hear its keys (a card over the
    // window): no ring goes round it.
    static void leaveUnringed(QWidget* widget);

    // The control the ring is drawn for now; none while it is hidden.
    static QWidget* ringedControl();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void follow(QWidget* focused);
    void place();
    // The frame shown for `control` (the control itself unless it names one).
    static QWidget* frameOf(QWidget* control);

    QPointer<QWidget> m_control;
    QPointer<QWidget> m_ring;
    bool m_keyboardInUse = false;
    bool m_placePending = false;
};
