#include "views/cleanup/CardCopyProof.h"

#include "engine/ReportStore.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QHash>

namespace CardCopyProofs {

namespace {

// The reports naming the card whose copy left the marker it holds.
QList<const CopyReport*> reportsOfMarker(const QString& cardName, const std::optional<CardMarker>& marker,
                                         const QList<CopyReport>& reports) {
    QList<const CopyReport*> own;
    if (!marker) return own;
    for (const CopyReport& report : reports)
        if (report.sourceName == cardName && marker->belongsTo(report)) own << &report;
    return own;
}

bool isContentVerified(const CopyReport& report, const CardMarker& marker) {
    return report.verdict() == CopyVerdict::verified && marker.passed();
}

// A card file as a verified copy saw it.
struct CoveredFile {
    qint64 size = 0;
    std::optional<qint64> modifiedMs;
    bool passed = false;  // never without a time to match
};

}  // namespace

CopyProofLevel levelOf(const QString& cardName, const std::optional<CardMarker>& marker,
                       const QList<CopyReport>& reports) {
    CopyProofLevel level = CopyProofLevel::none;
    for (const CopyReport* report : reportsOfMarker(cardName, marker, reports)) {
        if (isContentVerified(*report, *marker)) return CopyProofLevel::contentVerified;
        if (report->verdict() == CopyVerdict::sizesChecked) level = CopyProofLevel::sizesChecked;
    }
    return level;
}

CardCopyProof prove(const QString& cardName, const QList<ScannedMediaFolder>& folders,
                    const std::optional<CardMarker>& marker, const QList<CopyReport>& reports,
                    const ProofRecordSource& records) {
    CardCopyProof proof;
    const auto recordOf = [&](const CopyReport& report) {
        return records ? records(report) : ReportStore::readProofRecord(AppPaths::reportsDir(), report);
    };
    proof.level = levelOf(cardName, marker, reports);

    // Every file a content-verified copy of this card listed, with the size
    // and time it had on the card and whether it passed.
    QHash<QString, CoveredFile> listed;
    bool anyResultWithoutTimes = false;
    if (proof.level == CopyProofLevel::contentVerified) {
        for (const CopyReport* report : reportsOfMarker(cardName, marker, reports)) {
            if (!isContentVerified(*report, *marker)) continue;
            if (report->proofRecord) {
                if (const std::optional<CardProofRecord> record = recordOf(*report)) {
                    for (const CardProofRecord::File& file : record->files) {
                        CoveredFile& covered = listed[file.relativePath];
                        if (covered.passed) continue;
                        covered = {file.size, file.modifiedMs, file.passed && file.modifiedMs.has_value()};
                    }
                    continue;
                }
            }
            // The kept results alone, read back from the report's file (the
            // history holds none): when they are only the first files the
            // copy verified, the rest of the card is beyond what they list,
            // because the record of every file is gone or damaged, or because
            // an earlier version wrote none.
            const std::optional<CopyReport> full = ReportStore::readFull(*report);
            const QList<FileVerifyResult> results = full ? full->fileResults : QList<FileVerifyResult>();
            if (qint64(results.size()) < report->totalFiles) {
                if (report->proofRecord)
                    proof.recordGap = CopyRecordGap::unreadable;
                else if (proof.recordGap == CopyRecordGap::none)
                    proof.recordGap = CopyRecordGap::predatesCheck;
            }
            const std::optional<FullVerifyAlgorithm> algorithm = report->effectiveAlgorithm();
            for (const FileVerifyResult& result : results) {
                if (!result.sourceSize || !result.sourceModifiedAt) {
                    anyResultWithoutTimes = true;
                    continue;
                }
                const bool passed = algorithm ? result.passed(*algorithm) : result.passed();
                CoveredFile& file = listed[result.relativePath];
                // A pass in one copy is not undone by a failure in another.
                if (file.passed) continue;
                file = {*result.sourceSize, result.sourceModifiedAt->toMSecsSinceEpoch(), passed};
            }
        }
        proof.recordListsFiles = !listed.isEmpty() || !anyResultWithoutTimes;
    }

    for (const ScannedMediaFolder& folder : folders) {
        QStringList uncovered;
        bool onlyUnrecorded = true;
        for (const CleanupScan::ScannedFile& file : folder.files) {
            const QString path = folder.relativePath + QLatin1Char('/') + QFile::decodeName(file.name);
            const auto found = listed.constFind(path);
            if (found != listed.cend() && found->passed && found->size == file.size &&
                found->modifiedMs == std::optional<qint64>(file.modifiedMs))
                continue;
            uncovered << path;
            // Not listed where the record lists only part of the copy: the
            // file may be one the copy verified.
            if (found == listed.cend() && proof.recordGap != CopyRecordGap::none)
                proof.unrecordedFiles << path;
            else
                onlyUnrecorded = false;
        }
        if (uncovered.isEmpty()) {
            proof.provenFolders.insert(folder.id);
            continue;
        }
        proof.unprovenFiles << uncovered;
        proof.unprovenFilesByFolder.insert(folder.id, uncovered);
        if (onlyUnrecorded) proof.foldersOnlyUnrecorded.insert(folder.id);
    }
    if (proof.unrecordedFiles.isEmpty()) proof.recordGap = CopyRecordGap::none;
    return proof;
}

}  // namespace CardCopyProofs
