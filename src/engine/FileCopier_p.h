#pragma once

// Helpers shared by the FileCopier_*.cpp files.

#include "platform/MainThread.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace FileCopierDetail {

// Calls `tick` every `interval` on a thread of its own until stopped.
class Ticker {
public:
    Ticker(std::chrono::milliseconds interval, std::function<void()> tick)
        : m_interval(interval), m_tick(std::move(tick)), m_thread(MainThread::inheriting([this] { run(); })) {}
    ~Ticker() { stop(); }
    void stop() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }

private:
    void run() {
        for (;;) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                if (m_wake.wait_for(lock, m_interval, [this] { return m_stop; })) return;
            }
            m_tick();
        }
    }
    std::chrono::milliseconds m_interval;
    std::function<void()> m_tick;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace FileCopierDetail

#include <vector>

namespace FileCopierDetail {

// Worker threads kept for the length of one copy or verification call. Each
// wave hands its tasks out at once (one thread per task, so every file of a
// wave runs at the same time) and runWave returns only when all of them have
// ended; the threads then wait for the next wave instead of being made anew.
class WavePool {
public:
    WavePool() = default;
    WavePool(const WavePool&) = delete;
    WavePool& operator=(const WavePool&) = delete;
    ~WavePool() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_work.notify_all();
        for (std::thread& thread : m_threads) thread.join();
    }

    // Runs task(0) … task(count - 1), each on a thread of its own, and waits for all.
    void runWave(int count, const std::function<void(int)>& task) {
        if (count <= 0) return;
        std::unique_lock<std::mutex> lock(m_mutex);
        while (int(m_threads.size()) < count) m_threads.emplace_back(MainThread::inheriting([this] { work(); }));
        m_task = &task;
        m_next = 0;
        m_count = count;
        m_pending = count;
        m_work.notify_all();
        m_done.wait(lock, [this] { return m_pending == 0; });
        m_task = nullptr;
        m_count = 0;
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_work.wait(lock, [this] { return m_stop || (m_task && m_next < m_count); });
            if (m_stop) return;
            const std::function<void(int)>* task = m_task;
            const int index = m_next++;
            lock.unlock();
            (*task)(index);
            lock.lock();
            if (--m_pending == 0) m_done.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_done;
    std::vector<std::thread> m_threads;
    const std::function<void(int)>* m_task = nullptr;
    int m_next = 0;
    int m_count = 0;
    int m_pending = 0;
    bool m_stop = false;
};

}  // namespace FileCopierDetail
