#include "views/cleanup/CardCopyProof.h"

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
    qint64 modifiedMs = 0;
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
                    const std::optional<CardMarker>& marker, const QList<CopyReport>& reports) {
    CardCopyProof proof;
    proof.level = levelOf(cardName, marker, reports);

    // Every file a content-verified copy of this card passed, with the size
    // and time it had on the card.
    QHash<QString, CoveredFile> covered;
    bool anyResultWithoutTimes = false;
    if (proof.level == CopyProofLevel::contentVerified) {
        for (const CopyReport* report : reportsOfMarker(cardName, marker, reports)) {
            if (!isContentVerified(*report, *marker)) continue;
            const std::optional<FullVerifyAlgorithm> algorithm = report->effectiveAlgorithm();
            for (const FileVerifyResult& result : report->fileResults) {
                if (!result.sourceSize || !result.sourceModifiedAt) {
                    anyResultWithoutTimes = true;
                    continue;
                }
                if (!(algorithm ? result.passed(*algorithm) : result.passed())) continue;
                covered.insert(result.relativePath, {*result.sourceSize, result.sourceModifiedAt->toMSecsSinceEpoch()});
            }
        }
        proof.recordListsFiles = !covered.isEmpty() || !anyResultWithoutTimes;
    }

    for (const ScannedMediaFolder& folder : folders) {
        bool allCovered = true;
        for (const CleanupScan::ScannedFile& file : folder.files) {
            const QString path = folder.relativePath + QLatin1Char('/') + QFile::decodeName(file.name);
            const auto found = covered.constFind(path);
            if (found != covered.cend() && found->size == file.size && found->modifiedMs == file.modifiedMs) continue;
            allCovered = false;
            proof.unprovenFiles << path;
        }
        if (allCovered) proof.provenFolders.insert(folder.id);
    }
    return proof;
}

}  // namespace CardCopyProofs
