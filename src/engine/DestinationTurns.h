#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// Which destinations the running jobs of one engine use, so that cards copy
// beside each other without meeting.
//
// Cards into one local destination copy at once: each has its own folder,
// resume record and manifests, and two writers of one file wait for each
// other on the target itself. What may not be shared is taken in turns
// through keys: a network destination's root (its lock file refuses every
// second writer, this machine's own included) and a resume record (the same
// card listed twice into one destination).
class DestinationTurns {
public:
    // Waits until no other job holds any of `keys`, then takes them all at
    // once (so two jobs never hold one key each and wait for the other).
    // `onWait` runs once, when the job has to wait. False, with nothing
    // taken, when `cancel` or stop() ended the wait.
    bool enter(const QStringList& keys, const std::atomic<bool>& cancel, const std::function<void()>& onWait = {});
    void leave(const QStringList& keys);

    // Ends every wait (the engine is going away).
    void stop();

    // The form of a path every key and root is compared in.
    static QString keyOf(const QString& path);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    QSet<QString> m_held;
    bool m_stopped = false;
};
