#pragma once

// Helpers shared by the FileCopier_*.cpp files.

#include "platform/MainThread.h"

#include <type_traits>
#include <utility>

namespace FileCopierDetail {

// Runs `fn` on the GUI thread and returns its result once it has run.
template <typename Fn>
auto onMain(Fn&& fn) -> std::invoke_result_t<Fn> {
    using Result = std::invoke_result_t<Fn>;
    if constexpr (std::is_void_v<Result>) {
        MainThread::run(std::forward<Fn>(fn));
    } else {
        Result result{};
        MainThread::run([&] { result = fn(); });
        return result;
    }
}

}  // namespace FileCopierDetail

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
        : m_interval(interval), m_tick(std::move(tick)), m_thread([this] { run(); }) {}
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
