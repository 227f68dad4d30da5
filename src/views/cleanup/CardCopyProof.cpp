#include "views/cleanup/CardCopyProof.h"

#include "engine/CleanupRecords.h"
#include "engine/ReportStore.h"
#include "platform/AppPaths.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <sys/stat.h>

CopiesGone& CopiesGone::operator+=(const CopiesGone& other) {
    destinationGone += other.destinationGone;
    missing += other.missing;
    changed += other.changed;
    changedFiles += other.changedFiles;
    return *this;
}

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

// Where one verified copy of a card file was put: below the destination
// root at `rootIndex` of the proof's list of roots.
struct CopyAt {
    int rootIndex = 0;
    QString target;  // below the root, "/"-joined
    // The copy as its verification left it; none in records of earlier versions.
    std::optional<CopyPlaceRecord::VerifiedCopy> verified;
};

// A card file as a verified copy saw it.
struct CoveredFile {
    qint64 size = 0;
    std::optional<qint64> modifiedMs;
    bool passed = false;  // never without a time to match
    // Every passing copy of the file as the card holds it now: any one still
    // standing at its destination keeps the file proven.
    QList<CopyAt> copies;
};

// Takes one copy's word for a file into what the card's copies covered. A
// pass in one copy is not undone by a failure in another; a second pass of
// the file as it was then is a second place its copy may stand.
void cover(CoveredFile& covered, qint64 size, std::optional<qint64> modifiedMs, bool passed, CopyAt at) {
    if (covered.passed) {
        if (passed && covered.size == size && covered.modifiedMs == modifiedMs) covered.copies << std::move(at);
        return;
    }
    covered = {size, modifiedMs, passed, {}};
    if (passed) covered.copies << std::move(at);
}

// A copy that wrote down no places put each file at its card path below the
// card's own folder at the destination.
QString defaultTarget(const CopyReport& report, const QString& relativePath) {
    const QString folder = report.cardFolderName.value_or(QString());
    return folder.isEmpty() ? relativePath : folder + QLatin1Char('/') + relativePath;
}

// Looks at the destinations (stat only, each root once) for the copies of
// the files of one folder.
class CopyLookout {
public:
    explicit CopyLookout(const QStringList& roots) : m_roots(roots), m_rootState(roots.size(), RootState::unknown) {}

    // Why the file's copies are not as the copy left them; none when one stands.
    enum class Gone { none, destinationGone, missing, changed };
    Gone check(const CoveredFile& file) {
        Gone worst = Gone::destinationGone;
        for (const CopyAt& copy : file.copies) {
            if (!rootIsThere(copy.rootIndex)) continue;
            struct stat info {};
            const QByteArray path = QFile::encodeName(m_roots[copy.rootIndex] + QLatin1Char('/') + copy.target);
            if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
                if (worst == Gone::destinationGone) worst = Gone::missing;
                continue;
            }
            // Bytes written over in place, or another file put in its
            // place, give the copy another modification time.
            const bool asVerified = copy.verified ? CopyPlaceRecord::VerifiedCopy::of(info) == *copy.verified
                                                  : qint64(info.st_size) == file.size;
            if (asVerified) return Gone::none;
            worst = Gone::changed;
        }
        return worst;
    }

private:
    enum class RootState : char { unknown, there, gone };
    bool rootIsThere(int index) {
        if (m_rootState[index] == RootState::unknown) {
            struct stat info {};
            const bool there = !m_roots[index].isEmpty() &&
                               ::stat(QFile::encodeName(m_roots[index]).constData(), &info) == 0 && S_ISDIR(info.st_mode);
            m_rootState[index] = there ? RootState::there : RootState::gone;
        }
        return m_rootState[index] == RootState::there;
    }

    QStringList m_roots;
    QList<RootState> m_rootState;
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
                    const ProofRecordSource& records, const CopyPlacesSource& places) {
    CardCopyProof proof;
    const auto recordOf = [&](const CopyReport& report) {
        return records ? records(report) : ReportStore::readProofRecord(AppPaths::reportsDir(), report);
    };
    const auto placesOf = [&](const CopyReport& report) {
        return places ? places(report) : ReportStore::readCopyPlaces(AppPaths::reportsDir(), report);
    };
    QStringList roots;
    proof.level = levelOf(cardName, marker, reports);

    // Every file a content-verified copy of this card listed, with the size
    // and time it had on the card and whether it passed.
    QHash<QString, CoveredFile> listed;
    bool anyResultWithoutTimes = false;
    if (proof.level == CopyProofLevel::contentVerified) {
        for (const CopyReport* report : reportsOfMarker(cardName, marker, reports)) {
            if (!isContentVerified(*report, *marker)) continue;
            const int rootIndex = int(roots.size());
            roots << report->destinationPath;
            std::optional<CopyPlaceRecord> placed;
            const auto copyAt = [&](const QString& relativePath) {
                if (placed) {
                    const auto found = placed->targets.constFind(relativePath);
                    if (found != placed->targets.cend()) {
                        const auto verified = placed->verifiedCopies.constFind(relativePath);
                        if (verified == placed->verifiedCopies.cend()) return CopyAt{rootIndex, *found, std::nullopt};
                        return CopyAt{rootIndex, *found, *verified};
                    }
                }
                return CopyAt{rootIndex, defaultTarget(*report, relativePath), std::nullopt};
            };
            if (report->proofRecord) {
                if (const std::optional<CardProofRecord> record = recordOf(*report)) {
                    placed = placesOf(*report);
                    for (const CardProofRecord::File& file : record->files)
                        cover(listed[file.relativePath], file.size, file.modifiedMs,
                              file.passed && file.modifiedMs.has_value(), copyAt(file.relativePath));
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
                cover(listed[result.relativePath], *result.sourceSize, result.sourceModifiedAt->toMSecsSinceEpoch(),
                      passed, copyAt(result.relativePath));
            }
        }
        proof.recordListsFiles = !listed.isEmpty() || !anyResultWithoutTimes;
    }

    CopyLookout lookout(roots);
    for (const ScannedMediaFolder& folder : folders) {
        QStringList uncovered;
        QList<std::pair<QString, const CoveredFile*>> covered;
        bool onlyUnrecorded = true;
        for (const CleanupScan::ScannedFile& file : folder.files) {
            const QString path = cleanupFilePath(folder.relativePath, QFile::decodeName(file.name));
            const auto found = listed.constFind(path);
            if (found != listed.cend() && found->passed && found->size == file.size &&
                found->modifiedMs == std::optional<qint64>(file.modifiedMs)) {
                covered.append({path, &*found});
                continue;
            }
            uncovered << path;
            // Not listed where the record lists only part of the copy: the
            // file may be one the copy verified.
            if (found == listed.cend() && proof.recordGap != CopyRecordGap::none)
                proof.unrecordedFiles << path;
            else
                onlyUnrecorded = false;
        }
        // The covered files are proven while their copies still stand; they
        // are looked at in every folder, so that the card's count of copies
        // gone holds whatever else a folder lacks.
        CopiesGone gone;
        QStringList goneFiles;
        for (const auto& [path, file] : covered) {
            switch (lookout.check(*file)) {
            case CopyLookout::Gone::none: continue;
            case CopyLookout::Gone::destinationGone: ++gone.destinationGone; break;
            case CopyLookout::Gone::missing: ++gone.missing; break;
            case CopyLookout::Gone::changed:
                ++gone.changed;
                gone.changedFiles << path;
                break;
            }
            goneFiles << path;
        }
        // Named in the order the user reads them, whatever the card's listing order.
        std::sort(gone.changedFiles.begin(), gone.changedFiles.end());
        proof.copiesGoneFiles << goneFiles;
        proof.copiesGone += gone;
        proof.unprovenFiles << uncovered << goneFiles;
        if (uncovered.isEmpty()) {
            if (goneFiles.isEmpty()) {
                proof.provenFolders.insert(folder.id);
                continue;
            }
            proof.unprovenFilesByFolder.insert(folder.id, goneFiles);
            proof.copiesGoneByFolder.insert(folder.id, gone);
            continue;
        }
        // Files the copy never saw are what the folder is unproven for.
        proof.unprovenFilesByFolder.insert(folder.id, uncovered);
        if (onlyUnrecorded) proof.foldersOnlyUnrecorded.insert(folder.id);
    }
    if (proof.unrecordedFiles.isEmpty()) proof.recordGap = CopyRecordGap::none;
    return proof;
}

}  // namespace CardCopyProofs
