#include "engine/NASConcurrencyGuard_p.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace NASLocks {
namespace {

// The retrying worker's first wait and its longest: a share that comes back
// is freed within half a minute, and a share that stays away costs one look
// every half minute.
constexpr std::chrono::milliseconds kFirstRetry{1000};
constexpr std::chrono::milliseconds kLongestRetry{30000};

bool sameLock(const Release& a, const Release& b) { return a.lockPath == b.lockPath && a.record == b.record; }

class Registry {
public:
    static Registry& instance() {
        // Never destroyed: a release stuck on a dead share may come back
        // after the statics of a closing application are gone.
        static Registry* registry = new Registry;
        return *registry;
    }

    std::mutex& fileMutex(const QString& lockPath) {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::mutex*& found = m_fileMutexes[lockPath];
        if (!found) found = new std::mutex;  // one per destination folder, kept for the run
        return *found;
    }

    void hold(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.append({QString(), lockPath, record, 0});
    }

    void drop(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held.removeIf([&](const Release& held) { return held.lockPath == lockPath && held.record == record; });
    }

    bool isHeld(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Release& held : std::as_const(m_held))
            if (held.lockPath == lockPath && held.record == record) return true;
        return false;
    }

    void keepTrying(const Release& release) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Release& waiting : std::as_const(m_waiting))
            if (sameLock(waiting, release)) return;
        m_waiting.append(release);
        if (m_workerRunning) return;
        m_workerRunning = true;
        // Detached: a removal stuck on a dead share must hold neither the
        // copy that ended nor the application's exit.
        std::thread([this] { runWorker(); }).detach();
    }

    void forget(const Release& release) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.removeIf([&](const Release& waiting) { return sameLock(waiting, release); });
    }

    QList<Release> waiting(const QString& lockPath = QString()) {
        std::lock_guard<std::mutex> lock(m_mutex);
        QList<Release> found;
        for (const Release& release : std::as_const(m_waiting))
            if (lockPath.isEmpty() || release.lockPath == lockPath) found.append(release);
        return found;
    }

    // One try of a waiting release; the caller holds its file mutex.
    void tryOnce(const Release& release) {
        if (!isWaiting(release)) return;  // done meanwhile
        QString error;
        if (removeLock(release, &error) != Removal::gone) return;
        forget(release);
        announceReleased(release.root);
    }

    void retryAll() {
        for (const Release& release : waiting()) {
            std::lock_guard<std::mutex> fileLock(fileMutex(release.lockPath));
            tryOnce(release);
        }
    }

private:
    bool isWaiting(const Release& release) {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Release& waiting : std::as_const(m_waiting))
            if (sameLock(waiting, release)) return true;
        return false;
    }

    void runWorker() {
        std::chrono::milliseconds wait = kFirstRetry;
        while (true) {
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_wake.wait_for(lock, wait);
                if (m_waiting.isEmpty()) {
                    m_workerRunning = false;
                    return;
                }
            }
            retryAll();
            wait = std::min(wait * 2, kLongestRetry);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_workerRunning = false;
    QHash<QString, std::mutex*> m_fileMutexes;
    QList<Release> m_held;
    QList<Release> m_waiting;
};

}  // namespace

std::mutex& fileMutex(const QString& lockPath) { return Registry::instance().fileMutex(lockPath); }

void hold(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record) {
    Registry::instance().hold(lockPath, record);
}

void drop(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record) {
    Registry::instance().drop(lockPath, record);
}

bool isHeld(const QString& lockPath, const NASConcurrencyGuard::LockInfo& record) {
    return Registry::instance().isHeld(lockPath, record);
}

void keepTrying(const Release& release) { Registry::instance().keepTrying(release); }

void forget(const Release& release) { Registry::instance().forget(release); }

void retryWaitingAt(const QString& lockPath) {
    for (const Release& release : Registry::instance().waiting(lockPath)) Registry::instance().tryOnce(release);
}

int waitingCount() { return int(Registry::instance().waiting().size()); }

void retryAllWaiting() { Registry::instance().retryAll(); }

}  // namespace NASLocks
