/*
 * Carries settings between a SettingsStore and a JSON file. On export, snapshot() gathers the
 * values, encode() turns them into text and write() puts it on disk; on import, read() fetches the
 * bytes, apply() parses and stores them, and outcomeText() and noteLines() put the resulting
 * Applied into words. Both directions go through SettingsValues::all() and
 * SettingsValues::check(), so one set of rules decides what a file may hold.
 */
#include "views/settings/SettingsTransfer.h"

#include "l10n/L10n.h"
#include "platform/AtomicFile.h"
#include "platform/SettingsStore.h"
#include "views/settings/SettingsValues.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SettingsTransfer {

using SettingsValues::Kind;

namespace {

// The setting's kind picks the JSON type, not the variant's own type, so an integer setting is
// written as a number and a boolean as true or false.
QJsonValue asJson(const SettingsValues::Setting& setting, const QVariant& value) {
    switch (setting.kind) {
    case Kind::text: return value.toString();
    case Kind::integer: return value.toLongLong();
    case Kind::boolean: return value.toBool();
    }
    return {};
}

}  // namespace

QJsonObject snapshot(const SettingsStore& store) {
    using Outcome = SettingsValues::Checked::Outcome;
    QJsonObject object;
    for (const SettingsValues::Setting& setting : SettingsValues::all()) {
        // Passed through the rule the import applies, so a stored value it
        // would refuse or change (an unknown mode, a width of 3 kept from a
        // hand-edited file) is written as the value in force instead: a file
        // this pane exports always imports whole.
        const QJsonValue stored = asJson(setting, SettingsValues::shown(store, setting));
        // A stored copyParallelism of 3 comes back adjusted to 2, and 2 is written; a refused
        // verification mode is replaced by its default.
        const SettingsValues::Checked checked = SettingsValues::check(setting.key, stored);
        object.insert(setting.key, checked.outcome == Outcome::taken      ? stored
                                   : checked.outcome == Outcome::adjusted ? asJson(setting, checked.value)
                                                                          : asJson(setting, setting.fallback));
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
    // An empty text means success to the caller, so a failure without a reason gets a fixed one.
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
        // close() may change errno, so the reason is kept first.
        const int saved = errno;
        ::close(fd);
        return fail(QString::fromLocal8Bit(std::strerror(saved)));
    }
    // The checks look at the open descriptor, not the path, so they concern the very file that is
    // read below.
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
    // The limit is 1048576 bytes. Chunks of up to 16384 are added while the size is not above it,
    // so the array holds 1064960 bytes at most. A file of exactly the limit passes, after one more
    // read that finds its end.
    while (bytes.size() <= kMaxImportBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            // A signal interrupted the read before any data came, so nothing is lost by trying
            // again.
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

// The file's value as it reads in the file: "bogus-mode" with its quotes, 4.5, null, [true].
QString jsonText(const QJsonValue& value) {
    if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    // A scalar, written as the one element of an array and unwrapped.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // 4.5 becomes [4.5], and dropping the first and last byte leaves 4.5.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

QString storedText(const QVariant& value) {
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

}  // namespace

Applied apply(const QByteArray& bytes, SettingsStore& store) {
    using Outcome = SettingsValues::Checked::Outcome;
    Applied applied;
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    // An empty or broken file and a JSON array at the top all return here, before the store is
    // touched.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) return applied;
    applied.isSettingsFile = true;
    const QJsonObject object = document.object();
    for (const SettingsValues::Setting& setting : SettingsValues::all()) {
        const auto it = object.constFind(setting.key);
        // A key the file does not hold keeps its stored value.
        if (it == object.constEnd()) continue;
        const SettingsValues::Checked checked = SettingsValues::check(setting.key, *it);
        if (checked.outcome == Outcome::refused) {
            applied.skipped << setting.key;
            applied.notes.append({setting.key, jsonText(*it), std::nullopt});
            continue;
        }
        if (checked.outcome == Outcome::adjusted) {
            applied.adjusted << setting.key;
            applied.notes.append({setting.key, jsonText(*it), storedText(checked.value)});
        }
        // Each key is stored as it is met; a later refused value does not undo the earlier ones.
        SettingsValues::storeChecked(store, setting.key, checked);
        // An adjusted key is listed here too: one taken, one adjusted and one refused give written
        // 2, adjusted 1, skipped 1.
        applied.written << setting.key;
    }
    return applied;
}

QString outcomeText(const Applied& applied) {
    if (!applied.isSettingsFile) return L10n::outcomeImportRefused(L10n::settingsFileNotSettings());
    // Reached by an empty object and by one whose known keys were all refused; noteLines() still
    // explains the refused ones.
    if (applied.written.isEmpty()) return L10n::outcomeImportRefused(L10n::settingsFileHoldsNoSettings());
    return L10n::outcomeImported(int(applied.written.size()), int(applied.adjusted.size()), int(applied.skipped.size()));
}

QStringList noteLines(const Applied& applied) {
    QStringList lines;
    for (const Applied::Note& note : applied.notes) {
        const QString title = SettingsValues::title(note.key);
        // A note without a stored text marks a refused value.
        lines << (note.stored ? L10n::settingsImportAdjustedLine(title, note.key, note.given, *note.stored)
                              : L10n::settingsImportRefusedLine(title, note.key, note.given));
    }
    return lines;
}

}  // namespace SettingsTransfer
