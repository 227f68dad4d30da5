#pragma once

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <memory>
#include <utility>

// The GUI thread plays the part of the main actor: workers post every change
// of shared state to it, and never wait for it to run them.
//
// A worker may be let go of: it waited in a call that did not return (a
// destination that stopped answering), and its owner ended its work without
// it. Such a worker holds a flag, raised when it is let go, which the threads
// it starts take over (see inheriting). From then on nothing it posts to the
// GUI thread is done, not even what it posted just before, and every act it
// would still make on a destination or a card is sealed (see actsSealed):
// once its call returns it unwinds as a cancelled copy, doing nothing on the
// way, and ends, giving back what it held.
namespace MainThread {

using LetGoFlag = std::shared_ptr<const std::atomic<bool>>;

namespace detail {
inline thread_local LetGoFlag t_letGo;
inline bool raised(const LetGoFlag& flag) { return flag && flag->load(); }
inline thread_local int t_givingBack = 0;
}  // namespace detail

// This thread's flag (none for threads nobody can let go of).
inline const LetGoFlag& letGoFlag() { return detail::t_letGo; }
// Gives this thread `flag`: once it is raised, this thread is let go.
inline void adoptLetGo(LetGoFlag flag) { detail::t_letGo = std::move(flag); }
inline bool isLetGo() { return detail::raised(detail::t_letGo); }

// Whether this thread may no longer act on a destination or a card: it was
// let go of, and the job it worked for was called ended. Every create,
// write, rename, time set and removal asks first and does nothing once
// sealed, so nothing changes there after the user was told the copy ended.
inline bool actsSealed() { return isLetGo() && detail::t_givingBack == 0; }

// While one lives, this thread may give back what it holds on a destination
// (the network lock file that would otherwise keep every later copy out),
// sealed or not: giving back is the one act left to a thread let go of.
class GivingBack {
public:
    GivingBack() { ++detail::t_givingBack; }
    ~GivingBack() { --detail::t_givingBack; }
    GivingBack(const GivingBack&) = delete;
    GivingBack& operator=(const GivingBack&) = delete;
};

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
// when already there. Never from a copy's threads: they post and go on.
// Must not be called from a worker while the GUI thread waits for that
// worker. A thread let go of runs nothing and does not wait.
template <typename Fn>
void run(Fn&& fn) {
    if (isCurrent() || !QCoreApplication::instance()) {
        fn();
        return;
    }
    const LetGoFlag flag = detail::t_letGo;
    if (detail::raised(flag)) return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&flag, &fn] {
            if (!detail::raised(flag)) fn();
        },
        Qt::BlockingQueuedConnection);
}

// Queues `fn` on the GUI thread without waiting. Posts from one thread keep
// their order, and come after whatever the threads it waited for posted
// before they ended. A thread let go of posts nothing.
template <typename Fn>
void post(Fn&& fn) {
    if (!QCoreApplication::instance()) {
        fn();
        return;
    }
    const LetGoFlag flag = detail::t_letGo;
    if (detail::raised(flag)) return;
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
