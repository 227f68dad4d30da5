#pragma once

#include "app/ContentView.h"

#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

// Folders on a share that has dropped, as the window's free-space probe sees
// them: reading the free space of a folder in `hung` blocks until released
// (a check that never answers); any other folder answers at once.
struct HungFolders {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
    QStringList hung;
    // What every answer says: plenty of room unless set otherwise.
    std::optional<qint64> answer = qint64(1) << 50;
    std::atomic<int> waiting{0};
    void release() {
        std::lock_guard lock(mutex);
        open = true;
        opened.notify_all();
    }
    static ContentView::CapacityProbe probe(const std::shared_ptr<HungFolders>& folders) {
        return [folders](const QString& path) -> std::optional<qint64> {
            if (folders->hung.contains(path)) {
                ++folders->waiting;
                std::unique_lock lock(folders->mutex);
                folders->opened.wait(lock, [&] { return folders->open; });
            }
            return folders->answer;
        };
    }
};

// Lets every blocked probe go when it ends, however the test ends.
struct ReleaseAtEnd {
    std::vector<std::shared_ptr<HungFolders>> folders;
    ~ReleaseAtEnd() {
        for (const auto& f : folders) f->release();
    }
    std::shared_ptr<HungFolders> make(const QStringList& hung) {
        auto f = std::make_shared<HungFolders>();
        f->hung = hung;
        folders.push_back(f);
        return f;
    }
};
