#include "engine/DestinationTurns.h"

#include <QDir>

#include <algorithm>
#include <chrono>

QString DestinationTurns::keyOf(const QString& path) { return QDir::cleanPath(path); }

bool DestinationTurns::enter(const QStringList& keys, const std::atomic<bool>& cancel,
                             const std::function<void()>& onWait) {
    QStringList wanted;
    for (const QString& key : keys) wanted << keyOf(key);
    std::unique_lock<std::mutex> lock(m_mutex);
    auto taken = [&] { return std::any_of(wanted.cbegin(), wanted.cend(), [&](const QString& key) { return m_held.contains(key); }); };
    bool waited = false;
    while (taken()) {
        if (!waited && onWait) {
            lock.unlock();
            onWait();
            lock.lock();
        }
        waited = true;
        // The cancel flag has no way to wake this wait: it is looked at often.
        m_free.wait_for(lock, std::chrono::milliseconds(100));
        if (m_stopped || cancel) return false;
    }
    for (const QString& key : std::as_const(wanted)) m_held.insert(key);
    return true;
}

void DestinationTurns::leave(const QStringList& keys) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const QString& key : keys) m_held.remove(keyOf(key));
    }
    m_free.notify_all();
}

void DestinationTurns::stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopped = true;
    }
    m_free.notify_all();
}
