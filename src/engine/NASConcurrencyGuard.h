#pragma once

#include <QDateTime>
#include <QString>

#include <optional>
#include <sys/types.h>

// Keeps two machines (or two jobs) from writing into one shared network
// destination at the same time: a small JSON lock file ".Vovi_dit_lock" at the
// destination root names the machine, the process and the card. A lock older
// than 24 hours counts as expired and an unreadable one as corrupted; either is
// replaced. Everything read from a lock file is shown to the user, never used
// as a path or a command.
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

        QDateTime acquiredAt() const;
        QByteArray encode() const;
        static std::optional<LockInfo> decode(const QByteArray& json);
        bool operator==(const LockInfo&) const = default;
    };

    struct LockError {
        QString by;
        QString source;
        QDateTime since;
        // English only, three lines: holder, card, 24-hour time of day.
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

    explicit NASConcurrencyGuard(QString destinationRoot);
    ~NASConcurrencyGuard();
    NASConcurrencyGuard(const NASConcurrencyGuard&) = delete;
    NASConcurrencyGuard& operator=(const NASConcurrencyGuard&) = delete;

    AcquireResult acquireLock(const QString& sourceName);
    // Gives up a lock this guard holds. The file is removed only while it is
    // still the one this guard wrote (same host, process, time and file); a
    // lock that someone else has put in its place stays. False with `error`
    // when the removal failed (the guard then still holds the lock).
    bool releaseLock(QString* error = nullptr);

    std::optional<LockInfo> readLockInfo() const;
    LockState isDestinationLocked() const;

    bool isLocked() const { return m_isLocked; }
    QString lockPath() const;

private:
    bool isStillOurs() const;

    QString m_destinationRoot;
    bool m_isLocked = false;
    LockInfo m_written;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};
