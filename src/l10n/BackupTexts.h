#pragma once

#include <QString>

// Texts of the backup copy's outcome, in Chinese and English, on the
// completion card, the history, the PDF and in a failed job's message: where
// the backup went, how much of it, and that it was not verified. They follow
// the language in force at each call, as every L10n text does.
namespace BackupTexts {

QString label();
// The title of the backup copy's own progress block.
QString progressTitle();
QString copyComplete(const QString& path, qint64 files, const QString& bytes);
// Complete, `alreadyThere` of the files standing there from an earlier copy.
QString copyCompleteWithSome(const QString& path, qint64 files, const QString& bytes, qint64 alreadyThere);
QString copyFailed(const QString& path, qint64 files, qint64 total, const QString& bytes);
QString copyStopped(const QString& path, qint64 files, qint64 total, const QString& bytes);
// A failed backup's figures where its failure is said already beside them
// (a report's message opens with it): how far it got, without the heading.
QString copyFailedReach(const QString& path, qint64 files, qint64 total, const QString& bytes);
// The message of a job whose backup copy failed.
QString copyError(const QString& message);

}  // namespace BackupTexts
