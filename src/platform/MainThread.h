#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <utility>

// The GUI thread plays the part of the main actor: workers post every change
// of shared state to it.
//
// A worker may be let go of: it waited in a call that did not return (a
// destination that stopped answering), and its owner ended its work without
// it. Such a worker holds a flag, raised when it is let go, which the threads
// it starts take over (see inheriting). From then on nothing it asks of the
// GUI thread is done, not even what it asked just before, and the worker
// itself waits where it asked until the process ends: it touches neither the
// state it would have changed nor anything freed since, and goes on with none
// of its work.
namespace MainThread {

using LetGoFlag = std::shared_ptr<const std::atomic<bool>>;

namespace detail {
inline thread_local LetGoFlag t_letGo;
inline bool raised(const LetGoFlag& flag) { return flag && flag->load(); }
// The let-go worker's end: it waits here, doing nothing, until the process ends.
[[noreturn]] inline void stayHere() {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
}
}  // namespace detail

// This thread's flag (none for threads nobody can let go of).
inline const LetGoFlag& letGoFlag() { return detail::t_letGo; }
// Gives this thread `flag`: once it is raised, this thread is let go.
inline void adoptLetGo(LetGoFlag flag) { detail::t_letGo = std::move(flag); }
inline bool isLetGo() { return detail::raised(detail::t_letGo); }

// `fn` for a thread the calling thread starts: the new thread is let go of
// with its starter.
template <typename Fn>
auto inheriting(Fn&& fn) {
    return [flag = letGoFlag(), fn = std::forward<Fn>(fn)]() mutable {
        adoptLetGo(flag);
        fn();
    };
}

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
    const LetGoFlag flag = detail::t_letGo;
    if (detail::raised(flag)) detail::stayHere();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&flag, &fn] {
            if (!detail::raised(flag)) fn();
        },
        Qt::BlockingQueuedConnection);
    if (detail::raised(flag)) detail::stayHere();
}

// Queues `fn` on the GUI thread without waiting. Posts from one thread keep their order.
template <typename Fn>
void post(Fn&& fn) {
    if (!QCoreApplication::instance()) {
        fn();
        return;
    }
    const LetGoFlag flag = detail::t_letGo;
    if (detail::raised(flag)) detail::stayHere();
    if (!flag) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::forward<Fn>(fn), Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [flag, fn = std::forward<Fn>(fn)]() mutable {
            if (!detail::raised(flag)) fn();
        },
        Qt::QueuedConnection);
}

}  // namespace MainThread
