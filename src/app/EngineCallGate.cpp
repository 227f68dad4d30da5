/*
 * Counts the calls inside the engine under one mutex; shutting bars newcomers at once and waits,
 * up to a limit, for that count to reach zero.
 */
#include "app/EngineCallGate.h"

#include <chrono>

bool EngineCallGate::enter() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_shut) return false;
    ++m_inside;
    return true;
}

void EngineCallGate::leave() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        --m_inside;
    }
    m_left.notify_all();
}

bool EngineCallGate::shut(int waitMs) {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_shut = true;
    return m_left.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return m_inside == 0; });
}
