#include "views/settings/SettingsTransfer.h"

#include "l10n/L10n.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"
#include "views/settings/SettingsValues.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsTransfer {

using SettingsValues::Kind;

QJsonObject snapshot(const SettingsStore& store) {
    QJsonObject object;
    for (const SettingsValues::Setting& setting : SettingsValues::all()) {
        const QVariant value = SettingsValues::shown(store, setting);
        switch (setting.kind) {
        case Kind::text: object.insert(setting.key, value.toString()); break;
        case Kind::integer: object.insert(setting.key, value.toLongLong()); break;
        case Kind::boolean: object.insert(setting.key, value.toBool()); break;
        }
    }
    return object;
}

QByteArray encode(const QJsonObject& snapshot) {
    // QJsonObject keeps its members sorted by key.
    return QJsonDocument(snapshot).toJson(QJsonDocument::Indented);
}

QString dateStamp(const QDateTime& when) { return when.toString(QStringLiteral("yyyyMMdd-HHmm")); }

QString proposedFileName(const QDateTime& when) {
    return QStringLiteral("VoviSettings_") + dateStamp(when) + QStringLiteral(".json");
}

QString write(const QString& path, const QByteArray& bytes) {
    const AtomicFile::Result result = AtomicFile::write(path, bytes, 0644, true);
    return result ? QString() : (result.error.isEmpty() ? QStringLiteral("write failed") : result.error);
}

std::optional<QByteArray> read(const QString& path, QString* error) {
    const auto fail = [&](const QString& why) -> std::optional<QByteArray> {
        if (error) *error = why;
        return std::nullopt;
    };
    // Non-blocking open: opening a FIFO with no writer must not wait.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(QString::fromLocal8Bit(std::strerror(errno)));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const int saved = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(saved)));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail(L10n::settingsFileNotRegular());
    }
    if (info.st_size > kMaxImportBytes) {
        ::close(fd);
        return fail(L10n::settingsFileTooLarge());
    }
    // Read at most one byte past the limit, in case the file grew meanwhile.
    QByteArray bytes;
    char buffer[16384];
    while (bytes.size() <= kMaxImportBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            const int saved = errno;
            ::close(fd);
            return fail(QString::fromLocal8Bit(std::strerror(saved)));
        }
        if (n == 0) break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    if (bytes.size() > kMaxImportBytes) return fail(L10n::settingsFileTooLarge());
    return bytes;
}

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    if (value.isBool()) return value.toBool() ? 1 : 0;
    if (!value.isDouble()) return std::nullopt;
    // Whole numbers that fit 64 bits come through exactly; 4.5, 1e30 or
    // NaN do not.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    const qint64 whole = value.toInteger(notWhole);
    if (whole != notWhole) return whole;
    const double d = value.toDouble();
    if (d == -9223372036854775808.0) return notWhole;
    return std::nullopt;
}

std::optional<bool> flag(const QJsonValue& value) {
    if (value.isBool()) return value.toBool();
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    if (d == 0.0) return false;
    if (d == 1.0) return true;
    return std::nullopt;
}

}  // namespace

Applied apply(const QByteArray& bytes, SettingsStore& store) {
    Applied applied;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return applied;
    applied.isSettingsFile = true;
    const QJsonObject object = document.object();
    for (const SettingsValues::Setting& setting : SettingsValues::all()) {
        const auto it = object.constFind(setting.key);
        if (it == object.constEnd()) continue;
        const QJsonValue value = *it;
        switch (setting.kind) {
        case Kind::text:
            if (!value.isString()) {
                applied.skipped << setting.key;
                continue;
            }
            store.setString(setting.key, value.toString());
            break;
        case Kind::integer: {
            const std::optional<qint64> number = wholeNumber(value);
            const std::optional<qint64> allowed =
                number ? SettingsValues::allowedInteger(setting.key, *number) : std::nullopt;
            if (!allowed) {
                applied.skipped << setting.key;
                continue;
            }
            if (*allowed != *number) applied.adjusted << setting.key;
            store.setInt(setting.key, *allowed);
            break;
        }
        case Kind::boolean: {
            const std::optional<bool> on = flag(value);
            if (!on) {
                applied.skipped << setting.key;
                continue;
            }
            store.setBool(setting.key, *on);
            break;
        }
        }
        applied.written << setting.key;
    }
    return applied;
}

QString outcomeText(const Applied& applied) {
    if (!applied.isSettingsFile) return L10n::outcomeImportRefused(L10n::settingsFileNotSettings());
    if (applied.written.isEmpty()) return L10n::outcomeImportRefused(L10n::settingsFileHoldsNoSettings());
    return L10n::outcomeImported(int(applied.written.size()), int(applied.adjusted.size()), int(applied.skipped.size()));
}

}  // namespace SettingsTransfer
