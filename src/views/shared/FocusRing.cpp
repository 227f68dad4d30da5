/*
 * Keeps one ring widget round the control that has the focus, as long as the keyboard is in use.
 * Focus changes reach place() through follow(); key presses, clicks and layout events reach it
 * through the application's event filter. place() decides everything anew each time: whether a
 * ring is wanted, which window it belongs to and how much of it shows. Both widgets are held by
 * QPointer, so one that is destroyed reads as null.
 */
#include "views/shared/FocusRing.h"

#include "views/shared/Palette.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace {

constexpr char kFrameProperty[] = "focusRingFrame";
constexpr char kUnringedProperty[] = "focusRingOff";
// The ring lies this far outside the control, so it covers none of it.
constexpr int kOutside = 3;
constexpr double kRadius = 5;

// The ring itself: a window's topmost child that paints two rounded lines and
// lets every click through to what lies below.
class RingFrame : public QWidget {
public:
    explicit RingFrame(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(Qt::NoBrush);
        const QRectF outer = QRectF(rect()).adjusted(1, 1, -1, -1);
        painter.setPen(QPen(Palette::focusRing(), 2));
        painter.drawRoundedRect(outer, kRadius, kRadius);
        painter.setPen(QPen(Palette::focusRingInner(), 1));
        painter.drawRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), kRadius - 1.5, kRadius - 1.5);
    }
};

FocusRing* instance = nullptr;

bool movesTheRing(QEvent::Type type) {
    switch (type) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
    case QEvent::ParentChange: return true;
    default: return false;
    }
}

}  // namespace

void FocusRing::install() {
    // Without an application nothing is installed, and a later call can still do it.
    if (instance || !qApp) return;
    instance = new FocusRing(qApp);
    qApp->installEventFilter(instance);
    connect(qApp, &QApplication::focusChanged, instance, [](QWidget*, QWidget* now) { instance->follow(now); });
    // A widget focused before the connection was made sends no signal, so it is picked up here.
    instance->follow(QApplication::focusWidget());
}

void FocusRing::drawAround(QWidget* control, QWidget* frame) {
    control->setProperty(kFrameProperty, QVariant::fromValue(static_cast<QObject*>(frame)));
}

void FocusRing::leaveUnringed(QWidget* widget) { widget->setProperty(kUnringedProperty, true); }

QWidget* FocusRing::ringedControl() {
    if (!instance || !instance->m_ring || instance->m_ring->isHidden()) return nullptr;
    return instance->m_control;
}

QWidget* FocusRing::frameOf(QWidget* control) {
    auto* frame = qobject_cast<QWidget*>(control->property(kFrameProperty).value<QObject*>());
    return frame && frame->isAncestorOf(control) ? frame : control;
}

void FocusRing::follow(QWidget* focused) {
    m_control = focused;
    place();
}

void FocusRing::place() {
    // Cleared first, so that a move from here on can queue another pass.
    m_placePending = false;
    QWidget* control = m_control;
    const bool wanted = control && m_keyboardInUse && !control->isWindow() && control->isVisible() &&
                        !control->property(kUnringedProperty).toBool();
    if (!wanted) {
        if (m_ring) m_ring->hide();
        return;
    }
    QWidget* window = control->window();
    if (!m_ring) m_ring = new RingFrame(window);
    // setParent() hides the ring when it changes windows; show() below brings it back.
    if (m_ring->parentWidget() != window) m_ring->setParent(window);
    // Round the frame, cut to what the panes around it show of it: a row
    // half scrolled away has its ring along the pane's edge.
    QWidget* frame = frameOf(control);
    // A frame of 100 by 20 at (50, 40) gets a ring of 106 by 26 at (47, 37).
    QRect ring = QRect(frame->mapTo(window, QPoint(0, 0)), frame->size()).adjusted(-kOutside, -kOutside, kOutside, kOutside);
    for (QWidget* up = frame->parentWidget(); up && up != window; up = up->parentWidget())
        ring &= QRect(up->mapTo(window, QPoint(0, 0)), up->size());
    ring &= window->rect();
    // A control scrolled just out of its pane can leave a thin strip of its margin inside;
    // anything 6 pixels or less across is not worth a ring.
    if (ring.width() <= 2 * kOutside || ring.height() <= 2 * kOutside) {
        m_ring->hide();
        return;
    }
    m_ring->setGeometry(ring);
    m_ring->raise();
    m_ring->show();
    m_ring->update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // A key taken by a shortcut may arrive as ShortcutOverride alone, with no KeyPress after it,
    // so both count as keyboard use.
    if (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) {
        if (!m_keyboardInUse) {
            m_keyboardInUse = true;
            place();
        }
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (m_keyboardInUse) {
            m_keyboardInUse = false;
            place();
        }
    } else if (movesTheRing(type) && m_control && watched != m_ring && watched->isWidgetType()) {
        // The control or a pane round it moved (a scroll, a row that opened
        // above it): the ring follows once the layout has settled.
        auto* widget = static_cast<QWidget*>(watched);
        // One layout pass can move many ancestors; the flag folds their events into a single
        // queued place().
        if (!m_placePending && (widget == m_control || widget->isAncestorOf(m_control))) {
            m_placePending = true;
            QMetaObject::invokeMethod(this, &FocusRing::place, Qt::QueuedConnection);
        }
    }
    // The filter only listens: the base class returns false, so the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}
