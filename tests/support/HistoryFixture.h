/*
 * Builds finished copy reports in memory: at() gives a start time, report() derives the end time
 * and totals from it and calls result() once per file for a passing checksum entry.
 */
#pragma once

#include "model/CopyReport.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

// Stored reports for the history tests, built field by field.
namespace HistoryFixture {

inline FileVerifyResult result(const QString& path, bool sha256Passed = true, bool md5Passed = true) {
    FileVerifyResult r;
    r.relativePath = path;
    // Source and target digests stay equal even when a flag is passed as false, so only the flags
    // mark a failure.
    r.sourceSHA256 = r.targetSHA256 = QStringLiteral("a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
    r.sourceMD5 = r.targetMD5 = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    r.sha256Passed = sha256Passed;
    r.md5Passed = md5Passed;
    return r;
}

// A completed, fully verified report of `files` files made at `created`
// (local time), lasting `seconds`.
inline CopyReport report(const QString& card, const QDateTime& created, int files = 3, double seconds = 60) {
    CopyReport r;
    r.jobId = QUuid::createUuid();
    r.sourceName = card;
    r.destinationPath = QStringLiteral("/srv/footage/Shoot_01");
    r.createdAt = created;
    r.completedAt = created.addMSecs(qint64(seconds * 1000));
    r.totalFiles = r.copiedFiles = files;
    // Widened before multiplying, since nine files already make 2,250,000,000 bytes, past a 32-bit
    // int.
    r.totalBytes = qint64(files) * 250'000'000;
    r.status = CopyJobStatus::completed;
    r.verificationMode = QStringLiteral("full");
    r.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    // Numbers are zero-padded to four digits, so three files end in C0001.MP4 to C0003.MP4.
    for (int i = 1; i <= files; ++i) r.fileResults.append(result(QStringLiteral("DCIM/100MSDCF/C%1.MP4").arg(i, 4, 10, QLatin1Char('0'))));
    return r;
}

inline QDateTime at(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

}  // namespace HistoryFixture
