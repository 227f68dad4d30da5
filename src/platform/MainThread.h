#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <utility>

// The GUI thread plays the part of the main actor: workers post every change
// of shared state to it.
namespace MainThread {

inline bool isCurrent() {
    return QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
}

// Runs `fn` on the GUI thread and returns once it has run. Runs it directly
// when already there. Must not be called from a worker while the GUI thread
// waits for that worker.
template <typename Fn>
void run(Fn&& fn) {
    if (isCurrent() || !QCoreApplication::instance()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Fn>(fn), Qt::BlockingQueuedConnection);
}

// Queues `fn` on the GUI thread without waiting. Posts from one thread keep their order.
template <typename Fn>
void post(Fn&& fn) {
    if (!QCoreApplication::instance()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Fn>(fn), Qt::QueuedConnection);
}

}  // namespace MainThread
