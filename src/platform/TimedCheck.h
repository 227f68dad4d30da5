#pragma once

#include <QHash>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

// Runs a check that may hang (statvfs or a listing of a share that has
// dropped) on a thread of its own and waits a bounded time for its answer.
//
// A call stuck in the kernel cannot be taken back: its thread stays until the
// share answers. So one check runs per key (a volume's path) at a time. While
// one runs, a new check of the same key starts nothing: it waits for that
// answer within what is left of the first call's time limit, and once the
// first call has outlived its limit, later checks answer "no answer" at once.
// A dead share thus holds one thread however often it is looked at, and costs
// a rescan no further wait. A cap on the checks running in the whole process
// bounds the threads across many dead shares.
namespace TimedCheck {

inline constexpr int kMaxRunning = 16;

// Checks running now, over every key and result type.
inline std::atomic<int>& running() {
    static std::atomic<int> count{0};
    return count;
}

template <typename T>
class Gate {
public:
    static Gate& instance() {
        // Never destroyed: a stuck check may come back after the statics of
        // a closing application are gone.
        static Gate* gate = new Gate;
        return *gate;
    }

    std::optional<T> run(const QString& key, std::function<std::optional<T>()> check, int timeoutMs) {
        const auto now = std::chrono::steady_clock::now();
        std::shared_ptr<Flight> flight;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            flight = m_flights.value(key);
            if (!flight) {
                if (running().load() >= kMaxRunning) return std::nullopt;
                flight = std::make_shared<Flight>();
                flight->deadline = now + std::chrono::milliseconds(timeoutMs);
                m_flights.insert(key, flight);
                ++running();
                start(key, flight, std::move(check));
            }
        }
        std::unique_lock<std::mutex> lock(flight->mutex);
        flight->done.wait_until(lock, flight->deadline, [&] { return flight->finished; });
        return flight->finished ? flight->value : std::nullopt;
    }

    // Whether a check of `key` is running (stuck, when past its limit).
    bool isRunning(const QString& key) {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_flights.contains(key);
    }

private:
    struct Flight {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<T> value;
        std::chrono::steady_clock::time_point deadline;
    };

    void start(const QString& key, const std::shared_ptr<Flight>& flight, std::function<std::optional<T>()> check) {
        // Detached: a thread stuck in the kernel must hold neither a pool nor
        // the application's exit.
        std::thread([this, key, flight, check = std::move(check)] {
            std::optional<T> value = check();
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_flights.value(key) == flight) m_flights.remove(key);
                --running();
            }
            std::lock_guard<std::mutex> lock(flight->mutex);
            flight->value = std::move(value);
            flight->finished = true;
            flight->done.notify_all();
        }).detach();
    }

    std::mutex m_mutex;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
};

template <typename T>
std::optional<T> run(const QString& key, std::function<std::optional<T>()> check, int timeoutMs) {
    return Gate<T>::instance().run(key, std::move(check), timeoutMs);
}

}  // namespace TimedCheck
