#include "engine/CardCopyProof.h"

#include "engine/CleanupRecords.h"
#include "engine/ReportStore.h"
#include "model/CardKey.h"
#include "platform/AppPaths.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

void CopiesGone::add(FileGap gap, const QString& path) {
    switch (gap) {
    case FileGap::destinationGone: ++destinationGone; return;
    case FileGap::copyMissing: ++missing; return;
    case FileGap::copyChanged:
        ++changed;
        changedFiles << path;
        return;
    case FileGap::notACopy: ++notACopy; return;
    // Not of the copy's side: the copy may stand as the copy left it.
    case FileGap::notInCopy:
    case FileGap::cardFileChanged:
    case FileGap::unrecorded: return;
    }
}

CopiesGone& CopiesGone::operator+=(const CopiesGone& other) {
    destinationGone += other.destinationGone;
    missing += other.missing;
    changed += other.changed;
    changedFiles += other.changedFiles;
    notACopy += other.notACopy;
    return *this;
}

int FileGapCounts::total() const {
    int all = 0;
    for (const int count : counts) all += count;
    return all;
}

QList<std::pair<FileGap, int>> FileGapCounts::present() const {
    QList<std::pair<FileGap, int>> present;
    for (const FileGap gap : FileGaps::kAll)
        if (of(gap) > 0) present.append({gap, of(gap)});
    return present;
}

namespace CardCopyProofs {

namespace {

// A content-verified copy of a card of this name that could not leave its
// marker (a root folder with no room for it, a name in its way): it may well
// be this card's copy, and no marker can ever say so.
bool leftNoMarker(const CopyReport& report) {
    return report.markerNotWritten.has_value() && report.verdict() == CopyVerdict::verified;
}

// The reports naming the card whose copy left the marker it holds, and
// those of its name whose content-verified copy could not leave one: a
// card such a copy may have been made of is held to what its copies prove
// (and that copy proves nothing, as its report says), never cleaned as a
// card no copy names.
QList<const CopyReport*> reportsOfCard(const QString& cardName, const std::optional<CardMarker>& marker,
                                       const QList<CopyReport>& reports) {
    QList<const CopyReport*> own;
    for (const CopyReport& report : reports)
        if (CardKey::same(report.sourceName, cardName) &&
            ((marker && marker->belongsTo(report)) || leftNoMarker(report)))
            own << &report;
    return own;
}

bool isContentVerified(const CopyReport& report, const std::optional<CardMarker>& marker) {
    if (leftNoMarker(report)) return true;
    return report.verdict() == CopyVerdict::verified && marker && marker->passed();
}

// Takes one copy's word for a file into what the card's copies covered. A
// pass in one copy is not undone by a failure in another; a second pass of
// the file as it was then is a second place its copy may stand.
void cover(CoveredFile& covered, qint64 size, std::optional<qint64> modifiedMs, bool passed, VerifiedCopyPlace at) {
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

// Copies looked at together at most; a share answers many looks at once
// far sooner than one after another.
constexpr int kLookers = 8;
// Fewer copies than this are looked at on the proof's own thread.
constexpr qsizetype kCopiesPerLooker = 64;

// A copy that stood only once read again, as the record the proof read had
// it and as it stands now.
struct Reconfirmed {
    QUuid jobId;
    QString relativePath;  // the card file's
    CopyPlaceRecord::VerifiedCopy was;
    CopyPlaceRecord::VerifiedCopy now;
};

// Looks at the copies of every covered file, up to kLookers at a time,
// counting each into `progress` as it is done. `blindRoots` gets the roots
// of the copies that stood where a copy written over with its size and time
// kept cannot be seen without a read, `readAgain` what the deletion reads
// of each file: its copy, its card file, both or neither.
std::vector<VerifiedCopyCheck::State> lookAt(const QList<std::pair<QString, const CoveredFile*>>& covered,
                                             const QStringList& roots, const QString& cardRoot,
                                             ProofProgress* progress, QList<Reconfirmed>* reconfirmed,
                                             QStringList* blindRoots,
                                             std::vector<VerifiedCopyCheck::ReadBeforeDeletion>* readAgain,
                                             const std::atomic<bool>* stop) {
    std::vector<VerifiedCopyCheck::State> states(size_t(covered.size()), VerifiedCopyCheck::State::destinationGone);
    readAgain->assign(size_t(covered.size()), {});
    if (covered.isEmpty()) return states;
    if (progress) progress->total += int(covered.size());
    VerifiedCopyCheck check(roots);
    if (!cardRoot.isEmpty()) check.setCard(cardRoot);
    check.setStop(stop);
    std::atomic<qsizetype> next{0};
    std::mutex reconfirmedMutex;
    QSet<QString> blind;
    const auto look = [&] {
        for (qsizetype i = next++; i < covered.size(); i = next++) {
            // Stopped: the copies not looked at prove nothing.
            if (stop && stop->load()) break;
            const QList<VerifiedCopyPlace>& copies = covered[i].second->copies;
            qsizetype standing = -1;
            std::optional<CopyPlaceRecord::VerifiedCopy> confirmedAs;
            const std::optional<struct stat> cardNow =
                cardRoot.isEmpty() ? std::nullopt : check.cardFileStatus(covered[i].first);
            const std::optional<VerifiedCopyCheck::FileId> cardFile =
                cardNow ? std::optional(VerifiedCopyCheck::FileId{quint64(cardNow->st_dev), quint64(cardNow->st_ino)})
                        : std::nullopt;
            states[size_t(i)] = check.checkAny(copies, &standing, &confirmedAs, cardFile);
            const bool standsBlind = standing >= 0 && !check.seesChangesKeepingTime(copies[standing].root);
            if (standing >= 0 && cardNow && check.cardFileChangedUnread(copies[standing], *cardNow)) {
                // Its identity shows the card file is not the one the copy
                // read: the deletion keeps it, and so the figures count it.
                states[size_t(i)] = VerifiedCopyCheck::State::cardFileChanged;
            } else if (standing >= 0) {
                // What the deletion reads before the card file goes: the copy
                // where its drive cannot show a change that kept its size and
                // time, or was away since the copy was verified; the card file
                // where only its bytes can tell it is still the file copied.
                const VerifiedCopyCheck::ReadBeforeDeletion reads =
                    cardRoot.isEmpty() ? VerifiedCopyCheck::ReadBeforeDeletion{check.mustReadAgain(copies[standing]), false}
                                       : check.readsBeforeDeletion(copies[standing], cardNow ? &*cardNow : nullptr);
                (*readAgain)[size_t(i)] = reads;
            }
            if (confirmedAs || standsBlind) {
                std::lock_guard<std::mutex> lock(reconfirmedMutex);
                if (confirmedAs)
                    reconfirmed->append(
                        {copies[standing].jobId, covered[i].first, *copies[standing].verified, *confirmedAs});
                if (standsBlind) blind.insert(copies[standing].root);
            }
            if (progress) ++progress->checked;
        }
    };
    const int lookers = int(std::min<qsizetype>(kLookers, covered.size() / kCopiesPerLooker));
    std::vector<std::thread> threads;
    for (int i = 1; i < lookers; ++i) threads.emplace_back(look);
    look();
    for (std::thread& thread : threads) thread.join();
    *blindRoots = blind.values();
    blindRoots->sort();
    return states;
}

// The record is read again here, not taken as the proof began with it: a
// look at many copies takes a while, and a record written meanwhile (by
// another proof, or a copy of the card) is not put back to an older state.
// A copy's entry is replaced only while it still reads as the proof read it.
void keepReconfirmed(const QHash<QUuid, CopyReport>& reportsByJob, const QList<Reconfirmed>& reconfirmed) {
    QHash<QUuid, QList<const Reconfirmed*>> byJob;
    for (const Reconfirmed& copy : reconfirmed) byJob[copy.jobId] << &copy;
    static std::mutex writing;  // one write-back of a record at a time
    const std::lock_guard<std::mutex> lock(writing);
    const ReportStore store(AppPaths::reportsDir());
    for (auto job = byJob.cbegin(); job != byJob.cend(); ++job) {
        const auto report = reportsByJob.constFind(job.key());
        std::optional<CopyPlaceRecord> current =
            report != reportsByJob.cend() ? ReportStore::readCopyPlaces(AppPaths::reportsDir(), *report) : std::nullopt;
        if (!current) continue;
        bool changed = false;
        for (const Reconfirmed* copy : job.value()) {
            const auto entry = current->verifiedCopies.find(copy->relativePath);
            if (entry == current->verifiedCopies.end() || *entry != copy->was) continue;
            *entry = copy->now;
            changed = true;
        }
        if (changed) store.writeCopyPlaces(*current);
    }
}

}  // namespace

CopyProofLevel levelOf(const QString& cardName, const std::optional<CardMarker>& marker,
                       const QList<CopyReport>& reports) {
    CopyProofLevel level = CopyProofLevel::none;
    for (const CopyReport* report : reportsOfCard(cardName, marker, reports)) {
        if (isContentVerified(*report, marker)) return CopyProofLevel::contentVerified;
        if (report->verdict() == CopyVerdict::sizesChecked) level = CopyProofLevel::sizesChecked;
    }
    return level;
}

CardCoverage coverageOf(const QString& cardName, const std::optional<CardMarker>& marker,
                        const QList<CopyReport>& reports, const ProofRecordSource& records,
                        const CopyPlacesSource& places) {
    CardCoverage coverage;
    const auto recordOf = [&](const CopyReport& report) {
        return records ? records(report) : ReportStore::readProofRecord(AppPaths::reportsDir(), report);
    };
    const auto placesOf = [&](const CopyReport& report) {
        return places ? places(report) : ReportStore::readCopyPlaces(AppPaths::reportsDir(), report);
    };
    QStringList& roots = coverage.roots;
    coverage.level = levelOf(cardName, marker, reports);
    if (coverage.level != CopyProofLevel::contentVerified) return coverage;

    // Every file a content-verified copy of this card listed, with the size
    // and time it had on the card and whether it passed.
    QHash<QString, CoveredFile>& listed = coverage.listed;
    bool anyResultWithoutTimes = false;
    for (const CopyReport* report : reportsOfCard(cardName, marker, reports)) {
        if (!isContentVerified(*report, marker)) continue;
        const QString& root = report->destinationPath;
        if (!roots.contains(root)) roots << root;
        std::optional<CopyPlaceRecord> placed;
        const auto copyAt = [&](const QString& relativePath, qint64 cardFileSize) {
            if (placed) {
                const auto found = placed->targets.constFind(relativePath);
                if (found != placed->targets.cend()) {
                    const auto verified = placed->verifiedCopies.constFind(relativePath);
                    if (verified == placed->verifiedCopies.cend())
                        return VerifiedCopyPlace{root, *found, std::nullopt, cardFileSize, report->jobId, {}};
                    return VerifiedCopyPlace{root, *found, *verified, cardFileSize, report->jobId, {}};
                }
            }
            return VerifiedCopyPlace{root, defaultTarget(*report, relativePath), std::nullopt, cardFileSize,
                                     report->jobId, {}};
        };
        // A copy that could not keep every record (its report, its record
        // of every file, the card's marker) proves nothing, as it told.
        if (report->recordsNotKept()) {
            coverage.recordGap = CopyRecordGap::unreadable;
            continue;
        }
        if (report->proofRecord) {
            // A copy that kept its records proves only with them whole:
            // without where each copy went and how it was left, only a
            // copy's size could be held against its card file, and bytes
            // written over it with its time put back would pass.
            // The two records of a card of many files take about as long to
            // read each: the reports folder's are read side by side (a
            // caller's sources are called on its thread alone).
            std::optional<CardProofRecord> record;
            if (!records && !places) {
                std::future<std::optional<CardProofRecord>> reading =
                    std::async(std::launch::async, [&recordOf, report] { return recordOf(*report); });
                placed = placesOf(*report);
                record = reading.get();
            } else {
                record = recordOf(*report);
                placed = placesOf(*report);
            }
            const bool placesKept = report->copyPlaces.has_value() ||
                                    (!places && ReportStore::hasCopyPlaces(AppPaths::reportsDir(), *report));
            if (!record || (placesKept && !placed)) {
                coverage.recordGap = CopyRecordGap::unreadable;
                continue;
            }
            if (placed) coverage.reportsByJob.insert(report->jobId, *report);
            for (const CardProofRecord::File& file : record->files) {
                VerifiedCopyPlace at = copyAt(file.relativePath, file.size);
                at.cardFile = file.identity;
                cover(listed[file.relativePath], file.size, file.modifiedMs,
                      file.passed && file.modifiedMs.has_value(), std::move(at));
            }
            continue;
        }
        // The kept results alone, read back from the report's file (the
        // history holds none), of a report from before the record of
        // every file: when they are only the first files the copy
        // verified, the rest of the card is beyond what they list.
        const std::optional<CopyReport> full = ReportStore::readFull(*report);
        const QList<FileVerifyResult> results = full ? full->fileResults : QList<FileVerifyResult>();
        if (qint64(results.size()) < report->totalFiles && coverage.recordGap == CopyRecordGap::none)
            coverage.recordGap = CopyRecordGap::predatesCheck;
        const std::optional<FullVerifyAlgorithm> algorithm = report->effectiveAlgorithm();
        for (const FileVerifyResult& result : results) {
            if (!result.sourceSize || !result.sourceModifiedAt) {
                anyResultWithoutTimes = true;
                continue;
            }
            const bool passed = algorithm ? result.passed(*algorithm) : result.passed();
            cover(listed[result.relativePath], *result.sourceSize, result.sourceModifiedAt->toMSecsSinceEpoch(),
                  passed, copyAt(result.relativePath, *result.sourceSize));
        }
    }
    coverage.recordListsFiles = !listed.isEmpty() || !anyResultWithoutTimes;
    return coverage;
}

const CoveredFile* CardCoverage::covering(const QString& recordPath, qint64 size, qint64 modifiedMs) const {
    const auto found = listed.constFind(recordPath);
    if (found == listed.cend() || !found->passed || found->size != size ||
        found->modifiedMs != std::optional<qint64>(modifiedMs))
        return nullptr;
    return &*found;
}

FileGap CardCoverage::gapOfUncovered(const QString& recordPath) const {
    const auto found = listed.constFind(recordPath);
    // Not listed where the record lists only part of the copy: the file may
    // be one the copy verified.
    if (found == listed.cend()) return recordGap != CopyRecordGap::none ? FileGap::unrecorded : FileGap::notInCopy;
    // Verified as it was, but the card holds it with another size or time
    // now: it changed on the card since the copy. One whose verification
    // did not pass was never in the verified copy.
    return found->passed ? FileGap::cardFileChanged : FileGap::notInCopy;
}

QStringList recordPathsOf(const QString& folderRelativePath, const QList<CleanupScan::ScannedFile>& files) {
    // Each name as UTF-8 gives it; none (empty: no file has an empty name)
    // for one that is not UTF-8.
    QStringList names;
    names.reserve(files.size());
    bool allUtf8 = true;
    for (const CleanupScan::ScannedFile& file : files) {
        const bool utf8 = NativeName::isUtf8(file.name);
        allUtf8 = allUtf8 && utf8;
        names << (utf8 ? QFile::decodeName(file.name) : QString());
    }
    QStringList paths;
    paths.reserve(files.size());
    // The names the copy numbered around are needed only where one was not UTF-8.
    QSet<QString> taken;
    if (!allUtf8)
        for (const QString& name : names)
            if (!name.isEmpty()) taken.insert(name);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const CleanupScan::ScannedFile& file = files[i];
        QString name = names[i];
        if (name.isEmpty()) {
            // As the copy named it: numbered before the extension while the
            // name is taken by another file of the folder.
            const QString wanted = NativeName::shownForm(file.name);
            const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
            const QString stem = dot <= 0 ? wanted : wanted.left(dot);
            const QString extension = dot <= 0 ? QString() : wanted.mid(dot);
            name = wanted;
            for (int n = 1; taken.contains(name); ++n)
                name = stem + QLatin1Char(' ') + QString::number(n) + extension;
            taken.insert(name);
        }
        paths << cleanupFilePath(folderRelativePath, name);
    }
    return paths;
}

std::optional<FileGap> gapOf(VerifiedCopyCheck::State state) {
    switch (state) {
    case VerifiedCopyCheck::State::standing: return std::nullopt;
    case VerifiedCopyCheck::State::destinationGone: return FileGap::destinationGone;
    case VerifiedCopyCheck::State::missing: return FileGap::copyMissing;
    case VerifiedCopyCheck::State::changed: return FileGap::copyChanged;
    case VerifiedCopyCheck::State::notACopy: return FileGap::notACopy;
    case VerifiedCopyCheck::State::cardFileChanged: return FileGap::cardFileChanged;
    }
    return FileGap::copyChanged;
}

CardCopyProof prove(const QString& cardName, const QList<ScannedMediaFolder>& folders,
                    const std::optional<CardMarker>& marker, const QList<CopyReport>& reports,
                    const ProofRecordSource& records, const CopyPlacesSource& places, ProofProgress* progress,
                    const QString& cardRoot, const std::atomic<bool>* stop, const FoundByDeletion& found) {
    const CardCoverage coverage = coverageOf(cardName, marker, reports, records, places);
    return prove(coverage, folders, places ? KeptRecords::callers : KeptRecords::reportsFolder, progress, cardRoot,
                 stop, found);
}

CardCopyProof prove(const CardCoverage& coverage, const QList<ScannedMediaFolder>& folders, KeptRecords kept,
                    ProofProgress* progress, const QString& cardRoot, const std::atomic<bool>* stop,
                    const FoundByDeletion& found) {
    CardCopyProof proof;
    proof.level = coverage.level;
    proof.recordListsFiles = coverage.recordListsFiles;
    proof.recordGap = coverage.recordGap;
    const QStringList& roots = coverage.roots;

    // Which files the copy covered, folder by folder; then their copies are
    // looked at all together, many at once, before each folder is judged.
    struct FolderCover {
        QStringList uncovered;
        qsizetype firstCovered = 0;
        qsizetype coveredCount = 0;
        bool onlyUnrecorded = true;
        qint64 uncoveredBytes = 0;
        QStringList cardPaths;  // of the covered files, as the deletion names them
    };
    QList<FolderCover> folderCovers;
    folderCovers.reserve(folders.size());
    QList<std::pair<QString, const CoveredFile*>> covered;
    const auto addGap = [&proof](const QString& path, FileGap gap) {
        proof.gaps.insert(path, gap);
        proof.gapCounts.add(gap);
    };
    for (const ScannedMediaFolder& folder : folders) {
        FolderCover cover;
        cover.firstCovered = covered.size();
        const QStringList paths = recordPathsOf(folder.relativePath, folder.files);
        for (qsizetype i = 0; i < folder.files.size(); ++i) {
            const CleanupScan::ScannedFile& file = folder.files[i];
            const QString& path = paths[i];
            if (const CoveredFile* coveredFile = coverage.covering(path, file.size, file.modifiedMs)) {
                covered.append({path, coveredFile});
                if (!found.isEmpty())
                    cover.cardPaths << cleanupFilePath(folder.relativePath, QFile::decodeName(file.name));
                continue;
            }
            cover.uncovered << path;
            cover.uncoveredBytes += file.size;
            const FileGap gap = coverage.gapOfUncovered(path);
            addGap(path, gap);
            if (gap == FileGap::unrecorded)
                proof.unrecordedFiles << path;
            else
                cover.onlyUnrecorded = false;
        }
        cover.coveredCount = covered.size() - cover.firstCovered;
        folderCovers << cover;
    }
    QList<Reconfirmed> reconfirmed;
    std::vector<VerifiedCopyCheck::ReadBeforeDeletion> readAgain;
    const std::vector<VerifiedCopyCheck::State> states =
        lookAt(covered, roots, cardRoot, progress, &reconfirmed, &proof.unseenChangeDestinations, &readAgain, stop);
    // The app's own record takes each copy read again as it now stands, its
    // verified digest kept: the next look, also after a restart, reads it no
    // more (a delivery locked read-only is read once). Only the reports
    // folder's records: those the caller handed in are not its to write.
    if (kept == KeptRecords::reportsFolder) keepReconfirmed(coverage.reportsByJob, reconfirmed);

    for (qsizetype f = 0; f < folders.size(); ++f) {
        const ScannedMediaFolder& folder = folders[f];
        FolderCover& cover = folderCovers[f];
        // The covered files are proven while their copies still stand; they
        // are looked at in every folder, so that the card's count of copies
        // gone holds whatever else a folder lacks.
        CopiesGone gone;
        QStringList goneFiles;
        qint64 gapBytes = cover.uncoveredBytes;
        for (qsizetype i = cover.firstCovered; i < cover.firstCovered + cover.coveredCount; ++i) {
            const auto& [path, file] = covered[i];
            std::optional<FileGap> gap = gapOf(states[size_t(i)]);
            // What the deletion found in the bytes stands while the pane
            // shows the card: no look at the files could see it again.
            if (!gap && !found.isEmpty()) {
                const auto known = found.constFind(cover.cardPaths[i - cover.firstCovered]);
                if (known != found.cend()) gap = *known;
            }
            if (!gap) {
                proof.standingCopies.insert(path, file->copies);
                const VerifiedCopyCheck::ReadBeforeDeletion reads = readAgain[size_t(i)];
                if (reads.any()) {
                    CardCopyProof::ReadAgain& read = proof.readAgainByFolder[folder.id];
                    read.files += 1;
                    if (reads.cardFile) {
                        read.cardFiles += 1;
                        read.cardFileBytes += file->size;
                    }
                    if (reads.copy) {
                        read.copies += 1;
                        read.copyBytes += file->size;
                    }
                }
                continue;
            }
            addGap(path, *gap);
            gapBytes += file->size;
            switch (FileGaps::sideOf(*gap)) {
            case FileGaps::Side::copy:
                gone.add(*gap, path);
                goneFiles << path;
                break;
            // The card file is not the one its copy holds: the copy never
            // held the file as the card holds it now.
            case FileGaps::Side::card:
            case FileGaps::Side::record:
                cover.uncovered << path;
                cover.onlyUnrecorded = false;
                break;
            }
        }
        // Named in the order the user reads them, whatever the card's listing order.
        std::sort(gone.changedFiles.begin(), gone.changedFiles.end());
        proof.copiesGoneFiles << goneFiles;
        proof.copiesGone += gone;
        proof.unprovenFiles << cover.uncovered << goneFiles;
        QStringList allGaps = cover.uncovered + goneFiles;
        std::sort(allGaps.begin(), allGaps.end());
        if (!allGaps.isEmpty()) {
            proof.gapFilesByFolder.insert(folder.id, allGaps);
            proof.gapBytesByFolder.insert(folder.id, gapBytes);
        }
        if (cover.uncovered.isEmpty()) {
            if (goneFiles.isEmpty()) {
                proof.provenFolders.insert(folder.id);
                continue;
            }
            proof.unprovenFilesByFolder.insert(folder.id, goneFiles);
            proof.copiesGoneByFolder.insert(folder.id, gone);
            continue;
        }
        // Files the copy never saw as they are are what the folder is unproven for.
        proof.unprovenFilesByFolder.insert(folder.id, cover.uncovered);
        if (cover.onlyUnrecorded) proof.foldersOnlyUnrecorded.insert(folder.id);
    }
    if (proof.unrecordedFiles.isEmpty()) proof.recordGap = CopyRecordGap::none;
    return proof;
}

}  // namespace CardCopyProofs
