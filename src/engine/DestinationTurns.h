#pragma once

#include <QHash>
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
    // What a job that waits for its turn waits for.
    enum class Wait {
        anotherCopy,
        // The copy holding the turn was let go of while a call of it waits on
        // the destination: the turn comes back once the destination answers it.
        destinationToAnswer,
    };
    // Waits until no other job holds any of `keys`, then takes them all at
    // once (so two jobs never hold one key each and wait for the other) for
    // `owner`. `onWait` runs when the job has to wait, and again each time
    // what it waits for changes. False, with nothing taken, when `cancel`
    // (looked at on every wake()) or stop() ended the wait.
    bool enter(const QStringList& keys, const void* owner, const std::atomic<bool>& cancel,
               const std::function<void(Wait)>& onWait = {});
    void leave(const QStringList& keys);
    // `owner` was let go of: those who wait for its keys wait for the
    // destination to answer. Its keys stay taken until its thread leaves them.
    void markUnanswering(const void* owner);

    // Wakes every wait to look at its cancel flag.
    void wake();
    // Ends every wait (the engine is going away).
    void stop();

    // The form of a path every key and root is compared in.
    static QString keyOf(const QString& path);

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_free;
    QHash<QString, const void*> m_held;  // key → the job holding it
    QSet<const void*> m_unanswering;
    bool m_stopped = false;
};
