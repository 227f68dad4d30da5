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

// Whether the manifest `document` is one of an earlier run of this very copy:
// the same card name, every file it lists is among `input`'s (by its path
// from the manifest's folder), and each file it lists as verified has the
// same digests there, at least one of them. A manifest of another card (a
// card of the same label writes other files, or other bytes under the same
// names) never is; replacing one that is loses nothing it said.
bool describesTheseFiles(const QByteArray& document, const Input& input);

// What ends the removal of the temporaries an earlier writer left in the
// folder (see writeBeside) before its listing is read to its end: a
// destination decides what the listing gives, and one may never end.
struct Stops {
    const std::atomic<bool>* cancel = nullptr;  // raised by cancel
    std::function<bool()> driveThere;           // false once the drive went
};

// Writes the algorithm's files into `folder` (a card's own folder) without
// ever replacing another's manifest (an earlier card of the same label, a
// file of somebody's): the names take the lowest number at which each of
// them is free or holds an earlier manifest of this copy, which is updated
// in place, so a copy run again leaves one set of manifests. Returns the
// names written; `linksMet` gets the path of each link found at a name
// passed over, which is neither followed nor replaced. A writer that waits
// for another's turn in the folder writes nothing once `stops` says so.
QStringList writeBeside(const QString& folder, const Input& input, FullVerifyAlgorithm algorithm,
                        const QDateTime& generatedAt = QDateTime::currentDateTimeUtc(),
                        QStringList* linksMet = nullptr, const Stops& stops = {});

}  // namespace ChecksumManifestWriter
