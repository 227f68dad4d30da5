#pragma once

#include "l10n/RecordedText.h"
#include "model/BackupCopy.h"
#include "model/ConflictResolution.h"
#include "model/CopyJobStatus.h"
#include "model/CopyRequest.h"
#include "model/CopyVerdict.h"
#include "model/EarlierCopyFolder.h"
#include "model/BesidePlacement.h"
#include "model/FileFailure.h"
#include "model/FinishingStage.h"
#include "model/FileVerifyResult.h"
#include "model/ManifestNotes.h"
#include "model/MediaFileCounts.h"
#include "model/NothingToCopy.h"
#include "model/RewrittenPart.h"
#include "model/UnkeptRecords.h"
#include "model/VerificationMode.h"
#include "model/VolumeInfo.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <atomic>
#include <limits>
#include <mutex>
#include <optional>

// One card copied to one destination (and optionally on to a backup) within a
// batch. The request is fixed at construction and may be read from any
// thread. The progress setters run on the GUI thread; each emits changed() so
// views re-read.
//
// A card of small files ends thousands of files a second, so the engine's
// workers report per file without a notice each: the counters are atomics
// that any thread may read, and the names, failures and results they add wait
// in the job until announceProgress() hands them over on the GUI thread, with
// one changed() for everything added since the last one. The engine
// announces at frame pace and at the end of every stage, so the last state is
// always shown.
class CopyJob : public QObject {
    Q_OBJECT
public:
    explicit CopyJob(CopyRequest request, QObject* parent = nullptr);

    // Request, fixed at construction. Its verification mode is the one asked
    // for; verificationMode() below says "none" until the job starts.
    const CopyRequest& request() const { return m_request; }
    const QUuid& id() const { return m_id; }
    const VolumeInfo& sourceVolume() const { return m_request.source; }
    const QString& destinationURL() const { return m_request.destination; }
    const QDateTime& createdAt() const { return m_createdAt; }
    const std::optional<QString>& folderNameOverride() const { return m_request.folderNameOverride; }
    const std::optional<QString>& projectNameOverride() const { return m_request.projectNameOverride; }
    const std::optional<QString>& cameraRemark() const { return m_request.cameraRemark; }
    bool mediaOnlyCopy() const { return m_request.mediaOnlyCopy; }
    bool todayOnly() const { return m_request.todayOnly; }
    bool keepParentDir() const { return m_request.keepParentDir; }
    // A media-only copy lays every file flat in the card folder.
    bool flatHierarchy() const { return m_request.mediaOnlyCopy; }
    const std::optional<QString>& backupURL() const { return m_request.backupURL; }
    ConflictResolution conflictResolution() const { return m_request.conflictResolution; }
    const QString& folderTemplateKey() const { return m_request.folderTemplateKey; }
    const QString& customFolderPattern() const { return m_request.customFolderPattern; }
    const QString& folderPrefix() const { return m_request.folderPrefix; }
    const QString& folderSuffix() const { return m_request.folderSuffix; }
    bool autoSplitMediaTypes() const { return m_request.autoSplitMediaTypes; }

    // Names derived from the request; safe from any thread.
    // The card's folder name, always one safe folder level.
    QString effectiveFolderName() const;
    // The folder the card's files go into right below the destination root:
    // effectiveFolderName(), or none with "keep parent folder".
    QString cardFolderName() const { return keepParentDir() ? QString() : effectiveFolderName(); }
    // GUI thread, before the copy stage: the card continues in the folder of
    // its earlier, interrupted run (found by its resume record) rather than
    // the one its naming gives it now. The job's own thread reads the name
    // only after this returns, its workers start later.
    void continueInFolder(const QString& folderName);
    // Raw names for TemplateResolver, which makes each one safe folder level.
    QString templateProjectName() const;
    QString templateCameraName() const;

    // Progress.
    CopyJobStatus status() const { return m_status; }
    qint64 totalFileCount() const { return m_totalFileCount; }
    qint64 copiedFileCount() const { return m_copiedFileCount.load(std::memory_order_relaxed); }
    qint64 totalBytes() const { return m_totalBytes; }
    qint64 copiedBytes() const { return m_copiedBytes.load(std::memory_order_relaxed); }
    const QStringList& failedFiles() const { return m_failedFiles; }
    const QString& currentFileName() const { return m_currentFileName; }
    double speed() const { return m_speed; }
    double verifySpeed() const { return m_verifySpeed; }
    qint64 checksumErrors() const { return m_checksumErrors.load(std::memory_order_relaxed); }
    const QString& errorMessage() const { return m_errorMessage; }
    // The message in both languages, for the report, where the engine made it so.
    const std::optional<RecordedText>& errorTexts() const { return m_errorTexts; }
    qint64 validatedFileCount() const { return m_validatedFileCount.load(std::memory_order_relaxed); }
    const QList<FileVerifyResult>& fileResults() const { return m_fileResults; }
    const QString& currentSourceHash() const { return m_currentSourceHash; }
    const QString& currentTargetHash() const { return m_currentTargetHash; }
    // The verification the job was asked for (set when it starts; "none"
    // before), whether or not the job got as far as verifying.
    VerificationMode verificationMode() const { return m_verificationMode; }
    // Files found already at their target and proven to be this card's: by
    // the card's own resume record, or read back and found equal. They count
    // in copiedFileCount but add nothing to copiedBytes.
    qint64 alreadyPresentByRecord() const { return m_alreadyPresentByRecord; }
    qint64 alreadyPresentByContent() const { return m_alreadyPresentByContent; }
    qint64 alreadyPresentFiles() const { return m_alreadyPresentByRecord + m_alreadyPresentByContent; }
    // Their bytes: with copiedBytes, what of the card stands at the destination.
    qint64 alreadyPresentBytes() const { return m_alreadyPresentBytes; }
    // Large files this job finished from the part files an earlier run of
    // the card left, and the bytes those part files held: not written by
    // this job (copiedBytes has the rest of each file) nor already there.
    qint64 continuedFiles() const { return m_continuedFiles; }
    qint64 continuedBytes() const { return m_continuedBytes; }
    // The folder of the card's earlier, interrupted copy, when this job was
    // asked to copy into the folder named now instead of continuing there.
    const std::optional<EarlierCopyFolder>& earlierFolder() const { return m_earlierFolder; }
    // Links found where the checksum manifests' names go, as the destination
    // names them: the manifests were written under other names beside them.
    const QStringList& manifestLinks() const { return m_manifestLinks; }
    // Files that are no manifests of this copy found at the checksum
    // manifests' names (another card's, or a link a share follows and shows
    // as a plain file), as the destination names them: the manifests were
    // written under other names beside them.
    const QStringList& manifestNamesTaken() const { return m_manifestNamesTaken; }
    // An earlier copy's manifests found at their plain names, and the names
    // this copy's manifests were written under beside them.
    const QStringList& earlierManifests() const { return m_earlierManifests; }
    const QStringList& manifestsWrittenAs() const { return m_manifestsWrittenAs; }
    ManifestsBeside manifestsBeside() const {
        return {m_manifestLinks, m_manifestNamesTaken, m_earlierManifests, m_manifestsWrittenAs};
    }
    // Why the lock that keeps other machines out of a shared destination
    // could not be taken or written, when the job copied without it: the
    // destination was not guarded.
    const std::optional<QString>& unguardedReason() const { return m_unguardedReason; }
    const std::optional<RecordedText>& unguardedTexts() const { return m_unguardedTexts; }
    // Part files an earlier run left that this job did not continue but
    // wrote again from the start, with why: the first of them
    // (kNamedFilesAtMost), and how many in all.
    const QList<RewrittenPart>& rewrittenParts() const { return m_rewrittenParts; }
    qint64 rewrittenPartCount() const { return m_rewrittenPartCount; }
    // Bytes of the card done: written by this job, already there or
    // continued from part files. Progress counts all three; the copy speed
    // only what was written.
    // A part file being continued counts from the moment its file is
    // taken up (continuingBytes), not once the file is done.
    qint64 doneBytes() const {
        return std::min(m_totalBytes, copiedBytes() + m_alreadyPresentBytes + m_continuedBytes + continuingBytes());
    }
    qint64 continuingBytes() const { return m_continuingBytes.load(std::memory_order_relaxed); }
    // The backup copy's own figures, beside the destination copy's: files of
    // the card standing whole in the backup folder and their bytes (those
    // found there already included), and the bytes of files under way.
    qint64 backupCopiedFiles() const { return m_backupCopiedFiles.load(std::memory_order_relaxed); }
    qint64 backupCopiedBytes() const { return m_backupCopiedBytes.load(std::memory_order_relaxed); }
    // Card files written under a free name beside a different file that held
    // their name (counted in copiedFileCount as well).
    qint64 writtenBesideCount() const { return m_writtenBesideCount; }
    // The first of them (kNamedFilesAtMost), with where each copy stands.
    const QList<BesidePlacement>& besidePlacements() const { return m_besidePlacements; }
    // Every failed file with why it failed, in the order they failed (the
    // delivery report names each one); failedFiles() names them all, those
    // queued without a reason too.
    const QList<FileFailure>& failureReasons() const { return m_failureReasons; }
    // False from the start of the job's run until its scan listed every
    // file of the card uncut: until then its file count is not the card's.
    bool cardListed() const { return m_cardListed; }
    // Listed and ready, but waiting while another copy writes into the same
    // destination root (a network root takes one card at a time).
    bool waitingForTurn() const { return m_waitingForTurn; }
    // Past its last verified file, still writing its manifests, marker or
    // report (none before, and none once the job has ended).
    FinishingStage finishingStage() const { return m_finishingStage; }
    bool isFinishing() const { return m_finishingStage != FinishingStage::none; }
    // What became of the backup copy; none for a job without a backup folder
    // or one that ended before its backup copy began.
    const std::optional<BackupCopy>& backupCopy() const { return m_backupCopy; }
    // The make-up of every file the job listed on the card; none before the
    // card is listed.
    const std::optional<MediaFileCounts>& mediaCounts() const { return m_mediaCounts; }
    // Set when the card gave no file to copy: the run ended without writing
    // anything (see NothingToCopy).
    const std::optional<NothingToCopy>& nothingToCopy() const { return m_nothingToCopy; }
    // When the job reached its ending (the moment its report records); not
    // valid while it runs. With createdAt, the run's duration on every surface.
    const QDateTime& endedAt() const { return m_endedAt; }
    // What of its report, records and card marker the job could not write.
    const UnkeptRecords& unkeptRecords() const { return m_unkeptRecords; }

    void setStatus(CopyJobStatus value);
    void setTotalFileCount(qint64 value);
    void setCopiedFileCount(qint64 value);
    void setTotalBytes(qint64 value);
    void setCopiedBytes(qint64 value);
    void setFailedFiles(const QStringList& value);
    void appendFailedFile(const QString& value);
    void setCurrentFileName(const QString& value);
    void setSpeed(double value);
    void setVerifySpeed(double value);
    void setChecksumErrors(qint64 value);
    // A message of one language only: no texts in both are kept for it.
    void setErrorMessage(const QString& value);
    // The message in both languages; the job shows the one in force.
    void setError(const RecordedText& texts);
    void setValidatedFileCount(qint64 value);
    void setFileResults(const QList<FileVerifyResult>& value);
    void appendFileResult(const FileVerifyResult& value);
    void setCurrentSourceHash(const QString& value);
    void setCurrentTargetHash(const QString& value);
    void setVerificationMode(VerificationMode value);
    void setAlreadyPresentByRecord(qint64 value);
    void setAlreadyPresentByContent(qint64 value);
    void setAlreadyPresentBytes(qint64 value);
    // One more file finished from its part file, which held `bytes`.
    void addContinuedFromPart(qint64 bytes);
    void setEarlierFolder(const std::optional<EarlierCopyFolder>& value);
    void setManifestLinks(const QStringList& value);
    void setManifestNamesTaken(const QStringList& value);
    void setEarlierManifests(const QStringList& value);
    void setManifestsWrittenAs(const QStringList& value);
    void setUnguardedReason(const std::optional<QString>& value);
    void setUnguarded(const RecordedText& texts);
    void addRewrittenPart(const RewrittenPart& part);
    void setWrittenBesideCount(qint64 value);
    // Counts one more file placed beside and keeps its placement while
    // fewer than kNamedFilesAtMost are kept.
    void addBesidePlacement(const BesidePlacement& placement);
    void setBesidePlacements(const QList<BesidePlacement>& value);
    void setFailureReasons(const QList<FileFailure>& value);
    void setCardListed(bool value);
    void setWaitingForTurn(bool value);
    void setFinishingStage(FinishingStage value);
    void setBackupCopy(const std::optional<BackupCopy>& value);
    void setMediaCounts(const std::optional<MediaFileCounts>& value);
    void setNothingToCopy(const std::optional<NothingToCopy>& value);
    void setEndedAt(const QDateTime& value);
    void setUnkeptRecords(const UnkeptRecords& value);

    // The job was ended without its threads, which waited in a call that did
    // not return (see FileCopier::cancelCopy): whatever they still add or
    // queue once the call returns is dropped. GUI thread.
    void seal() { m_sealed.store(true); }
    bool isSealed() const { return m_sealed.load(); }

    // The job's verification has begun (a full one with the copy, whose
    // reads give the card's digests; a quick one with its own stage): its
    // report names the verification it was asked for, however it ends, a
    // job let go of included. Any thread.
    void noteVerificationBegan() { m_verificationBegan.store(true); }
    bool verificationBegan() const { return m_verificationBegan.load(); }

    // Progress from the engine's workers, from any thread, announced later.
    void addCopied(qint64 files, qint64 bytes);
    void addBackupCopied(qint64 files, qint64 bytes);
    // Bytes of part files taken up for continuing (negative: given back
    // once the file is done or its part file proved not to be the card's).
    void addContinuing(qint64 bytes);
    void addValidated(qint64 files, qint64 errors);
    void noteCurrentFile(const QString& name);
    void noteCurrentHashes(const QString& source, const QString& target);
    void queueFailedFile(const QString& path);
    // The file failed for `failure.reason`.
    void queueFailedFile(const FileFailure& failure);
    // The result is kept only while fewer than `keepAtMost` are kept.
    void queueFileResult(const FileVerifyResult& result,
                         qsizetype keepAtMost = std::numeric_limits<qsizetype>::max());
    // GUI thread: takes over what the workers queued and emits changed()
    // once, when anything was added since the last call.
    void announceProgress();

    // Shares of work done; 0 while the totals are 0, never above 1. Files
    // already at the destination count as done.
    double copyProgress() const;
    double validationProgress() const;
    double backupProgress() const;
    // The progress shown for the current stage.
    double progress() const;
    // The name of the full-verification algorithm chosen in the settings now
    // (not the one in force when the job ran).
    QString checksumAlgorithmDisplay() const;
    // The verdict the job's values allow (see CopyVerdict): what every live
    // surface says about the job, never more than the engine proved.
    CopyVerdict verdict() const;

signals:
    // Any progress field changed.
    void changed();
    void statusChanged(CopyJobStatus status);

private:
    const QUuid m_id;
    const CopyRequest m_request;
    const QDateTime m_createdAt;
    std::optional<QString> m_continuedFolderName;

    CopyJobStatus m_status = CopyJobStatus::pending;
    qint64 m_totalFileCount = 0;
    std::atomic<qint64> m_copiedFileCount{0};
    qint64 m_totalBytes = 0;
    std::atomic<qint64> m_copiedBytes{0};
    QStringList m_failedFiles;
    QString m_currentFileName;
    double m_speed = 0.0;
    double m_verifySpeed = 0.0;
    std::atomic<qint64> m_checksumErrors{0};
    QString m_errorMessage;
    std::optional<RecordedText> m_errorTexts;
    std::atomic<qint64> m_validatedFileCount{0};
    QList<FileVerifyResult> m_fileResults;
    QString m_currentSourceHash;
    QString m_currentTargetHash;
    VerificationMode m_verificationMode = VerificationMode::none;
    qint64 m_alreadyPresentByRecord = 0;
    qint64 m_alreadyPresentByContent = 0;
    qint64 m_alreadyPresentBytes = 0;
    qint64 m_continuedFiles = 0;
    qint64 m_continuedBytes = 0;
    std::atomic<qint64> m_continuingBytes{0};
    std::atomic<qint64> m_backupCopiedFiles{0};
    std::atomic<qint64> m_backupCopiedBytes{0};
    std::optional<EarlierCopyFolder> m_earlierFolder;
    QStringList m_manifestLinks;
    QStringList m_manifestNamesTaken;
    QStringList m_earlierManifests;
    QStringList m_manifestsWrittenAs;
    std::optional<QString> m_unguardedReason;
    std::optional<RecordedText> m_unguardedTexts;
    QList<RewrittenPart> m_rewrittenParts;
    qint64 m_rewrittenPartCount = 0;
    qint64 m_writtenBesideCount = 0;
    QList<BesidePlacement> m_besidePlacements;
    QList<FileFailure> m_failureReasons;
    bool m_cardListed = true;
    bool m_waitingForTurn = false;
    FinishingStage m_finishingStage = FinishingStage::none;
    std::optional<BackupCopy> m_backupCopy;
    std::optional<MediaFileCounts> m_mediaCounts;
    std::optional<NothingToCopy> m_nothingToCopy;
    QDateTime m_endedAt;
    UnkeptRecords m_unkeptRecords;

    // What the workers added since the last announcement.
    struct Queued {
        std::optional<QString> currentFileName;
        std::optional<std::pair<QString, QString>> hashes;
        QStringList failedFiles;
        QList<FileFailure> failureReasons;
        QList<FileVerifyResult> fileResults;
    };
    void takeQueued();
    std::mutex m_queueMutex;
    Queued m_queued;
    qsizetype m_keptResults = 0;  // m_fileResults plus the queued ones; under m_queueMutex
    std::atomic<bool> m_unannounced{false};
    std::atomic<bool> m_sealed{false};
    std::atomic<bool> m_verificationBegan{false};
};
