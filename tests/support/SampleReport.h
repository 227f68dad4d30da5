#pragma once

#include "model/CopyReport.h"

#include <QDateTime>
#include <QUuid>

// A stored report of a clean or partly failed full copy of `card` into
// /srv/footage/Wedding_2026: `clips` clips and four stills, the first `failed`
// clips with mismatching digests, taking `seconds`. The history pictures and
// the window's scenes show such reports.
inline CopyReport sampleReport(const QString& card, const QDateTime& created, int clips, int failed, double seconds) {
    const auto file = [](const QString& path, bool passed) {
        FileVerifyResult f;
        f.relativePath = path;
        f.sourceSHA256 = f.targetSHA256 = QStringLiteral("a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
        f.sourceMD5 = f.targetMD5 = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
        f.sha256Passed = f.md5Passed = passed;
        return f;
    };
    const auto clip = [](int i) { return QStringLiteral("PRIVATE/M4ROOT/CLIP/C%1.MP4").arg(i, 4, 10, QLatin1Char('0')); };
    CopyReport r;
    r.jobId = QUuid::createUuid();
    r.sourceName = card;
    r.destinationPath = QStringLiteral("/srv/footage/Wedding_2026");
    r.cardFolderName = card;
    r.createdAt = created;
    r.completedAt = created.addMSecs(qint64(seconds * 1000));
    r.totalFiles = clips + 4;
    r.copiedFiles = r.totalFiles - failed;
    r.totalBytes = qint64(clips) * 1'800'000'000 + 4 * 12'000'000;
    r.status = CopyJobStatus::completed;
    r.verificationMode = QStringLiteral("full");
    r.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    r.checksumErrors = failed;
    for (int i = 1; i <= clips; ++i) r.fileResults << file(clip(i), i > failed);
    for (int i = 1; i <= 4; ++i)
        r.fileResults << file(QStringLiteral("DCIM/100MSDCF/DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0')), true);
    for (int i = 1; i <= failed; ++i) r.failedFiles << clip(i);
    r.checksumManifests = {card + QStringLiteral("/SHA256_MANIFEST.json"), card + QStringLiteral("/MD5_MANIFEST.json")};
    return r;
}
