/*
 * Carries a copy job's state from the engine's workers to the views. Workers raise atomic counters
 * or put names, failures and results into a mutex-guarded queue, then raise a flag;
 * announceProgress() clears the flag, moves the queue into the plain members and emits one
 * changed(). Setters write the members directly and emit at once, and those whose values workers
 * also queue empty the queue first to keep the order. Progress shares, folder names and the
 * verdict are worked out from these members on each call.
 */
#include "model/CopyJob.h"

#include "model/VerificationMode.h"
#include "platform/PathSafety.h"
#include "platform/SettingsStore.h"
#include "platform/TextUtil.h"

#include <cmath>
#include <limits>
#include <utility>

CopyJob::CopyJob(CopyRequest request, QObject* parent)
    : QObject(parent),
      m_id(QUuid::createUuid()),
      m_request(std::move(request)),
      m_createdAt(QDateTime::currentDateTimeUtc()) {}

// The first name available wins: the continued folder, then a non-empty override, then the
// volume's name. The volume's folder is also handed to safeSegment() as the second argument for
// the other two.
QString CopyJob::effectiveFolderName() const {
    // The card's folder right below the destination root: a label or typed
    // name of "..", "/" or nothing must not place it anywhere else.
    const QString volumeFolder = PathSafety::safeSegment(m_request.source.name);
    // Tested before the override, because an interrupted run's files already stand in that folder
    // and a typed name would split the card over two.
    if (m_continuedFolderName) return PathSafety::safeSegment(*m_continuedFolderName, volumeFolder);
    if (m_request.folderNameOverride && !m_request.folderNameOverride->isEmpty())
        return PathSafety::safeSegment(*m_request.folderNameOverride, volumeFolder);
    return volumeFolder;
}

void CopyJob::continueInFolder(const QString& folderName) {
    m_continuedFolderName = folderName;
    emit changed();
}

// An override that is blank after trimming counts as none, so the volume's name is used.
QString CopyJob::templateProjectName() const {
    if (m_request.projectNameOverride) {
        const QString trimmed = TextUtil::trimSpacesAndTabs(*m_request.projectNameOverride);
        if (!trimmed.isEmpty()) return trimmed;
    }
    return m_request.source.name;
}

QString CopyJob::templateCameraName() const {
    if (m_request.cameraRemark) {
        const QString trimmed = TextUtil::trimSpacesAndTabs(*m_request.cameraRemark);
        // A volume "A001" with the remark " left " gives "A001_left"; a blank remark gives plain
        // "A001".
        if (!trimmed.isEmpty()) return m_request.source.name + QLatin1Char('_') + trimmed;
    }
    return m_request.source.name;
}

namespace {
// A zero total gives 0 instead of a division by zero. 50 of 200 gives 0.25, and 250 of 200 is held
// at 1.0, as counters can run ahead of a total.
double shareOf(qint64 done, qint64 total) {
    return total > 0 ? std::clamp(double(done) / double(total), 0.0, 1.0) : 0.0;
}
}  // namespace

double CopyJob::copyProgress() const { return shareOf(doneBytes(), m_totalBytes); }

// Counted in files, not bytes, so a large file moves it no more than a small one.
double CopyJob::validationProgress() const { return shareOf(m_validatedFileCount, m_totalFileCount); }

// Measured against the same card total as the copy, since the backup holds the same files.
double CopyJob::backupProgress() const { return shareOf(backupCopiedBytes(), m_totalBytes); }

double CopyJob::progress() const {
    switch (m_status) {
    case CopyJobStatus::copying: return copyProgress();
    case CopyJobStatus::verifying: return validationProgress();
    case CopyJobStatus::syncingBackup: return backupProgress();
    case CopyJobStatus::completed: return 1.0;
    // In the remaining states the bar stays where copying got to: a job that stopped at 40 of 100
    // bytes shows 0.4.
    default: {
        const double copied = copyProgress();
        return copied > 0 ? copied : 0.0;
    }
    }
}

QString CopyJob::checksumAlgorithmDisplay() const {
    const QString stored = FullVerifyAlgorithmSetting::storedText(SettingsStore::standard());
    const std::optional<FullVerifyAlgorithm> algorithm = fullVerifyAlgorithmFromRawValue(stored);
    // A stored text that names no known algorithm is shown as it stands.
    return algorithm ? displayName(*algorithm) : stored;
}

CopyVerdict CopyJob::verdict() const {
    // Only failures already taken from the queue are counted here, so the verdict is up to date
    // after announceProgress().
    return copyVerdictOf(m_status, m_verificationMode, m_checksumErrors, m_failedFiles.size(), m_nothingToCopy.has_value());
}

void CopyJob::setStatus(CopyJobStatus value) {
    m_status = value;
    // The new status is stored before either signal, and changed() comes first, so a slot on
    // statusChanged() runs after the views were told to re-read.
    emit changed();
    emit statusChanged(value);
}

// Each generated setter emits changed() even when the value is the same. For an atomic member the
// assignment replaces the count, including what workers have added so far.
#define REDOROZ_JOB_SETTER(Setter, member, Type) \
    void CopyJob::Setter(Type value) {           \
        member = value;                          \
        emit changed();                          \
    }

REDOROZ_JOB_SETTER(setTotalFileCount, m_totalFileCount, qint64)
REDOROZ_JOB_SETTER(setCopiedFileCount, m_copiedFileCount, qint64)
REDOROZ_JOB_SETTER(setTotalBytes, m_totalBytes, qint64)
REDOROZ_JOB_SETTER(setCopiedBytes, m_copiedBytes, qint64)
REDOROZ_JOB_SETTER(setChecksumErrors, m_checksumErrors, qint64)
REDOROZ_JOB_SETTER(setValidatedFileCount, m_validatedFileCount, qint64)
REDOROZ_JOB_SETTER(setVerificationMode, m_verificationMode, VerificationMode)
REDOROZ_JOB_SETTER(setAlreadyPresentByRecord, m_alreadyPresentByRecord, qint64)
REDOROZ_JOB_SETTER(setAlreadyPresentByContent, m_alreadyPresentByContent, qint64)
REDOROZ_JOB_SETTER(setAlreadyPresentBytes, m_alreadyPresentBytes, qint64)
REDOROZ_JOB_SETTER(setWrittenBesideCount, m_writtenBesideCount, qint64)
REDOROZ_JOB_SETTER(setBackupCopy, m_backupCopy, const std::optional<BackupCopy>&)
REDOROZ_JOB_SETTER(setMediaCounts, m_mediaCounts, const std::optional<MediaFileCounts>&)
REDOROZ_JOB_SETTER(setNothingToCopy, m_nothingToCopy, const std::optional<NothingToCopy>&)
REDOROZ_JOB_SETTER(setEndedAt, m_endedAt, const QDateTime&)
REDOROZ_JOB_SETTER(setUnkeptRecords, m_unkeptRecords, const UnkeptRecords&)
REDOROZ_JOB_SETTER(setBesidePlacements, m_besidePlacements, const QList<BesidePlacement>&)
REDOROZ_JOB_SETTER(setCardListed, m_cardListed, bool)
REDOROZ_JOB_SETTER(setWaitingForTurn, m_waitingForTurn, bool)
REDOROZ_JOB_SETTER(setFinishingStage, m_finishingStage, FinishingStage)
REDOROZ_JOB_SETTER(setEarlierFolder, m_earlierFolder, const std::optional<EarlierCopyFolder>&)
REDOROZ_JOB_SETTER(setManifestLinks, m_manifestLinks, const QStringList&)
REDOROZ_JOB_SETTER(setManifestNamesTaken, m_manifestNamesTaken, const QStringList&)
REDOROZ_JOB_SETTER(setEarlierManifests, m_earlierManifests, const QStringList&)
REDOROZ_JOB_SETTER(setManifestsWrittenAs, m_manifestsWrittenAs, const QStringList&)

#undef REDOROZ_JOB_SETTER

void CopyJob::setErrorMessage(const QString& value) {
    m_errorMessage = value;
    // Drops the two-language texts of an earlier error, which would otherwise be reported beside a
    // message they do not belong to.
    m_errorTexts.reset();
    emit changed();
}

void CopyJob::setError(const RecordedText& texts) {
    // The language is picked at this moment; the stored message does not follow a later switch,
    // while the texts keep both versions.
    m_errorMessage = texts.inForce();
    m_errorTexts = texts;
    emit changed();
}

void CopyJob::setUnguardedReason(const std::optional<QString>& value) {
    m_unguardedReason = value;
    // As with the error message, texts from an earlier reason must not outlive it.
    m_unguardedTexts.reset();
    emit changed();
}

void CopyJob::setUnguarded(const RecordedText& texts) {
    m_unguardedReason = texts.inForce();
    m_unguardedTexts = texts;
    emit changed();
}

void CopyJob::addRewrittenPart(const RewrittenPart& part) {
    // The list stops growing at the limit but the count goes on, so a report can name the first
    // parts and still give the full number.
    if (m_rewrittenParts.size() < kNamedFilesAtMost) m_rewrittenParts.append(part);
    ++m_rewrittenPartCount;
    emit changed();
}

void CopyJob::addContinuedFromPart(qint64 bytes) {
    ++m_continuedFiles;
    // These bytes enter doneBytes() beside continuingBytes(). The same amount has to be given back
    // through addContinuing() with a negative value, or the part would count twice.
    m_continuedBytes += bytes;
    emit changed();
}

// A speed measured over no time at all is infinite or undefined; views turn
// speeds into whole numbers, so such a value is published as 0.
void CopyJob::setSpeed(double value) {
    m_speed = std::isfinite(value) ? value : 0.0;
    emit changed();
}

void CopyJob::setVerifySpeed(double value) {
    m_verifySpeed = std::isfinite(value) ? value : 0.0;
    emit changed();
}

// A name or hash set here is newer than any a worker queued before.
void CopyJob::setCurrentFileName(const QString& value) {
    // Emptying the queue first matters: an older name left there would overwrite this one at the
    // next announcement.
    takeQueued();
    m_currentFileName = value;
    emit changed();
}

void CopyJob::setCurrentSourceHash(const QString& value) {
    takeQueued();
    m_currentSourceHash = value;
    emit changed();
}

void CopyJob::setCurrentTargetHash(const QString& value) {
    takeQueued();
    m_currentTargetHash = value;
    emit changed();
}

// The lists keep the order in which entries were added: whatever the workers
// queued comes first.
void CopyJob::setFailedFiles(const QStringList& value) {
    // Entries still queued are taken in and then replaced with the rest of the list. Left in the
    // queue, they would turn up again behind the new value.
    takeQueued();
    m_failedFiles = value;
    emit changed();
}

void CopyJob::appendFailedFile(const QString& value) {
    takeQueued();
    m_failedFiles.append(value);
    emit changed();
}

void CopyJob::setFileResults(const QList<FileVerifyResult>& value) {
    takeQueued();
    m_fileResults = value;
    {
        // Workers compare this count with their limit in queueFileResult(), so it is written under
        // their mutex and follows the new list's size.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_keptResults = m_fileResults.size();
    }
    emit changed();
}

void CopyJob::appendFileResult(const FileVerifyResult& value) {
    takeQueued();
    // No limit applies here; the entry still counts towards the one workers are held to.
    m_fileResults.append(value);
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_keptResults = m_fileResults.size();
    }
    emit changed();
}

void CopyJob::addBesidePlacement(const BesidePlacement& placement) {
    ++m_writtenBesideCount;
    if (m_besidePlacements.size() < kNamedFilesAtMost) m_besidePlacements.append(placement);
    emit changed();
}

void CopyJob::setFailureReasons(const QList<FileFailure>& value) {
    // This empties the whole queue, so waiting names, hashes and results move to their members as
    // well.
    takeQueued();
    m_failureReasons = value;
    emit changed();
}

void CopyJob::addCopied(qint64 files, qint64 bytes) {
    // Once the job is sealed, a worker returning late from a blocked call changes nothing.
    if (m_sealed.load()) return;
    m_copiedFileCount.fetch_add(files, std::memory_order_relaxed);
    m_copiedBytes.fetch_add(bytes, std::memory_order_relaxed);
    // The flag is raised after the counters. Raised before them, it could be cleared by an
    // announcement in between, and the last addition would go unannounced.
    m_unannounced.store(true);
}

void CopyJob::addBackupCopied(qint64 files, qint64 bytes) {
    if (m_sealed.load()) return;
    m_backupCopiedFiles.fetch_add(files, std::memory_order_relaxed);
    m_backupCopiedBytes.fetch_add(bytes, std::memory_order_relaxed);
    m_unannounced.store(true);
}

// A part file of 300 bytes adds 300 when it is taken up and -300 when it is given back, which
// leaves the sum at 0.
void CopyJob::addContinuing(qint64 bytes) {
    if (m_sealed.load()) return;
    m_continuingBytes.fetch_add(bytes, std::memory_order_relaxed);
    m_unannounced.store(true);
}

// The getters read these atomics directly, so new counts are visible at once; the flag only brings
// the views their notice.
void CopyJob::addValidated(qint64 files, qint64 errors) {
    if (m_sealed.load()) return;
    m_checksumErrors.fetch_add(errors, std::memory_order_relaxed);
    m_validatedFileCount.fetch_add(files, std::memory_order_relaxed);
    m_unannounced.store(true);
}

void CopyJob::noteCurrentFile(const QString& name) {
    if (m_sealed.load()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Only the latest name is kept: if three files pass between two announcements, the views
        // see the third.
        m_queued.currentFileName = name;
    }
    m_unannounced.store(true);
}

void CopyJob::noteCurrentHashes(const QString& source, const QString& target) {
    if (m_sealed.load()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Both hashes travel as one pair, so a handover cannot join one file's source hash to
        // another file's target hash.
        m_queued.hashes = std::make_pair(source, target);
    }
    m_unannounced.store(true);
}

// Without a reason the path joins the failed files only, so the list of reasons can be shorter
// than the list of failures.
void CopyJob::queueFailedFile(const QString& path) {
    if (m_sealed.load()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queued.failedFiles.append(path);
    }
    m_unannounced.store(true);
}

void CopyJob::queueFailedFile(const FileFailure& failure) {
    if (m_sealed.load()) return;
    {
        // Path and reason go in under one lock, so takeQueued() cannot move one without the other.
        std::lock_guard<std::mutex> lock(m_queueMutex);
        m_queued.failedFiles.append(failure.path);
        m_queued.failureReasons.append(failure);
    }
    m_unannounced.store(true);
}

void CopyJob::queueFileResult(const FileVerifyResult& result, qsizetype keepAtMost) {
    if (m_sealed.load()) return;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // The count covers results already taken over as well as queued ones, so the limit holds
        // for the whole job and not per announcement. With a limit of 3, two taken and one queued,
        // the next result is dropped and no notice is raised.
        if (m_keptResults >= keepAtMost) return;
        ++m_keptResults;
        m_queued.fileResults.append(result);
    }
    m_unannounced.store(true);
}

void CopyJob::takeQueued() {
    Queued queued;
    {
        std::lock_guard<std::mutex> lock(m_queueMutex);
        // Swapping with an empty queue keeps the lock short; the appending below happens outside
        // it, so workers are not held up. The kept-results count stays as it is, because results
        // only move from the queue to the list.
        std::swap(queued, m_queued);
    }
    // An unset name or hash pair means nothing new came in, and the current value stays.
    if (queued.currentFileName) m_currentFileName = *queued.currentFileName;
    if (queued.hashes) {
        m_currentSourceHash = queued.hashes->first;
        m_currentTargetHash = queued.hashes->second;
    }
    m_failedFiles.append(queued.failedFiles);
    m_failureReasons.append(queued.failureReasons);
    m_fileResults.append(queued.fileResults);
}

void CopyJob::announceProgress() {
    // The flag is cleared before the queue is taken. Whatever a worker adds afterwards raises it
    // again, so at worst one changed() brings nothing new, but no addition goes without a notice.
    if (!m_unannounced.exchange(false)) return;
    takeQueued();
    emit changed();
}
