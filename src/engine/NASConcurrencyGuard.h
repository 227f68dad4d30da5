#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <sys/types.h>

// Keeps two machines (or two jobs) from writing into one shared network
// destination at the same time: a small JSON lock file ".Vovi_dit_lock" at the
// destination root names the machine, the process and the card. A lock older
// than 24 hours counts as expired, and an unreadable one, or one dated more
// than 24 hours ahead of this machine's clock, as corrupted; either is
// replaced. Everything read from a lock file is shown to the user, never used
// as a path or a command, and shown and logged on one line each, cut to a
// name's length (any machine that can write to the share may write a lock).
//
// A lock is gone only once its removal is seen to succeed: a release that
// cannot reach the share (dropped, gone from its mount point, refusing the
// removal) is kept and tried again on a worker of its own until it succeeds,
// and at once when this process next locks that folder. So a lock left behind
// never shuts this machine out: a lock of this machine whose process no
// longer runs, or of this process for a copy that has ended, is stale and
// taken over. A recent lock of anyone else is honoured until it expires.
//
// One guard serves one job; it does no GUI work and may be used from the
// job's own thread.
class NASConcurrencyGuard {
public:
    struct LockInfo {
        QString hostName;
        qint32 processID = 0;
        QString sourceName;
        // Seconds since 2001-01-01 UTC, exactly as stored: a damaged, absurd
        // value still compares and ages without overflowing a date type.
        double acquiredAtReference = 0;
        QString version;
        // The writer's machine id, under a key of its own that other readers
        // pass over: machines may share a host name (cloned virtual machines
        // all called "vm"), and only this tells them apart. Empty in a lock
        // written without it; the host name then decides.
        QString machineID{};

        QDateTime acquiredAt() const;
        // When the lock counts as expired; invalid for a damaged lock time.
        QDateTime expiresAt() const;
        QByteArray encode() const;
        static std::optional<LockInfo> decode(const QByteArray& json);
        bool operator==(const LockInfo&) const = default;
    };

    struct LockError {
        // The holder's host and card as read from the lock, in the form they
        // are shown and logged in: one line each, cut to a name's length.
        QString by;
        QString source;
        QDateTime since;
        QString lockPath;
        QDateTime expires;
        // In the current language: holder, card, 24-hour time of day, then
        // where the lock file lies and when it expires, so the user can act.
        QString errorDescription() const;
    };

    struct AcquireResult {
        enum class Outcome { acquired, alreadyLocked, failed };
        Outcome outcome = Outcome::failed;
        std::optional<LockError> lockError;  // with alreadyLocked
        QString platformError;               // with failed
        bool acquired() const { return outcome == Outcome::acquired; }
        QString localizedDescription() const;
    };

    struct LockState {
        bool locked = false;
        std::optional<QString> by;
        std::optional<QString> source;
    };

    static constexpr const char* kLockFileName = ".Vovi_dit_lock";
    static constexpr double kMaxAgeSeconds = 86400;
    static constexpr const char* kVersion = "1.7.0";

    // `writeRoot`: the root as the copy writes into it (a bound path, see
    // BoundDestination), through which the lock file is written and looked
    // at while acquiring; `destinationRoot` names it everywhere else.
    explicit NASConcurrencyGuard(QString destinationRoot, QString writeRoot = {});
    ~NASConcurrencyGuard();
    NASConcurrencyGuard(const NASConcurrencyGuard&) = delete;
    NASConcurrencyGuard& operator=(const NASConcurrencyGuard&) = delete;

    AcquireResult acquireLock(const QString& sourceName);
    // Gives up a lock this guard holds. True once the lock file is seen gone:
    // removed here, already removed by someone else, or replaced by another
    // holder's lock (which stays). False with `error` while the share cannot
    // be reached or refuses the removal: the guard still holds the lock, and
    // the release goes on being tried after the guard is gone.
    bool releaseLock(QString* error = nullptr);

    std::optional<LockInfo> readLockInfo() const;
    LockState isDestinationLocked() const;

    bool isLocked() const { return m_isLocked; }
    QString lockPath() const;

    // Releases of this process still waiting for their share.
    static int pendingReleaseCount();
    // Tries every waiting release once, now, on the calling thread (the
    // worker does the same on its own schedule).
    static void retryPendingReleases();

private:
    QString lockPathWritten() const;

    QString m_destinationRoot;
    QString m_writeRoot;
    bool m_isLocked = false;
    // The release was handed to the retrying worker.
    bool m_releasePending = false;
    LockInfo m_written;
    // The device of the destination root when the lock was written: where
    // the lock file is missing, the root must still be that file system for
    // the lock to count as gone.
    dev_t m_rootDevice = 0;
};
