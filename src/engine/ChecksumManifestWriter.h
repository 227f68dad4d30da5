#pragma once

#include "model/FileVerifyResult.h"
#include "model/VerificationMode.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>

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

// What ends the removal of the temporaries an earlier writer left in the
// folder (see writeBeside) before its listing is read to its end: a
// destination decides what the listing gives, and one may never end.
struct Stops {
    const std::atomic<bool>* cancel = nullptr;  // raised by cancel
    std::function<bool()> driveThere;           // false once the drive went
};

// Writes the algorithm's files into `folder` (a card's own folder) without
// ever replacing anything there: another copy's manifests (an earlier copy
// of this card, whose report names them, or of another card of the same
// label) and anybody's file stay as they are. The names take the lowest
// number at which all of them are free. Returns the names written; `linksMet`
// gets the path of each link found at a name passed over, which is neither
// followed nor replaced. Nothing is read back, and the writer stops (writing
// nothing) once `stops` says so, also while it waits for another's turn in
// the folder or tries the numbers.
QStringList writeBeside(const QString& folder, const Input& input, FullVerifyAlgorithm algorithm,
                        const QDateTime& generatedAt = QDateTime::currentDateTimeUtc(),
                        QStringList* linksMet = nullptr, const Stops& stops = {});

}  // namespace ChecksumManifestWriter
