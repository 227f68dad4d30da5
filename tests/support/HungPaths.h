#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

// Paths on a share that has dropped, for the volume layer: a check of a path
// in `hung` blocks until released (a call stuck in the kernel); any other
// path answers at once.
struct HungPaths {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    QStringList hung;
    std::atomic<int> waiting{0};  // checks that have blocked so far

    void waitIfHung(const QString& path) {
        if (!hung.contains(path)) return;
        ++waiting;
        std::unique_lock lock(mutex);
        opened.wait(lock, [&] { return open; });
    }
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
};

// Lets every blocked check go when it ends, however the test ends.
struct ReleasePathsAtEnd {
    std::vector<std::shared_ptr<HungPaths>> paths;
    ~ReleasePathsAtEnd() {
        for (const auto& p : paths) p->release();
    }
    std::shared_ptr<HungPaths> make(const QStringList& hung) {
        auto p = std::make_shared<HungPaths>();
        p->hung = hung;
        paths.push_back(p);
        return p;
    }
};
