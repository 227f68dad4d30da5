/*
 * Runs each piece of work on its own thread and collects the threads again, at the next start or
 * at the end. The stop flag, mutex and condition are common to all workers and kept alive by every
 * thread's own pointer to them; each worker also has a flag that says its work is over.
 */
#include "platform/OwnedThreads.h"

#include <condition_variable>
#include <mutex>

struct OwnedThreads::Shared {
    std::atomic<bool> stop{false};
    std::mutex mutex;
    std::condition_variable ended;
};

OwnedThreads::OwnedThreads(std::optional<std::chrono::milliseconds> patience)
    : m_patience(patience), m_shared(std::make_shared<Shared>()) {}

OwnedThreads::~OwnedThreads() { stopAndWait(); }

void OwnedThreads::start(Work work) {
    joinEnded();
    auto ended = std::make_shared<std::atomic<bool>>(false);
    std::thread thread([shared = m_shared, ended, work = std::move(work)] {
        work(shared->stop);
        {
            // Set under the mutex, or the waiter could find the flag false, miss the notice and
            // sleep on.
            std::lock_guard<std::mutex> lock(shared->mutex);
            *ended = true;
        }
        shared->ended.notify_all();
    });
    m_workers.push_back({std::move(thread), std::move(ended)});
}

void OwnedThreads::joinEnded() {
    // A thread whose work has ended has only its own exit left: joining it is quick.
    std::erase_if(m_workers, [](Worker& worker) {
        if (!worker.ended->load()) return false;
        worker.thread.join();
        return true;
    });
}

void OwnedThreads::stopAndWait() {
    m_shared->stop = true;
    // One deadline for all workers: with a patience of 2 s, three stuck threads cost 2 s together,
    // not 6.
    const auto deadline = std::chrono::steady_clock::now() + m_patience.value_or(std::chrono::milliseconds(0));
    for (Worker& worker : m_workers) {
        std::unique_lock<std::mutex> lock(m_shared->mutex);
        const auto hasEnded = [&] { return worker.ended->load(); };
        const bool ended = m_patience ? m_shared->ended.wait_until(lock, deadline, hasEnded)
                                      : (m_shared->ended.wait(lock, hasEnded), true);
        // Other workers need this mutex to mark their own end.
        lock.unlock();
        if (ended)
            worker.thread.join();
        else
            worker.thread.detach();  // stuck in the kernel: it holds nothing of ours
    }
    // Every thread has been joined or detached by now; destroying one still joinable would
    // terminate the program. The destructor's later call then finds none to wait for.
    m_workers.clear();
}
