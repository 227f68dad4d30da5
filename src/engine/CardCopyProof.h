#pragma once

#include "engine/CardMarker.h"
#include "engine/CleanupScan.h"
#include "model/CardProofRecord.h"
#include "model/CopyPlaceRecord.h"
#include "model/CopyReport.h"
#include "model/FileGap.h"
#include "model/VerifiedCopyCheck.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <atomic>
#include <functional>
#include <optional>

// What the copy history proves about one scanned card, file by file. A card
// is safe to clean only when its marker points to a clean content-verified
// copy and every media file now on it is one that copy covered: the same
// card-relative path, the same size and the same modification time, with a
// passed result. A card used again after its copy holds files no copy saw;
// they must never be called safe.
enum class CopyProofLevel {
    none,             // no completed, verified copy of this card holds its marker
    sizesChecked,     // the copy was verified quickly: sizes only, content never read back
    contentVerified,  // a clean full verification, and the marker vouches for it
};

// Why the content-verified copy's record cannot speak for some files at all.
// Such files may well have been copied and verified: they are unproven, but
// never "added after the copy".
enum class CopyRecordGap {
    none,
    // The copy's report was written by an earlier version, which kept the
    // results of only the first files it verified and no record of every
    // file: the record predates this check.
    predatesCheck,
    // The report names its record of every file, or the record of where each
    // copy went, but that record is missing, cannot be read or could not be
    // written: the copy proves nothing.
    unreadable,
};

// Files whose copies no longer stand where the copy put them as it left
// them, as a look at the destination found them just before the folder was
// offered. Only the copy's side: a card file that changed since it was
// copied is no copy gone (its copy may stand as it was left).
struct CopiesGone {
    int destinationGone = 0;  // the copy's destination is not there: not mounted, renamed away
    int missing = 0;          // the destination is there, the copy is not
    // The copy is there, but its size or modification time is no longer the
    // one it had when verified (or, for a copy recorded before those were
    // kept, its size is not the card file's): written over or replaced.
    int changed = 0;
    // Card-relative paths of the changed ones, so they can be named.
    QStringList changedFiles;
    // What stands in the copy's place is reached through a link, or lies on
    // the card itself: no copy at all.
    int notACopy = 0;

    int total() const { return destinationGone + missing + changed + notACopy; }
    // No longer at the destination, whatever the cause.
    int notThere() const { return destinationGone + missing; }
    // One more file of that reason (a reason of the copy's side).
    void add(FileGap gap, const QString& path);
    CopiesGone& operator+=(const CopiesGone& other);
    bool operator==(const CopiesGone&) const = default;
};

// How many files have each reason, in the order of FileGaps::kAll.
struct FileGapCounts {
    std::array<int, FileGaps::kAll.size()> counts{};

    void add(FileGap gap, int count = 1) { counts[size_t(gap)] += count; }
    int of(FileGap gap) const { return counts[size_t(gap)]; }
    int total() const;
    // Every reason some file has, with its count, in that order.
    QList<std::pair<FileGap, int>> present() const;
    bool operator==(const FileGapCounts&) const = default;
};

struct CardCopyProof {
    CopyProofLevel level = CopyProofLevel::none;
    // False when the content-verified copy's record predates each file's size
    // and time (reports of earlier versions): no file can be matched with it.
    bool recordListsFiles = true;
    // The media folders every file of which the verified copy covered.
    QSet<QUuid> provenFolders;
    // Card-relative paths of the media files it did not cover, folder by folder.
    QStringList unprovenFiles;
    // Of `unprovenFiles`, those the copy's record could not speak for, and why
    // (the gap is none exactly when this list is empty).
    CopyRecordGap recordGap = CopyRecordGap::none;
    QStringList unrecordedFiles;
    // `unprovenFiles` by the id of the folder holding them, and the folders
    // all of whose unproven files are ones the record could not speak for.
    QHash<QUuid, QStringList> unprovenFilesByFolder;
    QSet<QUuid> foldersOnlyUnrecorded;
    // Of `unprovenFiles`, those the verified copy covered but whose copy is
    // no longer at its destination as it was left; how many and why for the
    // whole card, and by folder for the folders every file of which the
    // copy covered (a folder holding files the copy never saw is unproven
    // for those).
    QStringList copiesGoneFiles;
    CopiesGone copiesGone;
    QHash<QUuid, CopiesGone> copiesGoneByFolder;
    // Every file whose copy stood when it was looked at, with the copies
    // that may prove it (the deletion asks the card's coverage again, by the
    // same rule, right before each file goes).
    QHash<QString, QList<VerifiedCopyPlace>> standingCopies;
    // Destinations holding copies that stood where a copy written over with
    // its size and modification time kept cannot be seen without reading it
    // (the file system keeps no change time of its own): the deletion reads
    // those copies whole again, and the user is told which.
    QStringList unseenChangeDestinations;
    // Every media file of the card that is not proven, and why; and, by
    // folder, all of them in the order the user reads them, whatever kind
    // of gap each has.
    QHash<QString, FileGap> gaps;
    QHash<QUuid, QStringList> gapFilesByFolder;
    // The bytes of those files, by folder: what a deletion leaves of a
    // ticked folder, so its figures count only what goes.
    QHash<QUuid, qint64> gapBytesByFolder;
    // Of the standing copies, the files whose copy stands where a change
    // that kept its size and time cannot be seen, or on a drive unmounted
    // since the copy was verified: the deletion reads each of them whole
    // again before its card file goes, and how many bytes.
    struct ReadAgain {
        int cardFiles = 0;  // card files read whole (and their bytes)
        qint64 cardFileBytes = 0;
        int copies = 0;  // copies read whole (and their bytes)
        qint64 copyBytes = 0;
        // Files of which at least one side is read.
        int files = 0;
        bool operator==(const ReadAgain&) const = default;
    };
    QHash<QUuid, ReadAgain> readAgainByFolder;
    // Every file of `gaps` counted by its reason.
    FileGapCounts gapCounts;

    bool safeToClean() const {
        return level == CopyProofLevel::contentVerified && recordListsFiles && unprovenFiles.isEmpty();
    }
    // Files on the card its verified copy never held as the card holds them:
    // neither ones the record could not speak for, nor ones whose copies
    // are gone since, nor ones changed on the card since the copy.
    int filesNotInCopy() const { return gapCounts.of(FileGap::notInCopy); }
};

// How far the look at the copies has come, for a pane to show while a
// share answers: written by the proof's workers, read from any thread.
struct ProofProgress {
    std::atomic<int> checked{0};
    std::atomic<int> total{0};
};

namespace CardCopyProofs {

// What a look at a copy found, as a gap of its card file (none: it stands).
std::optional<FileGap> gapOf(VerifiedCopyCheck::State state);

// A card file as a verified copy saw it.
struct CoveredFile {
    qint64 size = 0;
    std::optional<qint64> modifiedMs;
    bool passed = false;  // never without a time to match
    // Every passing copy of the file as the card holds it now: any one still
    // standing at its destination keeps the file proven.
    QList<VerifiedCopyPlace> copies;
};

// What the content-verified copies of a card covered, from their records
// alone: no destination is looked at. Both the proof offered before a folder
// is ticked and the deletion, for each file right before it goes, match the
// card's files with it by one rule.
struct CardCoverage {
    CopyProofLevel level = CopyProofLevel::none;
    bool recordListsFiles = true;
    CopyRecordGap recordGap = CopyRecordGap::none;
    QStringList roots;  // the destinations of the copies
    // Every file a content-verified copy listed, by its path in the record.
    QHash<QString, CoveredFile> listed;
    // The reports whose record of places was read, by job.
    QHash<QUuid, CopyReport> reportsByJob;

    // Whether the card's files are deleted only as their copies prove them:
    // a card with no content-verified copy keeps what the user ticks.
    bool guardsDeletion() const { return level == CopyProofLevel::contentVerified; }
    // The copy's word for the card file at `recordPath` as it now is (size
    // and time), or none when the copy did not verify it so.
    const CoveredFile* covering(const QString& recordPath, qint64 size, qint64 modifiedMs) const;
    // Why a file the copy did not verify is not proven.
    FileGap gapOfUncovered(const QString& recordPath) const;
};

// One media folder of a card as the scan listed it.
struct ScannedMediaFolder {
    QUuid id;
    QString relativePath;  // below the card root, "/"-joined
    QList<CleanupScan::ScannedFile> files;
};

// The level the card's own copy earned: among the reports naming the card,
// those whose copy left the marker it holds. A label alone proves nothing,
// except that a content-verified copy of a card of its name that could not
// leave its marker holds the card to proof: its files go only as a copy
// proves them, and that copy proves none.
CopyProofLevel levelOf(const QString& cardName, const std::optional<CardMarker>& marker,
                       const QList<CopyReport>& reports);

// The record of every file a report names (see CopyReport::proofRecord), or
// none when it is missing or cannot be read.
using ProofRecordSource = std::function<std::optional<CardProofRecord>(const CopyReport&)>;
// Where the copy of a report put each file (see CopyPlaceRecord), or none.
using CopyPlacesSource = std::function<std::optional<CopyPlaceRecord>(const CopyReport&)>;

// What the content-verified copies that left the card's marker covered,
// read from their records (`records` and `places`, by default from the
// reports folder). See prove() for the rule.
CardCoverage coverageOf(const QString& cardName, const std::optional<CardMarker>& marker,
                        const QList<CopyReport>& reports, const ProofRecordSource& records = {},
                        const CopyPlacesSource& places = {});

// The path each file of a scanned folder has in a copy's record, in the
// folder's order: a name that is not UTF-8 is copied under a name of its own
// (its other bytes written out as "%" and two hexadecimal digits, numbered
// where the folder already holds that name), and the record keeps that one.
QStringList recordPathsOf(const QString& folderRelativePath, const QList<CleanupScan::ScannedFile>& files);

// The card's files matched one by one with the content-verified copy that
// left its marker: with the record of every file its report names (read
// through `records`, by default from the reports folder, and only for that
// copy), else, for a report from before that record, with the results the
// report itself kept, read back from its file. A report naming its records
// proves nothing while either is missing or damaged, or could not be
// written. Times must be equal to the millisecond: the copy and this
// scan read the same card's clock through the same call, and the only
// allowance the copy engine makes (two seconds) is for a destination's
// coarser clock, which plays no part here. A looser test could only let a
// file rewritten since the copy pass for the one that was copied.
//
// A folder every file of which the copy covered is proven only while each of
// those copies still stands where the copy put it (read through `places`, by
// default from the reports folder; a copy that wrote none put each file at
// its card path below the card's folder) as the copy's verification left it,
// by the rule of VerifiedCopyCheck: a stat of each copy, and a read of those
// whose identity moved since. A destination reformatted, renamed or not
// mounted proves nothing, nor does a copy on the card at `cardRoot` (when
// given) or the card file itself. The copies are looked at several at once,
// each counted into `progress` when one is given; a copy read again stops
// within a piece once `stop` is raised, and then proves nothing. This looks
// at destinations: never on the GUI thread.
//
// `found`: what an earlier deletion found, reading the bytes, of files of
// this card (by their card-relative path as the deletion names them, see
// FileGaps::foundInBytes): a file whose copy stands is not proven for it.
using FoundByDeletion = QHash<QString, FileGap>;
CardCopyProof prove(const QString& cardName, const QList<ScannedMediaFolder>& folders,
                    const std::optional<CardMarker>& marker, const QList<CopyReport>& reports,
                    const ProofRecordSource& records = {}, const CopyPlacesSource& places = {},
                    ProofProgress* progress = nullptr, const QString& cardRoot = {},
                    const std::atomic<bool>* stop = nullptr, const FoundByDeletion& found = {});

// Whose records a coverage was read from: only the reports folder's take a
// copy read again as it now stands.
enum class KeptRecords { reportsFolder, callers };
// The same, with the coverage already read (by coverageOf(), for the
// card's marker as it is now and the history as it is now): the records
// of a card of many files take seconds to read, and are read while the
// card is walked rather than after.
CardCopyProof prove(const CardCoverage& coverage, const QList<ScannedMediaFolder>& folders, KeptRecords kept,
                    ProofProgress* progress = nullptr, const QString& cardRoot = {},
                    const std::atomic<bool>* stop = nullptr, const FoundByDeletion& found = {});

}  // namespace CardCopyProofs
