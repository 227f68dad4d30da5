#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// What became of a job's backup copy (the second copy of the card's files to
// the backup folder). The backup copy is never verified: every surface that
// names it says so.
struct BackupCopy {
    enum class State {
        complete,  // every file of the card reached the backup folder
        failed,    // files did not reach it: the job failed
        stopped,   // the job was cancelled while the backup copy ran
        notMade,   // the job ended (cancelled, refused, failed) before its backup copy began
    };
    State state = State::complete;
    // The backup root the card's files were copied to.
    QString path;
    // Files in the backup copy and their bytes, of the card's totalFiles.
    qint64 files = 0;
    qint64 bytes = 0;
    qint64 totalFiles = 0;
    // Of `files`, those found at the backup folder already (written by an
    // earlier copy), not written now; 0 in records that did not count them.
    qint64 alreadyThere = 0;

    // One line for the completion card, the history, the PDF and the log.
    QString summaryLine() const;
    // The line beside a report's message: a failed backup whose failure the
    // message already says gives only how far it got.
    QString summaryLineBeside(const std::optional<QString>& message) const;

    // Stored as an object under the report's "backup" key; readers that do
    // not know the key ignore it. A value that is not a sound record reads
    // as none.
    QJsonValue toJson() const;
    static std::optional<BackupCopy> fromJson(const QJsonValue& value);

    bool operator==(const BackupCopy&) const = default;
};

// "complete", "failed", "stopped", "notMade".
QString toRawValue(BackupCopy::State state);
std::optional<BackupCopy::State> backupStateFromRawValue(const QString& raw);
