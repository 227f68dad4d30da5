#pragma once

#include "platform/DetachedWork.h"
#include "platform/MainThread.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <thread>
#include <utility>

// Runs a call that may hang (statvfs or statfs of a network share that has
// dropped) on a thread of its own and hands its answer to `done` on the GUI
// thread. A detached thread rather than a pool: a call stuck in the kernel
// must hold neither a shared pool nor the application's exit. The answer is
// dropped when `receiver` is gone by then.
namespace OffThread {

template <typename Result>
void run(std::function<Result()> work, QObject* receiver, std::function<void(Result)> done) {
    QPointer<QObject> guard(receiver);
    std::thread([work = std::move(work), guard, done = std::move(done), token = DetachedWork::Token()]() mutable {
        Result result = work();
        MainThread::post([guard, done = std::move(done), result = std::move(result)]() mutable {
            if (guard) done(std::move(result));
        });
    }).detach();
}

}  // namespace OffThread
