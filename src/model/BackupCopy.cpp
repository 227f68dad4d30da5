/*
 * Turns the outcome of a backup copy into a line for the reader and into JSON and back. The state
 * decides which sentence is used and which counts it gives. On reading, the state, path and three
 * counts are required, while the count of files already there is optional and checked against the
 * number of files.
 */
#include "model/BackupCopy.h"

#include "l10n/BackupTexts.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/JsonRead.h"
#include "platform/ByteFormatter.h"
#include "model/FolderDisplayName.h"

#include <QJsonObject>

// These strings are what stored records hold, so changing one makes older records with that state
// read as none. The return after the switch covers a value outside the enum and reports it as
// failed, not as complete.
QString toRawValue(BackupCopy::State state) {
    switch (state) {
    case BackupCopy::State::complete: return QStringLiteral("complete");
    case BackupCopy::State::failed: return QStringLiteral("failed");
    case BackupCopy::State::stopped: return QStringLiteral("stopped");
    case BackupCopy::State::notMade: return QStringLiteral("notMade");
    }
    return QStringLiteral("failed");
}

// Compares against toRawValue, so the spellings stand in one place. A new state must be added to
// this list as well, or it will be written but not read back.
std::optional<BackupCopy::State> backupStateFromRawValue(const QString& raw) {
    for (const BackupCopy::State state :
         {BackupCopy::State::complete, BackupCopy::State::failed, BackupCopy::State::stopped, BackupCopy::State::notMade})
        if (toRawValue(state) == raw) return state;
    return std::nullopt;
}

QString BackupCopy::summaryLine() const {
    const QString size = ByteFormatter::format(bytes);
    // The local hides the member of the same name: the sentences below get the display form, while
    // toJson stores the full path.
    const QString path = FolderDisplayName::ofPath(this->path);
    switch (state) {
    case State::complete:
        if (alreadyThere > 0) return BackupTexts::copyCompleteWithSome(path, files, size, alreadyThere);
        return BackupTexts::copyComplete(path, files, size);
    case State::failed: return BackupTexts::copyFailed(path, files, totalFiles, size);
    case State::stopped: return BackupTexts::copyStopped(path, files, totalFiles, size);
    case State::notMade: return OutcomeTexts::backupNotMade(path);
    }
    return {};
}

QString BackupCopy::summaryLineBeside(const std::optional<QString>& message) const {
    // The shorter line needs all three: a failed state, a message, and a message that opens with
    // the backup failure. In all other cases the full line is given, so the failure is not left
    // unsaid.
    if (state != State::failed || !message || !L10n::opensWithBackupFailure(*message)) return summaryLine();
    return BackupTexts::copyFailedReach(FolderDisplayName::ofPath(path), files, totalFiles, ByteFormatter::format(bytes));
}

QJsonValue BackupCopy::toJson() const {
    return QJsonObject{
        {QStringLiteral("state"), toRawValue(state)},
        {QStringLiteral("path"), path},
        {QStringLiteral("files"), files},
        {QStringLiteral("bytes"), bytes},
        {QStringLiteral("totalFiles"), totalFiles},
        {QStringLiteral("alreadyThere"), alreadyThere},
        // Said outright, so that no reader takes the backup for a proven copy.
        {QStringLiteral("verified"), false},
    };
}

std::optional<BackupCopy> BackupCopy::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    BackupCopy backup;
    // A missing or non-string state becomes an empty string, which matches no raw value and so
    // rejects the record.
    const std::optional<State> state = backupStateFromRawValue(object.value(QLatin1String("state")).toString());
    if (!state || !JsonRead::string(object, "path", &backup.path) || !JsonRead::int64(object, "files", &backup.files) ||
        !JsonRead::int64(object, "bytes", &backup.bytes) || !JsonRead::int64(object, "totalFiles", &backup.totalFiles))
        return std::nullopt;
    backup.state = *state;
    // Written since the backup counted what stood there already.
    const QJsonValue already = object.value(QLatin1String("alreadyThere"));
    // A count out of range is dropped without losing the record: with 10 files, an alreadyThere of
    // 12 or -1 leaves the default 0, while 10 is taken.
    if (already.isDouble() && already.toDouble() >= 0 && already.toDouble() <= double(backup.files))
        backup.alreadyThere = qint64(already.toDouble());
    return backup;
}
