#pragma once

#include "model/FileVerifyResult.h"
#include "model/VerificationMode.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// The checksum manifests left beside a fully verified copy
// ("SHA256_MANIFEST.json", "MD5_MANIFEST.json"): the card, the algorithm, the
// time, the totals and every verified file with its digests and verdict.
//
// The manifest lists every file of the job, so callers hand in the complete
// result list (not the shortened list a job keeps for display): a delivery
// that names only part of the footage cannot be checked by post-production.
namespace ChecksumManifestWriter {

struct Input {
    QString sourceName;
    int totalFiles = 0;
    int checksumErrors = 0;
    QList<FileVerifyResult> results;  // every verified file, in verification order
};

// The file names an algorithm writes, in writing order.
QStringList fileNames(FullVerifyAlgorithm algorithm);

// The manifest document: pretty-printed, keys sorted, two-space indent,
// " : " between key and value, "/" written as "\/".
QByteArray encode(const Input& input, FullVerifyAlgorithm algorithm, const QDateTime& generatedAt);

// The algorithm's file names with the number `n` (" 1", " 2" … before
// ".json"; none for 0).
QStringList fileNames(FullVerifyAlgorithm algorithm, int n);

// Writes the algorithm's files into `folder` (a card's own folder) without
// ever replacing a manifest already there (an earlier card of the same label,
// an earlier run): the names take the lowest number at which none of them
// exists yet. Returns the names written.
QStringList writeBeside(const QString& folder, const Input& input, FullVerifyAlgorithm algorithm,
                        const QDateTime& generatedAt = QDateTime::currentDateTimeUtc());

}  // namespace ChecksumManifestWriter
