/*
 * Hands out path keys to jobs under one mutex, with a table from key to owner. A job calls enter,
 * which sleeps until all its keys are free and records them in one step, then leave, which erases
 * them and wakes the waiters to look again. Waiters form no queue, so whichever wakes first may
 * win.
 */
#include "engine/DestinationTurns.h"

#include <QDir>

#include <algorithm>
#include <chrono>
#include <optional>

QString DestinationTurns::keyOf(const QString& path) { return QDir::cleanPath(path); }

bool DestinationTurns::enter(const QStringList& keys, const void* owner, const std::atomic<bool>& cancel,
                             const std::function<void(Wait)>& onWait) {
    QStringList wanted;
    for (const QString& key : keys) wanted << keyOf(key);
    std::unique_lock<std::mutex> lock(m_mutex);
    auto holder = [&]() -> std::optional<const void*> {
        for (const QString& key : std::as_const(wanted))
            if (const auto it = m_held.constFind(key); it != m_held.cend()) return *it;
        return std::nullopt;
    };
    std::optional<Wait> told;
    while (const std::optional<const void*> other = holder()) {
        const Wait reason = m_unanswering.contains(*other) ? Wait::destinationToAnswer : Wait::anotherCopy;
        if (told != reason && onWait) {
            // The callback runs unlocked so that it can take its time or call back in here; the
            // holder may leave meanwhile.
            lock.unlock();
            onWait(reason);
            lock.lock();
        }
        told = reason;
        if (m_stopped || cancel) return false;
        // Woken by a leave, a cancel (wake) or the engine's end; the timeout
        // only bounds a wake missed between the look and the wait.
        m_free.wait_for(lock, std::chrono::milliseconds(100));
        if (m_stopped || cancel) return false;
    }
    for (const QString& key : std::as_const(wanted)) m_held.insert(key, owner);
    return true;
}

void DestinationTurns::leave(const QStringList& keys) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString& key : keys) {
            const auto it = m_held.find(keyOf(key));
            if (it == m_held.end()) continue;
            const void* owner = *it;
            m_held.erase(it);
            // The mark goes with the owner's last key: holding A and B, leaving A keeps it.
            if (std::find(m_held.cbegin(), m_held.cend(), owner) == m_held.cend()) m_unanswering.remove(owner);
        }
    }
    m_free.notify_all();
}

void DestinationTurns::markUnanswering(const void* owner) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An owner without keys is not marked, since only leave clears marks.
        if (std::find(m_held.cbegin(), m_held.cend(), owner) != m_held.cend()) m_unanswering.insert(owner);
    }
    m_free.notify_all();
}

void DestinationTurns::wake() {
    { std::lock_guard<std::mutex> lock(m_mutex); }
    m_free.notify_all();
}

void DestinationTurns::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_free.notify_all();
}
