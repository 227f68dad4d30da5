#pragma once

#include <QtGlobal>

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds a copy worker in a write (through the engine's write hook) until let
// go, or until a minute has passed, so a broken test fails instead of
// hanging; counts the writes that come after it was let go.
class HeldWriter {
public:
    // Holds the first write at or past offset `at`.
    explicit HeldWriter(qint64 at = 0) : m_at(at) {}

    void write(qint64 offset) {
        std::unique_lock lock(m_mutex);
        if (m_released) {
            ++m_writesAfter;
            return;
        }
        if (offset < m_at) return;
        m_held = true;
        m_changed.notify_all();
        m_changed.wait_for(lock, std::chrono::minutes(1), [this] { return m_released; });
    }
    // Holds this write, wherever it is.
    void hold() { write(m_at); }
    bool held() {
        std::lock_guard lock(m_mutex);
        return m_held;
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int writesAfter() {
        std::lock_guard lock(m_mutex);
        return m_writesAfter;
    }

private:
    const qint64 m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_released = false;
    int m_writesAfter = 0;
};
