#pragma once

#include "l10n/RecordedText.h"
#include "model/BackupCopy.h"
#include "model/BesidePlacement.h"
#include "model/CopyJobStatus.h"
#include "model/CopyVerdict.h"
#include "model/FileFailure.h"
#include "model/FileVerifyResult.h"
#include "model/ManifestNotes.h"
#include "model/MediaFileCounts.h"
#include "model/NothingToCopy.h"
#include "model/RewrittenPart.h"
#include "model/VerificationMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>

// The delivery report of one copy job: stored as one JSON file per job,
// exported as one CSV row per report.
struct CopyReport {
    QUuid id = QUuid::createUuid();
    QUuid jobId;
    QString sourceName;
    QString destinationPath;
    QDateTime createdAt;
    QDateTime completedAt;
    qint64 totalFiles = 0;
    qint64 copiedFiles = 0;
    QStringList failedFiles;
    qint64 totalBytes = 0;
    qint64 checksumErrors = 0;
    CopyJobStatus status = CopyJobStatus::pending;
    QList<FileVerifyResult> fileResults;
    QString verificationMode;                  // raw value, stored as text and not parsed
    std::optional<QString> checksumAlgorithm;  // raw value of a FullVerifyAlgorithm, or none
    // Where the card's files went: its own folder below `destinationPath`
    // ("NO NAME", or "NO NAME (2)" when another card of the batch had that
    // one), or an empty text when they went straight into `destinationPath`
    // ("keep parent folder"). Stored under "cardFolderName" only when present:
    // readers that do not know the key ignore it, and a report written before
    // it existed reads as none.
    std::optional<QString> cardFolderName;
    // The checksum manifests written for this job, as paths below
    // `destinationPath` ("NO NAME/SHA256_MANIFEST.json"); stored under
    // "checksumManifests" only when there are any.
    QStringList checksumManifests;
    // The file name, in the reports folder, of the record of every file this
    // copy verified by content (see CardProofRecord); stored under
    // "proofRecord" only when the copy left one. A report without it predates
    // that record, or its copy was not verified by content.
    std::optional<QString> proofRecord;
    // The file name, beside it, of the record of where each copy went and
    // how its verification left it (see CopyPlaceRecord); stored under
    // "copyPlaces" only when the copy wrote one. A report naming its proof
    // record but not this one predates it.
    std::optional<QString> copyPlaces;
    // One of those records could not be written: the copy cannot prove its
    // card to cleanup, and its report says so. Stored under
    // "cleanupRecordsUnwritten" only when true.
    bool recordsUnwritten = false;
    // Why those records could not be written, where it is known (stored as
    // the value of "cleanupRecordsUnwritten").
    std::optional<QString> recordsUnwrittenReason;
    // Why the marker could not be written on the card, for a copy that could
    // not write it (stored under "cardMarkerNotWritten").
    std::optional<QString> markerNotWritten;
    // Why this report's own file could not be written: held in memory only,
    // for the history of the run that could not save it.
    std::optional<QString> reportNotSaved;
    // Any of the three: the copy cannot prove its card to cleanup.
    bool recordsNotKept() const { return reportNotSaved || recordsUnwritten || markerNotWritten; }
    // The same reasons in both languages, beside the texts above (which
    // keep the language the copy was made in, for readers that know only
    // them): stored under "cleanupRecordsUnwrittenTexts" and
    // "cardMarkerNotWrittenTexts"; the report's own in memory only.
    std::optional<RecordedText> recordsUnwrittenTexts;
    std::optional<RecordedText> markerNotWrittenTexts;
    std::optional<RecordedText> reportNotSavedTexts;

    // What the job really did, beside the planned totals above. Each is
    // stored only when present; a report written before they existed reads
    // them as none and is shown as it always was.
    // The engine's message of a failed job, in the language it was made in;
    // and in both (stored under "errorMessageTexts"; a report written before
    // holds the one text only).
    std::optional<QString> errorMessage;
    std::optional<RecordedText> errorTexts;
    // Bytes this job wrote (files already at the destination not included).
    std::optional<qint64> copiedBytes;
    // Files already at their target and proven to be this card's: listed by
    // the card's own resume record, or read back and found equal.
    std::optional<qint64> alreadyPresentByRecord;
    std::optional<qint64> alreadyPresentByContent;
    // Card files written beside a different file of the same name.
    std::optional<qint64> writtenBesideFiles;
    // The first of them with where each copy stands (stored under
    // "writtenBesidePlacements" only when there are any).
    QList<BesidePlacement> besidePlacements;
    // Every failed file with why it failed (stored under "failureReasons"
    // only when there are any; a report written before every reason was
    // kept holds the first ten); `failedFiles` names all. Like the other
    // lists, a report read for the history holds only the first of them
    // (kNamedFilesAtMost).
    QList<FileFailure> failureReasons;
    // The job listed the whole card before it ended; when it did not (it was
    // refused or cancelled first) its file counts are not the card's.
    // Stored under "cardListed" only when false: a report written before the
    // key existed reads as listed.
    bool cardListed = true;
    // The bytes of the files already there: with `copiedBytes` and
    // `continuedBytes`, what of the card stands at the destination.
    std::optional<qint64> alreadyPresentBytes;
    // Large files this run finished from the part files an earlier run left,
    // and the bytes those part files held (written by neither this run nor
    // counted as already there). Stored under "continuedFiles" and
    // "continuedBytes" only when the run continued any; a report without
    // them continued none.
    std::optional<qint64> continuedFiles;
    std::optional<qint64> continuedBytes;
    // Files whose verification ran (the job's counter: `fileResults` keeps
    // only the first few thousand results).
    std::optional<qint64> validatedFiles;
    // What became of the backup copy (stored under "backup" only for a job
    // that began one; never verified).
    std::optional<BackupCopy> backup;
    // The photos, videos, audio and other files among every file the job
    // listed (stored under "mediaCounts"; none in a report written before).
    std::optional<MediaFileCounts> mediaCounts;
    // What else the copy met that its card said, kept so that the history,
    // the CSV and the PDF say it too. Each is stored only when present;
    // readers that do not know the keys ignore them, and a report written
    // before them reads as having met none.
    // Why the lock that keeps other machines out of a shared destination
    // could not be taken or written: the copy ran unguarded (stored under
    // "destinationNotGuarded").
    std::optional<QString> unguardedReason;
    std::optional<RecordedText> unguardedTexts;  // the same in both languages ("destinationNotGuardedTexts")
    // Links found where the checksum manifests' names go, as the
    // destination names them (stored under "manifestLinks").
    QStringList manifestLinks;
    // Files of others found there, the manifests written beside them
    // (stored under "manifestNamesTaken").
    QStringList manifestNamesTaken;
    // An earlier copy's manifests found at their plain names (stored under
    // "earlierCopyManifests"), and the names this copy's manifests were
    // written under beside what stood there (stored under
    // "manifestsWrittenAs"); a report from before them names neither.
    QStringList earlierManifests;
    QStringList manifestsWrittenAs;
    ManifestsBeside manifestsBeside() const { return {manifestLinks, manifestNamesTaken, earlierManifests, manifestsWrittenAs}; }
    // Part files an earlier run left that this copy wrote again from the
    // start, with why: the first of them, and how many in all (stored under
    // "partFilesWrittenAgain" and "partFilesWrittenAgainCount").
    QList<RewrittenPart> rewrittenParts;
    qint64 rewrittenPartCount = 0;
    // Set for a run whose card gave no file to copy (stored under
    // "nothingToCopy"): it wrote nothing and is no copy of the card. A reader
    // that does not know the key sees a completed run of no file, recorded
    // as not verified.
    std::optional<NothingToCopy> nothingToCopy;

    // The history holds every report without its per-file lists: a year of
    // copies keeps thousands of results each, which only a card's details,
    // an export or cleanup's proof read, one report at a time. Such a report
    // has `failedFiles` and `fileResults` empty and these figures of them in
    // their place; ReportStore::readFull() reads the lists back from
    // `storedPath`. None for a report that holds its lists.
    struct ListFigures {
        qint64 failedFiles = 0;
        qint64 keptResults = 0;
        qint64 sha256Passed = 0;  // of the kept results
        qint64 md5Passed = 0;
        qint64 bothPassed = 0;
        bool operator==(const ListFigures&) const = default;
    };
    std::optional<ListFigures> listsOnDisk;
    // Without its lists, the first failed files still: enough to name them
    // as the whole report does (see failureLines()), however many of them
    // the kept reasons name already.
    static constexpr qsizetype kFirstFailedFilesKept = 2 * kNamedFilesAtMost;
    QStringList firstFailedFiles;
    // The file the report was read from or written to; never stored.
    QString storedPath;

    bool holdsLists() const { return !listsOnDisk; }
    // The same report without its per-file lists, their figures in their place.
    CopyReport withoutLists() const;
    // `failedFiles` and `fileResults` counted, whether held or not.
    qint64 failedFileCount() const { return listsOnDisk ? listsOnDisk->failedFiles : failedFiles.size(); }
    qint64 keptResultCount() const { return listsOnDisk ? listsOnDisk->keptResults : fileResults.size(); }

    // The verdict this report may claim (see CopyVerdict): an unknown
    // verification mode counts as none.
    CopyVerdict verdict() const;
    VerificationMode effectiveVerificationMode() const;
    // Digests were compared only under full verification; pass counts of
    // any other copy mean nothing.
    bool digestsCompared() const { return effectiveVerificationMode() == VerificationMode::full; }
    qint64 alreadyPresentFiles() const { return alreadyPresentByRecord.value_or(0) + alreadyPresentByContent.value_or(0); }
    // Files this job wrote: counted files less those already there.
    qint64 writtenFiles() const { return std::max<qint64>(0, copiedFiles - alreadyPresentFiles()); }
    // The failed files with their reasons (the first ten, then how many
    // more), and the files written beside (heading, the first ten, then how
    // many more): empty when there are none.
    QStringList failureLines(qsizetype atMost = kNamedFilesAtMost) const {
        return ::failureLines(failureReasons, listsOnDisk ? firstFailedFiles : failedFiles, failedFileCount(), atMost);
    }
    // Every failed file with its reason, where the report holds its lists.
    QStringList allFailureLines() const { return failureLines(std::numeric_limits<qsizetype>::max()); }
    QStringList besideLines() const { return ::besideLines(besidePlacements, writtenBesideFiles.value_or(0)); }
    // Everything the copy met beside its figures, as its completion card
    // said it: the destination not guarded, what of its report, records and
    // marker was not kept, links in the manifests' way and part files
    // written again. Empty when it met none of them.
    QStringList noteLines() const;
    // The texts above in the language in force, where the report holds them
    // in both; as stored where it holds only the one.
    std::optional<QString> errorMessageShown() const;
    std::optional<QString> unguardedReasonShown() const;
    std::optional<QString> recordsUnwrittenReasonShown() const;
    std::optional<QString> markerNotWrittenShown() const;
    std::optional<QString> reportNotSavedShown() const;
    // What of the card stands at the destination, written, already there or
    // continued from part files; none where the report does not say.
    std::optional<qint64> bytesAtDestination() const;
    // The job failed or was cancelled: its verification, if any, covered part of the card.
    bool endedEarly() const { return status == CopyJobStatus::failed || status == CopyJobStatus::cancelled; }

    // Verification counts of the whole card, from the job's counters (a
    // report without them: every file of a completed, verified copy, else
    // the kept results). Passed = verified less checksum errors.
    qint64 verifiedFiles() const;
    qint64 passedFiles() const;
    // The share of verified files that passed, in thousandths, rounded down
    // so that one error in any number keeps it below the whole. Only a
    // completed content check has one: none for a size check, an unverified
    // copy, one that ended early or verified nothing.
    std::optional<qint64> passPermille() const;
    // "99.9%", "100.0%"; "N/A" without a rate.
    QString passRateText() const;

    // The algorithm named by `checksumAlgorithm` (exact raw value), else none.
    std::optional<FullVerifyAlgorithm> effectiveAlgorithm() const;
    // Of the kept results only.
    qint64 filesVerifiedOK() const;
    qint64 filesVerificationFailed() const;
    qint64 sha256Errors() const;
    qint64 md5Errors() const;
    QString formattedTotalBytes() const;
    // What of the card stands at the destination, with this run's part
    // beside it when some was already there or continued from part files
    // (as the completion card says it); the card's total for a report that
    // did not record its bytes.
    QString dataTotalText() const;
    // Seconds from creation to completion; negative when completion comes first.
    double duration() const;
    // Hours, minutes and seconds, abbreviated, in the language in force
    // ("1h 2m 3s", "1小时2分钟3秒"); "0s" for a run shorter than a second.
    QString formattedDuration() const;
    // The same duration to the hundredth of a second ("3.96s", "1m 2.05s"),
    // as the CSV gives it.
    QString durationWithFractions() const;
    // The bytes this run wrote per second (a completed copy's report from
    // before they were recorded: its total); none without a positive
    // duration or when nothing was written.
    std::optional<double> bytesPerSecond() const;
    // bytesPerSecond() through the byte formatter plus "/s"; "N/A" without one.
    QString averageSpeed() const;

    // Compact JSON in the stored form; only a report that holds its lists
    // may be written.
    QByteArray encode() const;
    QJsonObject toJson() const;
    // Strict: every key but "checksumAlgorithm" must be present and well typed.
    static std::optional<CopyReport> decode(const QByteArray& json);
    static std::optional<CopyReport> fromJson(const QJsonValue& value);
    // Cuts every text read back to what a real one can be (see StoredText).
    void cutStoredTexts();

    // The stored file's name: `createdAt` in seconds since 1970 as the
    // shortest decimal that reads back as the same double, always with a
    // fractional part, plus ".json" ("1750000000.5.json", "1750000000.0.json").
    QString storedFileName() const;
    // Writes the report once into `folder` under storedFileName(), created
    // exclusively; when that name is taken (two jobs made in the same
    // instant) the next free name "<seconds>-2.json", "-3" … is used, so no
    // report ever replaces another. The file gets its name only once it is
    // whole, so the history never reads one half written. Returns the path
    // written, or an empty text when the write failed (`error`, when given,
    // gets the system's reason, `code` its errno).
    QString writeToFolder(const QString& folder, QString* error = nullptr, int* code = nullptr) const;

    static QString csvHeader();
    QString toCSVRow() const;
    // Byte order mark, header, then one row per report, newest first.
    // `whole`, when given, reads back a report held without its lists whose
    // failed files are more than it names (one at a time, each let go after
    // its row), so that its row names every one; none keeps the row as held.
    using WholeReader = std::function<std::optional<CopyReport>(const CopyReport&)>;
    static QString csvDocument(const QList<CopyReport>& reports, const WholeReader& whole = {});

    bool operator==(const CopyReport&) const = default;
};
