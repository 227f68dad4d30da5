#pragma once

#include "platform/MainThread.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

// Threads that their owner waits for before it goes.
//
// A thread keeps what libraries hold for it (OpenSSL's state of a thread
// that hashed) until it ends. A pool thread parked after its work, or a
// detached one still running, keeps that past its owner and past the
// process's exit, and its work may still post to an owner that is gone. Work
// started here runs on a thread of its own, which this object joins: once
// joined, the thread has ended whole, its thread-local state released. The
// work is handed a stop flag that is raised when the owner goes, so it can
// end early.
//
// With a patience, a thread still running that long after the stop is let go
// instead (a look at a share that dropped can hang in the kernel for
// minutes, and must not hold the window's closing): only work that captures
// nothing of its owner may be given one. Started and stopped on one thread.
class OwnedThreads {
public:
    using Work = std::function<void(const std::atomic<bool>& stop)>;

    explicit OwnedThreads(std::optional<std::chrono::milliseconds> patience = std::nullopt);
    ~OwnedThreads();
    OwnedThreads(const OwnedThreads&) = delete;
    OwnedThreads& operator=(const OwnedThreads&) = delete;

    // Runs `work` on a new thread; threads whose work has ended are joined first.
    void start(Work work);

    // Runs `work` on a new thread and hands its answer to `done` on the GUI
    // thread, dropped when `receiver` is gone by then.
    template <typename Result>
    void run(std::function<Result(const std::atomic<bool>& stop)> work, QObject* receiver,
             std::function<void(Result)> done) {
        QPointer<QObject> guard(receiver);
        start([work = std::move(work), guard, done = std::move(done)](const std::atomic<bool>& stop) mutable {
            Result result = work(stop);
            MainThread::post([guard, done = std::move(done), result = std::move(result)]() mutable {
                if (guard) done(std::move(result));
            });
        });
    }

    // Raises the stop flag and waits for every thread (up to the patience,
    // where there is one). Nothing may be started afterwards.
    void stopAndWait();

    // Threads started and not yet joined: for tests.
    int runningCount() const { return int(m_workers.size()); }

private:
    struct Shared;
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };

    void joinEnded();

    std::optional<std::chrono::milliseconds> m_patience;
    std::shared_ptr<Shared> m_shared;  // shared with the threads: one let go still reads it
    std::vector<Worker> m_workers;
};
