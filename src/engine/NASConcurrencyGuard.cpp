#include "engine/NASConcurrencyGuard.h"

#include "engine/EngineLog.h"
#include "platform/AtomicFile.h"
#include "platform/Console.h"
#include "platform/JsonDates.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <cmath>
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
int createExclusive(const QByteArray& path, const QByteArray& data, dev_t* device, ino_t* inode) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    struct stat info {};
    bool ok = AtomicFile::writeAll(fd, data) == 0 && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0;
    int code = ok ? 0 : errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        code = errno;
    }
    if (!ok) {
        ::unlink(path.constData());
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
    const QByteArray finalPath = QFile::encodeName(lockPath);
    const QByteArray temporary =
        QFile::encodeName(lockPath + QStringLiteral(".tmp-") +
                          QString::number(QRandomGenerator::system()->generate64(), 16));
    int code = createExclusive(temporary, data, device, inode);
    if (code == 0) {
        const int linked = ::link(temporary.constData(), finalPath.constData());
        const int linkError = linked == 0 ? 0 : errno;
        ::unlink(temporary.constData());
        if (linked == 0) return 0;
        if (!linkUnsupported(linkError)) return linkError;
    }
    return createExclusive(finalPath, data, device, inode);
}

}  // namespace

// MARK: - LockInfo

QDateTime NASConcurrencyGuard::LockInfo::acquiredAt() const {
    // Beyond a few hundred thousand years a date type cannot hold the value.
    if (!std::isfinite(acquiredAtReference) || std::fabs(acquiredAtReference) > 1e13) return {};
    return JsonDates::fromReferenceSeconds(acquiredAtReference);
}

QByteArray NASConcurrencyGuard::LockInfo::encode() const {
    QJsonObject object;
    object.insert(QStringLiteral("hostName"), hostName);
    object.insert(QStringLiteral("processID"), processID);
    object.insert(QStringLiteral("sourceName"), sourceName);
    object.insert(QStringLiteral("acquiredAt"), acquiredAtReference);
    object.insert(QStringLiteral("version"), version);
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
    return info;
}

// MARK: - Errors

QString NASConcurrencyGuard::LockError::errorDescription() const {
    return QStringLiteral("Destination is locked by ") + by + QStringLiteral("\nCurrently copying: ") + source +
           QStringLiteral("\nLock time: ") + since.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

QString NASConcurrencyGuard::AcquireResult::localizedDescription() const {
    if (lockError) return lockError->errorDescription();
    return platformError;
}

// MARK: - Guard

NASConcurrencyGuard::NASConcurrencyGuard(QString destinationRoot) : m_destinationRoot(std::move(destinationRoot)) {}

NASConcurrencyGuard::~NASConcurrencyGuard() {
    if (m_isLocked) releaseLock();
}

QString NASConcurrencyGuard::lockPath() const {
    const QString separator = m_destinationRoot.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/");
    return m_destinationRoot + separator + QLatin1String(kLockFileName);
}

std::optional<NASConcurrencyGuard::LockInfo> NASConcurrencyGuard::readLockInfo() const {
    // Never through a link, never blocking on a pipe planted at the lock path.
    const int fd = ::open(QFile::encodeName(lockPath()).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    QByteArray data;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= kMaxLockFileSize) {
        data.resize(qsizetype(info.st_size) + 1);
        qsizetype total = 0;
        while (total < data.size()) {
            const ssize_t got = ::read(fd, data.data() + total, size_t(data.size() - total));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            total += got;
        }
        data.truncate(total);
    }
    ::close(fd);
    if (data.isEmpty()) return std::nullopt;
    return LockInfo::decode(data);
}

NASConcurrencyGuard::LockState NASConcurrencyGuard::isDestinationLocked() const {
    const std::optional<LockInfo> info = readLockInfo();
    if (!info) return {};
    if (nowReference() - info->acquiredAtReference > kMaxAgeSeconds) return {};
    return {true, info->hostName, info->sourceName};
}

NASConcurrencyGuard::AcquireResult NASConcurrencyGuard::acquireLock(const QString& sourceName) {
    AcquireResult result;
    std::error_code createError;
    const std::filesystem::path root(QFile::encodeName(m_destinationRoot).toStdString());
    if (!std::filesystem::exists(root, createError)) {
        std::filesystem::create_directories(root, createError);
        if (createError) {
            result.platformError = QString::fromStdString(createError.message());
            return result;
        }
    }

    const QByteArray path = QFile::encodeName(lockPath());
    int lastError = EEXIST;
    for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
        struct stat existing {};
        if (::lstat(path.constData(), &existing) == 0) {
            const std::optional<LockInfo> info = readLockInfo();
            if (!info) {
                Console::line(QStringLiteral("⚠️ [NAS Guard] Lock file corrupted, auto-overwriting"));
                ::unlink(path.constData());
            } else {
                const double age = nowReference() - info->acquiredAtReference;
                if (age <= kMaxAgeSeconds) {
                    result.outcome = AcquireResult::Outcome::alreadyLocked;
                    result.lockError = LockError{info->hostName, info->sourceName, info->acquiredAt()};
                    return result;
                }
                Console::line(QStringLiteral("⚠️ [NAS Guard] Found expired lock (") + info->hostName +
                              QStringLiteral(" PID:") + QString::number(info->processID) + QLatin1Char(' ') +
                              QString::number(std::floor(age / 3600.0), 'f', 0) +
                              QStringLiteral("hours ago), auto-overwriting"));
                ::unlink(path.constData());
            }
        }

        LockInfo record;
        record.hostName = QSysInfo::machineHostName();
        record.processID = qint32(::getpid());
        record.sourceName = sourceName;
        record.acquiredAtReference = nowReference();
        record.version = QLatin1String(kVersion);

        dev_t device = 0;
        ino_t inode = 0;
        lastError = publishExclusive(lockPath(), record.encode(), &device, &inode);
        if (lastError == EEXIST) continue;  // someone got there first: look again
        if (lastError != 0) break;

        m_isLocked = true;
        m_written = record;
        m_device = device;
        m_inode = inode;
        Console::line(QStringLiteral("🔒 [NAS Guard] Acquired write lock → ") + m_destinationRoot);
        EngineLog::append(QStringLiteral("🔒 NAS lock acquired: ") + m_destinationRoot + QStringLiteral(" (Host: ") +
                          record.hostName + QLatin1Char(')'));
        result.outcome = AcquireResult::Outcome::acquired;
        return result;
    }
    result.platformError = systemError(lastError);
    return result;
}

bool NASConcurrencyGuard::isStillOurs() const {
    struct stat info {};
    if (::lstat(QFile::encodeName(lockPath()).constData(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_dev != m_device || info.st_ino != m_inode) return false;
    const std::optional<LockInfo> stored = readLockInfo();
    return stored && stored->hostName == m_written.hostName && stored->processID == m_written.processID &&
           stored->acquiredAtReference == m_written.acquiredAtReference;
}

bool NASConcurrencyGuard::releaseLock(QString* error) {
    if (!m_isLocked) return true;
    const QByteArray path = QFile::encodeName(lockPath());
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0) {
        if (isStillOurs()) {
            if (::unlink(path.constData()) != 0 && errno != ENOENT) {
                if (error) *error = systemError(errno);
                return false;
            }
        } else {
            // Our lock expired and another holder replaced it: theirs stays.
            Console::line(QStringLiteral("⚠️ [NAS Guard] Lock file now belongs to another holder, left in place: ") +
                          lockPath());
        }
    }
    m_isLocked = false;
    Console::line(QStringLiteral("🔓 [NAS Guard] Released write lock"));
    EngineLog::append(QStringLiteral("🔓 NAS lock released: ") + m_destinationRoot);
    return true;
}
