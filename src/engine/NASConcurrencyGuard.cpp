#include "engine/NASConcurrencyGuard.h"

#include "engine/EngineLog.h"
#include "engine/NASConcurrencyGuard_p.h"
#include "l10n/NetworkShareTexts.h"
#include "platform/AtomicFile.h"
#include "platform/BeneathRoot.h"
#include "platform/Console.h"
#include "platform/JsonDates.h"
#include "platform/OneLineText.h"
#include "platform/PathText.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A lock record is a few hundred bytes; anything far larger is not one.
constexpr qint64 kMaxLockFileSize = 64 * 1024;
constexpr int kAcquireAttempts = 3;

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

double nowReference() { return JsonDates::toReferenceSeconds(QDateTime::currentDateTimeUtc()); }

// Creates `path` exclusively, never through a link, with `data` in it.
// Returns 0 or the errno of the failure; fills the new file's identity.
int createExclusive(const QString& path, const QByteArray& data, dev_t* device, ino_t* inode) {
    const int fd = BeneathRoot::openPath(path, O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd < 0) return errno;
    struct stat info {};
    bool ok = AtomicFile::writeAll(fd, data) == 0 && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0;
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        BeneathRoot::unlinkPath(path);
        return code ? code : EIO;
    }
    *device = info.st_dev;
    *inode = info.st_ino;
    return 0;
}

bool linkUnsupported(int code) {
    return code == EPERM || code == ENOTSUP || code == EOPNOTSUPP || code == ENOSYS || code == EMLINK ||
           code == EXDEV;
}

// Publishes `data` under `lockPath` only when nothing stands there. The bytes
// go to a private temporary file first and are hard-linked into place, so no
// other machine can ever read a half-written lock. Shares that refuse hard
// links get a direct exclusive create instead.
int publishExclusive(const QString& lockPath, const QByteArray& data, dev_t* device, ino_t* inode) {
    const QString temporary =
        lockPath + QStringLiteral(".tmp-") + QString::number(QRandomGenerator::system()->generate64(), 16);
    int code = createExclusive(temporary, data, device, inode);
    if (code == 0) {
        const int linked = BeneathRoot::linkPath(temporary, lockPath);
        const int linkError = linked == 0 ? 0 : errno;
        BeneathRoot::unlinkPath(temporary);
        if (linked == 0) return 0;
        if (!linkUnsupported(linkError)) return linkError;
    }
    return createExclusive(lockPath, data, device, inode);
}

QString thisMachineID() { return QString::fromLatin1(QSysInfo::machineUniqueId()); }

// Whether `record` was written on this machine: by its machine id where the
// lock has one, else by its host name.
bool writtenOnThisMachine(const NASConcurrencyGuard::LockInfo& record) {
    if (!record.machineID.isEmpty()) return record.machineID == thisMachineID();
    return record.hostName == QSysInfo::machineHostName();
}

QByteArray processName(const QByteArray& procFolder) {
    QFile file(QString::fromLatin1(procFolder + "/comm"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// Whether `pid` is a running process of this program. A process id the
// system has since given to another program counts as gone; one that cannot
// be looked at counts as running.
bool runsThisProgram(qint32 pid) {
    if (pid <= 0) return false;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) return false;
    const QByteArray theirs = processName("/proc/" + QByteArray::number(pid));
    const QByteArray ours = processName("/proc/self");
    return theirs.isEmpty() || ours.isEmpty() || theirs == ours;
}

// Why a lock found at `lockPath` no longer guards a copy of this machine;
// empty when it may still.
QString whyStale(const NASConcurrencyGuard::LockInfo& record, const QString& lockPath) {
    if (!writtenOnThisMachine(record)) return {};
    if (record.processID == qint32(::getpid()))
        return NASLocks::isHeld(lockPath, record) ? QString() : QStringLiteral("its copy in this process has ended");
    return runsThisProgram(record.processID) ? QString() : QStringLiteral("its process no longer runs");
}

bool isFolderOn(const QString& path, dev_t device) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_dev == device;
}

// What stands at a lock path, read without following a link or blocking on
// a pipe planted there.
struct LockFileRead {
    enum class State { missing, unreadable, malformed, record };
    State state = State::missing;
    NASConcurrencyGuard::LockInfo record;
    int error = 0;  // with unreadable
};

LockFileRead readLockFile(const QString& lockPath) {
    LockFileRead read;
    const int fd = BeneathRoot::openPath(lockPath, O_RDONLY | O_NONBLOCK);
    if (fd < 0) {
        read.error = errno;
        read.state = (errno == ENOENT || errno == ENOTDIR) ? LockFileRead::State::missing
                     : errno == ELOOP                      ? LockFileRead::State::malformed
                                                           : LockFileRead::State::unreadable;
        return read;
    }
    struct stat info {};
    QByteArray data;
    bool failed = false;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxLockFileSize) {
        data.resize(qsizetype(info.st_size) + 1);
        qsizetype total = 0;
        while (total < data.size()) {
            const ssize_t got = ::read(fd, data.data() + total, size_t(data.size() - total));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                read.error = errno;
                failed = true;
            }
            if (got <= 0) break;
            total += got;
        }
        data.truncate(total);
    }
    ::close(fd);
    if (failed) {
        read.state = LockFileRead::State::unreadable;
        return read;
    }
    const std::optional<NASConcurrencyGuard::LockInfo> decoded =
        data.isEmpty() ? std::nullopt : NASConcurrencyGuard::LockInfo::decode(data);
    read.state = decoded ? LockFileRead::State::record : LockFileRead::State::malformed;
    if (decoded) read.record = *decoded;
    return read;
}

QString unreachable() { return QStringLiteral("the destination cannot be reached"); }

// A lock is written by whoever can write to the share: its texts are shown
// and logged on one line each, as long as a host or card name can be.
QString shown(const QString& fromLock) { return OneLineText::visible(fromLock); }

// A lock dated further ahead of this machine's clock than a lock lives is no
// lock a running copy wrote: honoured, it would shut the share for years.
// Like an unreadable one, it counts as corrupted.
bool isDatedTooFarAhead(const NASConcurrencyGuard::LockInfo& record, double now) {
    return record.acquiredAtReference - now > NASConcurrencyGuard::kMaxAgeSeconds;
}

}  // namespace

// MARK: - Removal

namespace NASLocks {

Removal removeLock(const Release& release, QString* error) {
    const LockFileRead found = readLockFile(release.lockPath);
    switch (found.state) {
    case LockFileRead::State::missing:
        // Missing from a folder that is no longer the file system the lock
        // was written on (a share gone from its mount point) proves nothing.
        if (isFolderOn(release.root, release.rootDevice)) return Removal::gone;
        *error = unreachable();
        return Removal::notYet;
    case LockFileRead::State::unreadable:
        *error = systemError(found.error);
        return Removal::notYet;
    case LockFileRead::State::malformed:
    case LockFileRead::State::record:
        break;
    }
    if (found.state == LockFileRead::State::malformed || !(found.record == release.record)) {
        // Our lock expired and another holder replaced it: theirs stays.
        Console::line(QStringLiteral("⚠️ [NAS Guard] Lock file now belongs to another holder, left in place: ") +
                      release.lockPath);
        return Removal::gone;
    }
    if (::unlink(QFile::encodeName(release.lockPath).constData()) == 0) return Removal::gone;
    const int code = errno;
    if (code == ENOENT && isFolderOn(release.root, release.rootDevice)) return Removal::gone;
    *error = code == ENOENT ? unreachable() : systemError(code);
    return Removal::notYet;
}

void announceReleased(const QString& root) {
    Console::line(QStringLiteral("🔓 [NAS Guard] Released write lock"));
    EngineLog::append(QStringLiteral("🔓 NAS lock released: ") + PathText::marked(root));
}

}  // namespace NASLocks

// MARK: - LockInfo

QDateTime NASConcurrencyGuard::LockInfo::acquiredAt() const {
    // Beyond a few hundred thousand years a date type cannot hold the value.
    if (!std::isfinite(acquiredAtReference) || std::fabs(acquiredAtReference) > 1e13) return {};
    return JsonDates::fromReferenceSeconds(acquiredAtReference);
}

QDateTime NASConcurrencyGuard::LockInfo::expiresAt() const {
    const QDateTime since = acquiredAt();
    return since.isValid() ? since.addSecs(qint64(kMaxAgeSeconds)) : QDateTime();
}

QByteArray NASConcurrencyGuard::LockInfo::encode() const {
    QJsonObject object;
    object.insert(QStringLiteral("hostName"), hostName);
    object.insert(QStringLiteral("processID"), processID);
    object.insert(QStringLiteral("sourceName"), sourceName);
    object.insert(QStringLiteral("acquiredAt"), acquiredAtReference);
    object.insert(QStringLiteral("version"), version);
    if (!machineID.isEmpty()) object.insert(QStringLiteral("machineID"), machineID);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<NASConcurrencyGuard::LockInfo> NASConcurrencyGuard::LockInfo::decode(const QByteArray& json) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue host = object.value(QStringLiteral("hostName"));
    const QJsonValue pid = object.value(QStringLiteral("processID"));
    const QJsonValue source = object.value(QStringLiteral("sourceName"));
    const QJsonValue acquired = object.value(QStringLiteral("acquiredAt"));
    const QJsonValue version = object.value(QStringLiteral("version"));
    if (!host.isString() || !source.isString() || !version.isString()) return std::nullopt;
    if (!pid.isDouble() || !acquired.isDouble()) return std::nullopt;
    const double pidValue = pid.toDouble();
    if (pidValue != std::trunc(pidValue) || pidValue < std::numeric_limits<qint32>::min() ||
        pidValue > std::numeric_limits<qint32>::max())
        return std::nullopt;
    if (!std::isfinite(acquired.toDouble())) return std::nullopt;
    LockInfo info;
    info.hostName = host.toString();
    info.processID = qint32(pidValue);
    info.sourceName = source.toString();
    info.acquiredAtReference = acquired.toDouble();
    info.version = version.toString();
    // Optional: a lock written without it is still a lock.
    info.machineID = object.value(QStringLiteral("machineID")).toString();
    return info;
}

// MARK: - Errors

QString NASConcurrencyGuard::LockError::errorDescription() const {
    const QString expiry = expires.isValid()
                               ? expires.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                               : NetworkShareTexts::unknownTime();
    return NetworkShareTexts::destinationLocked(by, source, since.toLocalTime().toString(QStringLiteral("HH:mm:ss")),
                                                lockPath, expiry);
}

QString NASConcurrencyGuard::AcquireResult::localizedDescription() const {
    if (lockError) return lockError->errorDescription();
    return platformError;
}

// MARK: - Guard

namespace {

// What a lock replaced as corrupted held, for the log: its holder and date
// where it could be read (dated further ahead than a lock lives), else that
// it could not.
QString corruptedLockHeld(const std::optional<NASConcurrencyGuard::LockInfo>& info) {
    if (!info) return QStringLiteral("not a lock record this program can read");
    const QDateTime since = info->acquiredAt();
    const QString date = since.isValid() ? since.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         : NetworkShareTexts::unknownTime();
    return QStringLiteral("held by ") + shown(info->hostName) + QStringLiteral(" PID:") +
           QString::number(info->processID) + QStringLiteral(", dated ") + date + QStringLiteral(", ahead of this machine's clock");
}

}  // namespace

NASConcurrencyGuard::NASConcurrencyGuard(QString destinationRoot, QString writeRoot)
    : m_destinationRoot(std::move(destinationRoot)), m_writeRoot(std::move(writeRoot)) {}

QString NASConcurrencyGuard::lockPathWritten() const {
    if (m_writeRoot.isEmpty()) return lockPath();
    const QString separator = m_writeRoot.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return m_writeRoot + separator + QLatin1String(kLockFileName);
}

NASConcurrencyGuard::~NASConcurrencyGuard() {
    if (m_isLocked && !m_releasePending) releaseLock();
    // Whatever became of its release, this guard's copy has ended.
    if (m_isLocked) NASLocks::drop(lockPath(), m_written);
}

QString NASConcurrencyGuard::lockPath() const {
    const QString separator = m_destinationRoot.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return m_destinationRoot + separator + QLatin1String(kLockFileName);
}

std::optional<NASConcurrencyGuard::LockInfo> NASConcurrencyGuard::readLockInfo() const {
    const LockFileRead read = readLockFile(lockPathWritten());
    if (read.state != LockFileRead::State::record) return std::nullopt;
    return read.record;
}

NASConcurrencyGuard::LockState NASConcurrencyGuard::isDestinationLocked() const {
    const std::optional<LockInfo> info = readLockInfo();
    if (!info) return {};
    const double now = nowReference();
    if (now - info->acquiredAtReference > kMaxAgeSeconds || isDatedTooFarAhead(*info, now)) return {};
    return {true, shown(info->hostName), shown(info->sourceName)};
}

NASConcurrencyGuard::AcquireResult NASConcurrencyGuard::acquireLock(const QString& sourceName) {
    AcquireResult result;
    std::error_code createError;
    const std::filesystem::path root(QFile::encodeName(m_destinationRoot).toStdString());
    // A bound root is there by its descriptor: nothing is made at its path,
    // which may show the disk beneath a share that went.
    if (m_writeRoot.isEmpty() && !std::filesystem::exists(root, createError)) {
        std::filesystem::create_directories(root, createError);
        if (createError) {
            result.platformError = QString::fromStdString(createError.message());
            return result;
        }
    }

    std::lock_guard<std::mutex> fileLock(NASLocks::fileMutex(lockPath()));
    // An ended copy's lock that could not be released before goes now.
    NASLocks::retryWaitingAt(lockPath());

    const QString path = lockPathWritten();
    int lastError = EEXIST;
    for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
        struct stat existing {};
        // A link at the lock's name is one of no holder: it is replaced, never followed.
        if (BeneathRoot::statPath(path, &existing) == 0 || errno == ELOOP) {
            const std::optional<LockInfo> info = readLockInfo();
            if (!info || isDatedTooFarAhead(*info, nowReference())) {
                Console::line(QStringLiteral("⚠️ [NAS Guard] Lock file corrupted, auto-overwriting"));
                // Another machine's lock may be the one replaced: the log
                // keeps what it said, for whoever asks why their copy was
                // not kept out.
                EngineLog::append(QStringLiteral("⚠️ NAS lock replaced as corrupted: ") + PathText::marked(lockPath()) +
                                  QStringLiteral(" (") + corruptedLockHeld(info) + QLatin1Char(')'));
                BeneathRoot::unlinkPath(path);
            } else if (const QString stale = whyStale(*info, lockPath()); !stale.isEmpty()) {
                const QString holder = shown(info->hostName) + QStringLiteral(" PID:") + QString::number(info->processID);
                Console::line(QStringLiteral("⚠️ [NAS Guard] Found stale lock (") + holder + QStringLiteral(", ") +
                              stale + QStringLiteral("), taking it over"));
                EngineLog::append(QStringLiteral("⚠️ NAS lock taken over: ") + PathText::marked(lockPath()) + QStringLiteral(" (") +
                                  holder + QStringLiteral(", ") + stale + QLatin1Char(')'));
                BeneathRoot::unlinkPath(path);
                NASLocks::forget({m_destinationRoot, lockPath(), *info, 0});
            } else {
                const double age = nowReference() - info->acquiredAtReference;
                if (age <= kMaxAgeSeconds) {
                    result.outcome = AcquireResult::Outcome::alreadyLocked;
                    result.lockError =
                        LockError{shown(info->hostName), shown(info->sourceName), info->acquiredAt(), lockPath(),
                                  info->expiresAt()};
                    return result;
                }
                Console::line(QStringLiteral("⚠️ [NAS Guard] Found expired lock (") + shown(info->hostName) +
                              QStringLiteral(" PID:") + QString::number(info->processID) + QLatin1Char(' ') +
                              QString::number(std::floor(age / 3600.0), 'f', 0) +
                              QStringLiteral("hours ago), auto-overwriting"));
                BeneathRoot::unlinkPath(path);
            }
        }

        LockInfo record;
        record.hostName = QSysInfo::machineHostName();
        record.processID = qint32(::getpid());
        record.sourceName = sourceName;
        record.acquiredAtReference = nowReference();
        record.version = QLatin1String(kVersion);
        record.machineID = thisMachineID();

        dev_t device = 0;
        ino_t inode = 0;
        lastError = publishExclusive(path, record.encode(), &device, &inode);
        if (lastError == EEXIST) continue;  // someone got there first: look again
        if (lastError != 0) break;

        m_isLocked = true;
        m_releasePending = false;
        m_written = record;
        m_rootDevice = device;  // the lock file lies directly in the root, on its file system
        NASLocks::hold(lockPath(), record);
        Console::line(QStringLiteral("🔒 [NAS Guard] Acquired write lock → ") + m_destinationRoot);
        EngineLog::append(QStringLiteral("🔒 NAS lock acquired: ") + PathText::marked(m_destinationRoot) + QStringLiteral(" (Host: ") +
                          shown(record.hostName) + QLatin1Char(')'));
        result.outcome = AcquireResult::Outcome::acquired;
        return result;
    }
    result.platformError = systemError(lastError);
    return result;
}

bool NASConcurrencyGuard::releaseLock(QString* error) {
    if (!m_isLocked) return true;
    const NASLocks::Release release{m_destinationRoot, lockPath(), m_written, m_rootDevice};
    QString why;
    NASLocks::Removal removal;
    {
        std::lock_guard<std::mutex> fileLock(NASLocks::fileMutex(release.lockPath));
        removal = NASLocks::removeLock(release, &why);
    }
    if (removal == NASLocks::Removal::gone) {
        if (m_releasePending) NASLocks::forget(release);
        NASLocks::drop(release.lockPath, m_written);
        m_isLocked = false;
        m_releasePending = false;
        NASLocks::announceReleased(m_destinationRoot);
        return true;
    }
    if (!m_releasePending) {
        Console::line(QStringLiteral("⚠️ [NAS Guard] Could not release write lock, trying again later: ") +
                      release.lockPath + QStringLiteral(" — ") + why);
        EngineLog::append(QStringLiteral("⚠️ NAS lock release pending: ") + PathText::marked(m_destinationRoot) + QStringLiteral(" — ") +
                          why);
        NASLocks::keepTrying(release);
        m_releasePending = true;
    }
    if (error) *error = why;
    return false;
}

int NASConcurrencyGuard::pendingReleaseCount() { return NASLocks::waitingCount(); }

void NASConcurrencyGuard::retryPendingReleases() { NASLocks::retryAllWaiting(); }
