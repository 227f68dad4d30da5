#pragma once

#include "engine/BoundCard.h"
#include "engine/BoundDestination.h"
#include "engine/DestinationChecks.h"
#include "engine/DestinationTurns.h"
#include "engine/EngineClock.h"
#include "engine/EngineError.h"
#include "engine/FileEntry.h"
#include "engine/FileTransfer.h"
#include "engine/IoThrottle.h"
#include "engine/FilePlacement.h"
#include "engine/InterruptedCopy.h"
#include "engine/MediaTypeFolder.h"
#include "engine/ReportStore.h"
#include "engine/SourceScan.h"
#include "engine/SpaceReservations.h"
#include "engine/WritingRoots.h"
#include "model/ConflictResolution.h"
#include "model/CopyJob.h"
#include "model/CopyRequest.h"
#include "model/VerificationMode.h"
#include "model/VolumeInfo.h"
#include "platform/DestinationDrive.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <QSet>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

class CopyManifestState;
struct DualHash;
class VolumeEjector;

// The copy engine: runs a batch of copy jobs, one card each, through the job
// pipeline (write tests, scan, space checks, network lock, resume manifest,
// parallel copy, verification, checksum manifests, backup copy, count check)
// and ends each completed, failed or cancelled.
//
// Lives on the GUI thread. Each job's pipeline runs on a thread of its own,
// with worker threads for the copy and the verification; every change of a
// job is made on the GUI thread, in order. Callers start a batch and wait for
// batchFinished() (or copyFinished() for the single-card entry).
class FileCopier : public QObject {
    Q_OBJECT
public:
    using FileEntry = ::FileEntry;
    using JobPtr = std::shared_ptr<CopyJob>;

    // Sizes and services that tests and the benchmark may change; the
    // defaults are what the application uses.
    struct Tuning {
        qint64 largeFileThreshold = 104'857'600;  // larger files take the resumable chunked copy
        qint64 localChunkSize = 16 * 1024 * 1024;
        qint64 networkChunkSize = 64 * 1024 * 1024;
        qint64 checkpointBytes = 64 * 1024 * 1024;
        qint64 progressFlushBytes = 16 * 1024 * 1024;
        EngineClock* clock = &EngineClock::system();
        // Whether a folder lies on a network volume; the statfs probe by default.
        std::function<bool(const QString&)> isNetworkVolume;
        // Where drives are mounted; empty: the system's user-volume roots.
        // `plainFolderRoots`: those of the given roots that hold plain
        // folders beside their mounts, as /mnt does (see DriveRoots).
        QStringList userVolumeRoots;
        QStringList plainFolderRoots;
        // Tests only: may change bytes on their way to a destination.
        std::function<void(const QString& target, qint64 offset, char* data, qint64 length)> writeFault;
        // Tests only: see FileTransfer::Environment::beforeTakingName.
        std::function<void(const QString& target)> beforeTakingName;
        // Tests only: makes folders of the card fail to open or to list.
        SourceScan::ListingFault listingFault;
        // Tests only: runs on the job thread once the card is scanned.
        std::function<void(const QList<FileEntry>& files)> afterScan;
        // Tests only: stand in for fdatasync of each copied file and for the
        // syncfs of a destination (return -1 with errno set to fail).
        std::function<int(int fd)> syncFile;
        std::function<int(int fd)> syncFileSystem;
        // Tests only: opens a part file that exists, to continue it (a share
        // that refuses some modes, as GVfs refuses read-write).
        std::function<int(const QByteArray& path, int flags)> openExistingPart;
        // Tests only: runs on the job thread when the copy to the destination
        // root has returned, before anything looks at its outcome.
        std::function<void()> afterDestinationCopy;
        // Tests only: the room the copy still needs at `root` is counted and
        // its drive is about to be asked for its free space (runs on the job thread).
        std::function<void(const QString& root)> beforeRoomAsked;
        // Tests only: a file at a target is about to be read back to prove it
        // is the card file's copy (runs on a copy worker).
        std::function<void(const QString& copy)> beforeContentProof;
        // Tests only: a piece of the copy of the card file at `relativePath`
        // is about to be read back to be hashed, from `offset` on (runs on
        // the reading thread, in the verification stage and in its early
        // read-back during the copy).
        std::function<void(const QString& relativePath, qint64 offset)> beforeVerifyRead;
        // Tests only: the time the stale part-file sweep of a job that ends
        // judges ages by (now when empty).
        std::function<QDateTime()> partFileSweepTime;
        // Tests only: a copy of `job`'s files (its backup copy when `backup`)
        // is about to write through `throttle` (runs on the job thread).
        std::function<void(const CopyJob& job, bool backup, const IoThrottle& throttle)> copyThrottled;
        // Tests only: the job has published that it entered `stage` of its
        // finishing (runs on the job thread; the job waits for it to return).
        std::function<void(const CopyJob& job, FinishingStage stage)> finishingStageReached;
        // What unmounts and ejects a card after a completed job (the setting
        // "autoEjectAfterCopy"); nullptr: VolumeEjector::shared().
        VolumeEjector* ejector = nullptr;
    };

    static constexpr int maxRetries = 3;
    static constexpr int maxNetworkRetries = 6;

    explicit FileCopier(QObject* parent = nullptr);
    ~FileCopier() override;

    void setTuning(const Tuning& tuning) { m_tuning = tuning; }
    const Tuning& tuning() const { return m_tuning; }

    JobPtr currentJob() const { return m_currentJob; }
    const QList<JobPtr>& batchJobs() const { return m_batchJobs; }
    bool isRunning() const { return m_runningJobs > 0 || m_batchActive; }

    // Worker widths and the batch window, from the settings at each use (never below 1).
    int parallelCopiers() const;
    int parallelVerifiers() const;
    int maxConcurrentJobs() const;

    // Copies every card; batchFinished() follows when every job has ended.
    void startBatchCopy(const BatchCopyRequest& request);

    // Copies one card; copyFinished() follows when its job has ended.
    void startCopy(const CopyRequest& request);

    // Raises the cancel flag; the running pipelines stop at their next check.
    // A job whose thread has not ended kAnswerPatienceMs after its cancel
    // waits in a call on a destination that stopped answering: the engine
    // ends it as cancelled itself, saying so, and lets that thread go (see
    // MainThread): the call returns on its own, its result dropped.
    void cancelCopy();
    // Raises the flag and marks every unfinished job of the batch cancelled.
    void cancelAll();

    // The stored delivery reports, newest first (the history and cleanup views read them).
    ReportStore& reportStore() { return m_reportStore; }
    const QList<CopyReport>& reports() const { return m_reportStore.reports(); }
    // The window's start: the daily log drops its days past keeping and
    // notes the launch, then the history is read.
    void loadReports();
    void clearReports() { m_reportStore.clearReports(); }

    // Ends the engine's work for good (the window closes): nothing new
    // starts, every copy is cancelled, the engine waits for its threads and
    // lets go of those that wait in a call that does not return. True when
    // every thread has ended; false when one was let go or a look at the room
    // or a sweep still runs, which may come back to the engine: its owner
    // then keeps it for the rest of the process. Once is enough; the
    // destructor calls it.
    bool shutDown();
    // Threads let go of while they waited in a call (see cancelCopy).
    int threadsLetGo() const { return m_threadsLetGo; }
    // How long a cancelled job's thread may take before it is let go.
    static constexpr int kAnswerPatienceMs = 2000;

    // One line in the engine's daily log; from any thread.
    static void appendLog(const QString& message);

    // The room a copy of `request`'s card still needs at its destination and
    // at its backup folder (none without one), by the rule the copy itself
    // asks its drives with before it writes (see bytesStillToWrite): the card
    // listed as the copy lists it, the card's resume record at the
    // destination continued as the copy would continue it, and each part
    // file counted for what the copy does with it, continued or discarded.
    // `fitsOnDestination` and `fitsOnBackup` say whether a total fits the
    // folder's drive, as the copy's own check would (none: files standing at
    // their targets are counted whole, unread). None when the card cannot be
    // listed. Looks at the card and the folders: not for the GUI thread; the
    // engine waits for every look under way before it goes.
    struct RoomStillNeeded {
        qint64 destination = 0;
        std::optional<qint64> backup;
    };
    // `progress`: see bytesStillToWrite.
    std::optional<RoomStillNeeded> roomStillNeeded(const CopyRequest& request,
                                                   const std::function<bool(qint64)>& fitsOnDestination,
                                                   const std::function<bool(qint64)>& fitsOnBackup,
                                                   const std::atomic<bool>& cancel,
                                                   std::atomic<qint64>* progress = nullptr);

signals:
    void currentJobChanged();
    void batchJobsChanged();
    // Some job of currentJob or batchJobs changed (delivered on a later turn).
    void changed();
    void batchFinished();
    void reportsChanged();
    void copyFinished(FileCopier::JobPtr job);

private:
    struct RunContext;
    struct CopyCall;
    class SourceDigests;
    class EarlyReadBack;

    // Batch window and job threads (GUI thread).
    void setCurrentJob(const JobPtr& job);
    void setBatchJobs(const QList<JobPtr>& jobs);
    void fillBatchWindow();
    // A card of the batch that waits for its turn at a destination holds no
    // place in the batch meanwhile: it gives its place up (job thread; false
    // for a job outside the batch window, which has none), and once its turn
    // has come it waits for a place again, ahead of the cards not yet
    // started. False when a cancel or the engine's end came first.
    bool giveUpBatchPlace(CopyJob* job);
    bool takeBackBatchPlace(CopyJob* job, const std::atomic<bool>& cancel);
    bool runSingleJob(const JobPtr& job, std::function<void()> done);
    void startJobThread(const JobPtr& job, std::function<void()> done);
    void onJobThreadEnded(CopyJob* job);
    // Lets go of every cancelled job's thread that has not ended within the
    // patience (GUI thread).
    void letGoOfUnanswering();
    void letGoOf(CopyJob* job);
    // A job let go of with a backup folder: its backup copy as it stood
    // (stopped where its call hung, or not made), unless the job said already.
    void noteBackupAsItStood(const JobPtr& job, bool atBackup);
    JobPtr makeJob(const CopyRequest& request);

    // Each job's own cancel state: a job that starts never clears another's.
    using CancelFlag = std::shared_ptr<std::atomic<bool>>;

    // The pipeline (job thread).
    void executeCopyFlow(const JobPtr& job, VerificationMode mode, const std::atomic<bool>& cancel);

    // One card's run through the pipeline, one method a stage
    // (FileCopier_CopyRun.cpp), and what its room stage asks of the engine.
    struct CopyRun;
    // Whether a total fits `bound`'s drive as the drive is now, beside what
    // the running jobs still have to write there.
    std::function<bool(qint64)> fitsOnDrive(const BoundDestination& bound);
    // A backup folder's refusal for room, naming what it needs and has.
    // `inBytes`: the backup is on a share, whose figures are bytes.
    static RecordedText backupLacksRoom(const QString& backupRoot, const DestinationChecks::SpaceShortfall& shortfall,
                                        bool inBytes);

    bool isLocalDestination(const QString& root) const;
    // The allocation unit of the drive holding `folder` (see CopyRoom); none on a share.
    std::optional<qint64> allocationUnitAt(const QString& folder) const;
    DriveRoots driveRoots() const;
    // On a refusal the job's message names the destination with what it
    // needs and has.
    bool checkDestinationSpace(const JobPtr& job, const BoundDestination& destination, qint64 totalBytes);
    // The card's marker; the system's reason when it could not be written.
    // `code`, when given, gets the errno of a failed write.
    std::optional<QString> writeCardMarker(const JobPtr& job, VerificationMode mode, int* code = nullptr);
    // What a report records beyond the job's own fields.
    struct ReportExtras {
        QStringList checksumManifests;  // below the destination root
        // Every file a full verification checked, for the card's cleanup;
        // written beside the report of a completed job.
        std::optional<CardProofRecord> proofRecord;
        // Where each of those files' copies was put, written with it.
        std::optional<CopyPlaceRecord> copyPlaces;
    };
    void saveReport(const JobPtr& job, VerificationMode mode, std::optional<FullVerifyAlgorithm> algorithm,
                    const ReportExtras& extras = {});
    void sendCompletionNotification(const JobPtr& job, VerificationMode level);
    // Where the job puts the card's files: the destination root plus the
    // card's own folder (the root itself with "keep parent folder").
    QString cardFolder(const JobPtr& job, const QString& destinationRoot) const;
    void ejectCard(const JobPtr& job);
    // The card's resume record in `destinationRoot`: its own from an earlier
    // run (the job then continues in that run's folder, when its naming gives
    // it that folder or the user chose to continue there), or a fresh one.
    // The record is read and written through `writeRoot`, the root's bound
    // path (see BoundDestination).
    // `stops` ends the walk of an earlier copy's folder (see leaveEarlierFolder).
    std::shared_ptr<CopyManifestState> openResumeRecord(const JobPtr& job, const QString& destinationRoot,
                                                        const QString& writeRoot, const QList<FileEntry>& files,
                                                        qint64 totalBytes, const InterruptedCopy::WalkStops& stops);
    // Whether the job may continue in `recordedFolder` ("" for the root); if
    // so, the job now names that folder.
    bool continueInRecordedFolder(const JobPtr& job, const QString& destinationRoot, const QString& recordedFolder);
    // The card's earlier copy stopped in `earlierFolder`, and this job copies
    // elsewhere: the earlier copy's part files go (unless another card of the
    // batch writes into that folder now), its whole files stay, and the job
    // notes the folder for its completion card.
    // A cancel, or the drive going, ends its walk of the folder early.
    void leaveEarlierFolder(const JobPtr& job, const QString& destinationRoot, const QString& writeRoot,
                            const QString& earlierFolder, const QList<FileEntry>& files, qint64 wholeFiles,
                            const InterruptedCopy::WalkStops& stops);
    // Removes stale part files below `roots` on a thread of its own (see
    // FileCopier_Pipeline.cpp); the caller goes on at once.
    void sweepPartFilesApart(const QStringList& roots);
    static void logBackup(const BackupCopy& backup);
    // Links found at the checksum manifests' names (`linksMet`, as written
    // through the bound root) go into the log and onto the job, named as the
    // user chose the destination, with the names the manifests took instead;
    // so do files of others at their plain names in `folder`, when the
    // manifests were written beside them under numbered names.
    void noteManifestsBeside(const JobPtr& job, const BoundDestination& destination, const QString& folder,
                             FullVerifyAlgorithm algorithm, const QStringList& linksMet, const QStringList& written);

    // The copy (job thread and its workers).
    // Copies every file below the destination root; `placedAt` receives, in the
    // order of `files`, the path where each file's copy stands (its planned
    // target, or the free name it was written under).
    // `placedTotals` receives how many of the files stand whole below the
    // root when the call ends, and their bytes.
    struct PlacedTotals {
        qint64 files = 0;
        qint64 bytes = 0;
        qint64 alreadyThere = 0;  // of `files`, those found in place
    };
    // Every file is written through `destination`'s bound path; once it (or
    // the card, `card`) is found gone, every file still to copy fails with
    // that one reason.
    EngineStatus copyFilesParallel(const QList<FileEntry>& files, BoundDestination& destination, BoundCard& card,
                                   const JobPtr& job,
                                   bool mixedMedia, CopyManifestState* manifest, SourceDigests* digests,
                                   std::atomic<bool>* cacheHintChecked, const std::atomic<bool>& cancel,
                                   QStringList* placedAt, EarlyReadBack* readBack = nullptr,
                                   PlacedTotals* placedTotals = nullptr, bool backupCopy = false);
    // How a file of the card came to stand at the destination.
    enum class Placement { written, writtenBeside, keptByRecord, keptByContent };
    // Files the resume record lists as complete count as done before the
    // copy starts; takeBackAhead withdraws such counts for files that turn
    // out not to be in place, or that no worker reached.
    void countRecordedAhead(const QList<FileEntry>& files, const JobPtr& job, CopyCall& call);
    static void takeBackAhead(const JobPtr& job, qint64 files, qint64 bytes);
    EngineStatus copySingleFile(qsizetype index, const FileEntry& entry, const QString& plannedTarget, CopyCall& call,
                                const std::function<void(qint64)>& onBytes, bool* handedOff, QString* placedAt,
                                Placement* how);
    // One target per file, in the order of `files`: no two files of a job
    // share one (a flat copy of equal names gives the later name a number).
    // `logClashes`: names given a number are logged (once per copy, not
    // again for the look that works out its room). `destination`: the bound
    // root `destinationRoot` is a path of, so the log names the targets below
    // the root the user chose.
    QStringList planTargets(const QList<FileEntry>& files, const QString& destinationRoot, const JobPtr& job,
                            bool mixedMedia, bool logClashes = true,
                            const BoundDestination* destination = nullptr) const;
    // A free name beside `target` (" 1", " 2" … before the extension) that is
    // neither on disk nor planned nor being written, claimed for the caller;
    // or a name whose file is proven by its content to be `entry`'s copy
    // (`*alreadyThere`). Empty when all 999 are taken or the card file could
    // not be read (`*error`).
    QString claimFreeName(const QString& target, const FileEntry& entry, CopyCall& call, bool* alreadyThere,
                          EngineStatus* error);
    // Whether the file at `copy` holds the card file's very bytes (read back
    // from both); under full verification the card's digests are kept from
    // that read. `*error`: the card file could not be read, or a cancel.
    bool provenByContent(const FileEntry& entry, const QString& copy, CopyCall& call, EngineStatus* error);
    // `mayReplace`: whatever stood at `target` was judged to be replaced.
    EngineStatus copyLargeFile(const FileEntry& entry, const QString& target, CopyCall& call,
                               FileTransfer::SourceSink* sink, const std::function<void(qint64)>& onChunk,
                               qint64* continued, bool mayReplace);
    // A small file whose flush or rename failed after write attempt
    // `attempt`: its further attempts, each writing it whole again.
    // `digest` becomes the card's digests from the last read, if taken.
    // Finishes the copy at `target` that an earlier run cut short while it
    // wrote into the name it created (FileTransfer::finishInterruptedPlacement):
    // nothing when none stands there, else how finishing it ended.
    std::optional<EngineStatus> finishCutShortCopy(const FileEntry& entry, const QString& target, CopyCall& call,
                                                   const std::function<void(qint64)>& onBytes);
    EngineStatus placeAgain(const FileEntry& entry, const QString& target, int attempt, const EngineStatus& failure,
                            CopyCall& call, std::optional<DualHash>* digest, bool mayReplace);
    FileTransfer::Environment transferEnvironment(CopyCall& call);
    // Once per run, when the destination keeps dropped pages cached.
    static void logCacheHintIgnored(const QString& destinationRoot);
    // Where the copy of `entry` goes, by the job's placement rule; `mediaFolders`
    // names the photo and video folders of one copy (see MediaTypeFolder).
    static QString targetPath(const FileEntry& entry, const QString& destinationRoot, const FilePlacement& rule,
                              MediaTypeFolder::Chooser& mediaFolders);

    // The copy driver's stages: one call of it, and one card file put in its
    // place (see FileCopier_Copy.cpp).
    struct ParallelCopy;
    struct SingleFileCopy;
    // Full verification's stages (see FileCopier_Verify.cpp).
    struct FullVerifyRun;

    // Verification (job thread and its workers).
    // Both check the copies where the copy put them (`targets`, in file order).
    void verifyFilesQuick(const QList<FileEntry>& files, const QStringList& targets, const JobPtr& job,
                          const std::atomic<bool>& cancel);
    // `verifiedCopies` (sized as `files`): each copy that passed as it was
    // when read back (its size and modification time), by file index.
    void verifyFilesParallel(const QList<FileEntry>& files, const QStringList& targets, const QString& destinationRoot,
                             const JobPtr& job, FullVerifyAlgorithm algorithm, SourceDigests* digests,
                             QList<FileVerifyResult>* allResults,
                             std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>* verifiedCopies,
                             std::atomic<bool>* cacheHintChecked, const std::atomic<bool>& cancel,
                             const EarlyReadBack* readBack = nullptr, BoundCard* card = nullptr);

    // Asks for the room of `totalBytes` on the file system of `root`, on top
    // of what the other running jobs still have to write there, and keeps it
    // for the job until it ends. `written`: what the job has written there.
    // `shortfall`: what a refusal found (see DestinationChecks::checkSpace).
    bool reserveSpace(const JobPtr& job, const BoundDestination& root, qint64 totalBytes,
                      SpaceReservations::Written written, DestinationChecks::SpaceShortfall* shortfall = nullptr);
    // The bytes a copy of `files` below `writeRoot` still has to write, as
    // the copy will judge each file: nothing for one its resume record
    // (`manifest`, none for the backup) vouches for and that stands as the
    // record says, the rest of a large file for the part file the record
    // names, and the whole file otherwise. A file standing at its target that
    // only its content can prove (the copy reads it) counts whole, unless
    // `fitsUnread` says the total with such files would not fit: then they
    // are read, as the copy would read them, each no further than its card
    // file's size, and those found equal count for nothing; so a refusal
    // tells what the copy would write, not the most it could. A cancel, or
    // `driveThere` turning false, ends it early with a figure the caller
    // must not use.
    // `progress`, when given, grows as the look goes on (each file looked at,
    // each piece read), so a caller waiting with a time limit can tell a
    // look still reading from a drive that stopped answering.
    qint64 bytesStillToWrite(const QList<FileEntry>& files, const QString& writeRoot, const JobPtr& job,
                             bool mixedMedia, const CopyManifestState* manifest,
                             const std::function<bool(qint64)>& fitsUnread, const std::atomic<bool>& cancel,
                             const std::function<bool()>& driveThere, std::atomic<qint64>* progress = nullptr);
    // Files of one destination path are written one at a time, whichever
    // job's bound path names it.
    void lockTarget(const BoundDestination& destination, const QString& target);
    void unlockTarget(const BoundDestination& destination, const QString& target);

    Tuning m_tuning;
    ReportStore m_reportStore;
    JobPtr m_currentJob;
    QList<JobPtr> m_batchJobs;
    QList<QMetaObject::Connection> m_batchConnections;
    QMetaObject::Connection m_currentConnection;

    // The cancel flag of every job whose thread runs (GUI thread).
    std::map<CopyJob*, CancelFlag> m_jobCancels;
    std::atomic<bool> m_shutdown{false};
    // Looks at the room copies still need, running on the window's workers.
    std::atomic<int> m_roomLooks{0};
    // Raised when the engine goes: sweeps still walking stop at their next entry.
    std::shared_ptr<std::atomic<bool>> m_sweepStop = std::make_shared<std::atomic<bool>>(false);
    // The sweeps walking now: the engine's end waits for them to stop.
    std::shared_ptr<std::atomic<int>> m_sweepsRunning = std::make_shared<std::atomic<int>>(0);
    // Each card's own copy-speed limit, for as long as its job runs: the
    // setting holds per card, so cards copied at once never share one
    // figure, and a card's backup copy draws on the card's own. Made and
    // dropped on the GUI thread, read by the job's threads.
    IoThrottle& throttleOf(const CopyJob* job);
    std::mutex m_throttleMutex;
    std::map<const CopyJob*, std::shared_ptr<IoThrottle>> m_jobThrottles;
    // The throttles of jobs whose threads were let go of: such a thread may
    // still write through its throttle once its call returns, so they stay
    // for the life of the engine, which is kept while such threads may run.
    std::vector<std::shared_ptr<IoThrottle>> m_throttlesLetGo;

    // Batch window state (GUI thread).
    bool m_batchActive = false;
    qsizetype m_nextIndex = 0;
    int m_windowRunning = 0;   // places taken
    int m_batchLive = 0;       // jobs of the batch started and not yet ended
    QSet<CopyJob*> m_placeHolders;
    QList<CopyJob*> m_placeWanted;  // gave their place up and want one back, in order
    // Places handed back to job threads that wait for one.
    std::mutex m_placeMutex;
    std::condition_variable m_placeGiven;
    QSet<CopyJob*> m_placesGiven;

    int m_runningJobs = 0;
    std::map<CopyJob*, std::thread> m_jobThreads;
    // What ends a running job from the GUI thread, should its thread be let go.
    struct JobEnd {
        JobPtr job;
        std::function<void()> done;
        std::shared_ptr<std::atomic<bool>> letGo = std::make_shared<std::atomic<bool>>(false);
        std::optional<std::chrono::steady_clock::time_point> cancelledAt;
    };
    std::map<CopyJob*, JobEnd> m_jobEnds;
    int m_threadsLetGo = 0;
    bool m_shutDownDone = false;
    bool m_shutDownClean = true;
    // Looks for cancelled jobs whose thread does not end.
    QTimer m_answerWatch;
    // Announces the running jobs' progress at frame pace: their workers add
    // to it without a notice per file.
    QTimer m_progressTimer;
    static constexpr int kProgressAnnounceMs = 50;

    DestinationTurns m_turns;
    // Shared with the report store's start-up sweep, which may outlive the engine.
    std::shared_ptr<WritingRoots> m_writingRoots = std::make_shared<WritingRoots>();
    SpaceReservations m_space;
    std::mutex m_targetMutex;
    std::condition_variable m_targetFree;
    QSet<QString> m_busyTargets;
};
