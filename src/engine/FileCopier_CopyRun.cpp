// The job pipeline: one card from its drive checks to its ending, one method
// a stage (CopyRun::run lists them in their order).

#include "engine/FileCopier.h"

#include "engine/CardIdentity.h"
#include "engine/ChecksumManifestWriter.h"
#include "engine/DestinationChecks.h"
#include "engine/DestinationOnCard.h"
#include "engine/DestinationPlace.h"
#include "engine/EngineSettings.h"
#include "engine/FileCopier_p.h"
#include "engine/FileCopier_Digests.h"
#include "engine/FileCopier_ReadBack.h"
#include "engine/FileTransfer.h"
#include "engine/InterruptedCopy.h"
#include "engine/NASConcurrencyGuard.h"
#include "l10n/BackupTexts.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/SystemErrorTexts.h"
#include "model/CopyManifestState.h"
#include "model/MediaFileCounts.h"
#include "model/NothingToCopy.h"
#include "platform/BeneathRoot.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/HeapRelease.h"
#include "platform/MountTable.h"
#include "platform/PathText.h"
#include "platform/SettingsStore.h"

#include <QDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <utility>

using FileCopierDetail::onMain;

namespace {

// The manifest's entries name each copy from the manifest's own folder, so
// whoever holds the folder can check every file against it.
// The results are renamed where they stand: a card's worth of them is not
// held twice while its manifests are written.
QList<FileVerifyResult> resultsFromFolder(QList<FileVerifyResult> results, const QList<FileEntry>& files,
                                          const QStringList& targets, const QString& folder) {
    QHash<QString, QString> placed;
    placed.reserve(files.size());
    for (qsizetype i = 0; i < files.size(); ++i) placed.insert(files[i].relativePath, targets[i]);
    const QDir base(folder);
    for (FileVerifyResult& result : results) {
        const auto it = placed.constFind(result.relativePath);
        if (it != placed.cend()) result.relativePath = base.relativeFilePath(*it);
    }
    return results;
}

// Where each file's copy stands, below the destination root, and what each
// copy that passed looked like when it was read back.
CopyPlaceRecord placesOf(const QUuid& jobId, const QList<FileEntry>& files, const QStringList& targets,
                         const QString& destinationRoot,
                         const std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>& verifiedCopies) {
    CopyPlaceRecord places;
    places.jobId = jobId;
    const QDir root(QDir::cleanPath(destinationRoot));
    places.targets.reserve(files.size());
    places.verifiedCopies.reserve(files.size());
    for (qsizetype i = 0; i < files.size() && i < targets.size(); ++i) {
        if (targets[i].isEmpty()) continue;
        places.targets.insert(files[i].relativePath, root.relativeFilePath(targets[i]));
        if (size_t(i) < verifiedCopies.size() && verifiedCopies[size_t(i)])
            places.verifiedCopies.insert(files[i].relativePath, *verifiedCopies[size_t(i)]);
    }
    return places;
}

// The backup folder, bound as the destination is, when one was given.
std::optional<BoundDestination> bindBackup(const std::optional<QString>& backupRoot) {
    if (!backupRoot) return std::nullopt;
    return std::optional<BoundDestination>(std::in_place, *backupRoot);
}

}  // namespace

// One card's copy, stage by stage, on the job's thread. Each stage works
// from what the stages before it found (the run's members) and leaves what
// it found for the ones after it. A stage that ends the job returns false
// once that ending is recorded (status, message, report, log line) and what
// the run held by then is let go: its turn at the destination and the
// network lock. The roots it writes into and its room on their disks are
// held until the run itself ends.
struct FileCopier::CopyRun {
    // The job's start goes into the engine log before its roots are bound.
    static void announceStart(const JobPtr& job) {
        appendLog(QStringLiteral("🚀 Copy start: ") + job->sourceVolume().shownName() + QStringLiteral(" → ") +
                  PathText::marked(job->destinationURL()));
        onMain([&] { job->setCardListed(false); });
    }

    // The job writes onto the file systems its roots are on now, through
    // their bound paths, and never onto whatever their mount points show
    // once a drive is gone (see BoundDestination). The card is held the
    // same way: once it is pulled or unmounted, the files still to read fail
    // at once with that one reason.
    CopyRun(FileCopier& copier, const JobPtr& job, VerificationMode mode, const std::atomic<bool>& cancel)
        : copier(copier), job(job), mode(mode), cancel(cancel), name(job->sourceVolume().name),
          shownName(job->sourceVolume().shownName()),
          sourceRoot(job->sourceVolume().url), destinationRoot(job->destinationURL()), backupRoot(job->backupURL()),
          algorithm(job->request().fullVerifyAlgorithm),
          reportAlgorithm(mode == VerificationMode::full ? std::optional<FullVerifyAlgorithm>(algorithm)
                                                         : std::nullopt),
          full(mode == VerificationMode::full), destination(destinationRoot), writeRoot(destination.writePath()),
          backupDestination(bindBackup(backupRoot)), card(sourceRoot) {}

    // The stages, in their order; each returns false when it ended the job.
    void run() {
        if (!drivesAreTheOnesChosen()) return;
        if (!neitherRootOnCard()) return;
        holdWritingRoots();
        if (!destinationWritable()) return;
        if (!backupWritable()) return;
        // From here on, an error takes the error path (endWithError).
        if (!scanCard()) return;
        if (!somethingToCopy()) return;
        if (!takeTurnAtDestination()) return;
        if (!drivesStillThere()) return;
        if (!takeNetworkLock()) return;
        if (!openResumeRecord()) return;
        if (!reserveRoom()) return;
        if (!makeCardFolder()) return;
        if (!copyToDestination()) return;
        Verification verified;
        if (!verifyCopies(&verified)) return;
        if (!writeChecksumManifests(std::move(verified))) return;
        if (!copyToBackup()) return;
        if (!everyFileAccountedFor()) return;
        if (!cardReadWhole()) return;
        if (!copiesOnTheMedium()) return;
        // A finishing copy takes a Cancel at every stage: a flush to a slow
        // medium can take minutes, and the bar offers Cancel all along.
        if (cancelled()) return (void)endCancelledAfterCopy(true);
        complete();
    }

    // What a full verification found: each file's digests, and each copy
    // that passed as it was when read back (its size and modification
    // time), by file index.
    struct Verification {
        QList<FileVerifyResult> results;
        std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>> copies;
    };

    // The roots this job writes into, until it ends: no sweep takes a part
    // file from below them meanwhile. Its room on their disks is kept as long.
    struct WritingHold {
        FileCopier& copier;
        const CopyJob* job;
        QStringList forms;
        WritingHold(FileCopier& copier, const CopyJob* job, QStringList forms)
            : copier(copier), job(job), forms(std::move(forms)) {}
        WritingHold(const WritingHold&) = delete;
        WritingHold& operator=(const WritingHold&) = delete;
        ~WritingHold() {
            stopWriting();
            copier.m_space.release(job);
        }
        void stopWriting() { copier.m_writingRoots->remove(std::exchange(forms, {})); }
    };

    FileCopier& copier;
    const JobPtr& job;
    const VerificationMode mode;
    const std::atomic<bool>& cancel;
    const QString name;
    // The card in the daily log, as every surface names it.
    const QString shownName;
    const QString sourceRoot;
    const QString destinationRoot;
    const std::optional<QString> backupRoot;
    // A report names the verification the job went through. A job that
    // ends before its verification began (refused by a check, cancelled
    // before its copy) verified nothing, and its report says "none" whatever
    // was asked for. Full verification begins with the copy (the card's
    // digests are taken from the copy's reads, the copies read back as they
    // land); a quick one with its own stage. A job that fails or is
    // cancelled after that says which ran, and its counts how far it got.
    // The digests are the ones the copy was asked for with, not the setting
    // as it stands now: the settings pane stays open beside a running copy.
    const FullVerifyAlgorithm algorithm;
    const std::optional<FullVerifyAlgorithm> reportAlgorithm;
    const bool full;
    ReportExtras extras;
    bool verificationBegan = false;

    BoundDestination destination;
    const QString writeRoot;
    std::optional<BoundDestination> backupDestination;
    BoundCard card;

    QStringList roots;
    std::optional<WritingHold> writing;

    std::unique_ptr<NASConcurrencyGuard> lock;
    // What this job copies in turns with others (see DestinationTurns).
    QStringList turnKeys;
    bool rootEntered = false;
    bool local = false;

    // What the scan found.
    QStringList unreadable;
    QList<FileEntry> files;
    qint64 totalBytes = 0;
    bool mixed = false;

    std::shared_ptr<CopyManifestState> manifest;

    // What the destination copy leaves for the verification.
    SourceDigests digests;
    std::atomic<bool> cacheHintChecked{false};
    QStringList placed;
    std::optional<EarlyReadBack> readBack;
    qsizetype failedByCopy = 0;

    // --- Talking to the job.

    void update(const std::function<void(CopyJob&)>& change) { onMain([&] { change(*job); }); }
    // The message in both languages: the report says it in the one in force when read.
    // A failed job still writes its report: it has not ended until its thread has.
    void fail(const RecordedText& message) {
        update([&](CopyJob& j) {
            j.setStatus(CopyJobStatus::failed);
            j.setError(message);
            j.setFinishingStage(FinishingStage::deliveryReport);
        });
        reachedFinishingStage(FinishingStage::deliveryReport);
    }
    bool cancelled() const { return cancel.load(); }
    // Past the last verified file the job still writes; the window reads it
    // as under way, and says what it writes, until the job has ended.
    void finishing(FinishingStage stage) {
        update([stage](CopyJob& j) { j.setFinishingStage(stage); });
        reachedFinishingStage(stage);
    }
    void reachedFinishingStage(FinishingStage stage) {
        if (copier.m_tuning.finishingStageReached) copier.m_tuning.finishingStageReached(*job, stage);
    }

    // --- The reports.

    // A job with a backup folder that ends before its backup copy began says
    // so, wherever it ended.
    void noteBackupNotMade() {
        if (!backupRoot || onMain([&] { return job->backupCopy().has_value(); })) return;
        BackupCopy notMade;
        notMade.state = BackupCopy::State::notMade;
        notMade.path = *backupRoot;
        update([&](CopyJob& j) {
            notMade.totalFiles = j.totalFileCount();
            j.setBackupCopy(notMade);
        });
        logBackup(notMade);
    }
    void report() {
        noteBackupNotMade();
        copier.saveReport(job, mode, reportAlgorithm, extras);
    }
    void reportUnverified() {
        noteBackupNotMade();
        copier.saveReport(job, VerificationMode::none, std::nullopt, extras);
    }
    void reportAsFar() {
        if (verificationBegan)
            report();
        else
            reportUnverified();
    }
    // The closing line of a job refused before its copy began; the log
    // keeps one line per entry, so the message's first line and the folder.
    void logRefused(const QString& message, const QString& folder) {
        appendLog(QStringLiteral("❌ Copy failed: ") + shownName + QStringLiteral(" — ") +
                  message.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(": ") + folder);
    }

    // --- What the run lets go of.

    void releaseLock() {
        if (lock && lock->isLocked()) lock->releaseLock();
        lock.reset();
    }
    void leaveRoot() {
        if (rootEntered) copier.m_turns.leave(turnKeys);
        rootEntered = false;
    }
    // This job writes nothing more; the cards still copying at, above or
    // below its roots keep their part files (see WritingRoots). A drive that
    // went is not swept: its mount point shows another disk.
    void sweep() {
        writing->stopWriting();
        QStringList reachable;
        for (const QString& root : std::as_const(roots)) {
            const bool gone = (root == destinationRoot && destination.isLost()) ||
                              (backupDestination && root == *backupRoot && backupDestination->isLost());
            if (!gone) reachable << root;
        }
        copier.sweepPartFilesApart(reachable);
    }

    // --- The endings. Each records how the job ended, lets go of what the
    // run holds by then, and returns false for its stage to return.

    // Refused before anything was written: the job verified nothing.
    bool endRefused(const RecordedText& texts, const QString& folder) {
        const QString message = texts.inForce();
        fail(texts);
        reportUnverified();
        logRefused(message, folder);
        return false;
    }
    // A root that is not the drive it was chosen on, or lies on the card.
    bool endRefusedPlace(const QString& root, const RecordedText& texts) {
        const QString message = texts.inForce();
        Console::line(QStringLiteral("❌ [Copy] ") + message.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(": ") +
                      root);
        return endRefused(texts, root);
    }
    bool endCancelledBeforeCopy() {
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::cancelled); });
        reportUnverified();
        appendLog(QStringLiteral("⏹ Copy cancelled: ") + shownName);
        return false;
    }
    // `verified`: the verification stage ran (or had nothing to run).
    bool endCancelledAfterCopy(bool verified) {
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::cancelled); });
        if (verified)
            report();
        else
            reportAsFar();
        appendLog(QStringLiteral("⏹ Copy cancelled: ") + shownName);
        releaseLock();
        leaveRoot();
        return false;
    }
    // A refused copy leaves nothing behind: a record that holds no earlier
    // run's work was written by this one.
    bool endRefusedForRoom(const RecordedText& texts, const QString& root) {
        const QString message = texts.inForce();
        if (!InterruptedCopy::leftSomething(*manifest)) manifest->removeFromDisk();
        fail(texts);
        releaseLock();
        reportUnverified();
        logRefused(message, root);
        leaveRoot();
        return false;
    }
    bool endRefusedForRoomAsGone(const BoundDestination& root) {
        Console::line(QStringLiteral("❌ [Copy] Gone while its room was weighed: ") + root.root());
        return endRefusedForRoom(goneTexts(root), root.root());
    }
    // Copied as far as it went, but not every file of the card is there.
    bool endIncomplete(const RecordedText& texts) {
        const QString message = texts.inForce();
        Console::line(QStringLiteral("❌ [Copy] ") + message);
        fail(texts);
        report();
        appendLog(QStringLiteral("❌ Copy failed: ") + shownName + QStringLiteral(" — ") + message);
        releaseLock();
        leaveRoot();
        return false;
    }
    bool endWithError(const EngineError& error) {
        releaseLock();
        if (!cancelled()) {
            auto shownPaths = [&](const QString& description) {
                return backupDestination ? backupDestination->shown(destination.shown(description))
                                         : destination.shown(description);
            };
            const QString text = shownPaths(error.description);
            Console::line(QStringLiteral("❌ [Copy] Error: ") + text);
            // The engine's own words (no texts) read the same in both languages.
            fail(error.texts ? error.texts->mapped(shownPaths) : RecordedText::same(text));
            reportAsFar();
            appendLog(QStringLiteral("❌ Copy failed: ") + shownName + QStringLiteral(" — ") + text);
        } else {
            // Cancelled while a stage failed (a file cut short by the cancel):
            // the job ends cancelled, never stuck in the stage it was in, and
            // its report keeps what was copied before.
            update([](CopyJob& j) {
                if (j.status() != CopyJobStatus::cancelled) j.setStatus(CopyJobStatus::cancelled);
            });
            reportAsFar();
            appendLog(QStringLiteral("⏹ Copy cancelled: ") + shownName);
        }
        leaveRoot();
        sweep();
        return false;
    }

    // --- The drives and the place.

    // A drive that left before the job began left its mount point as a
    // plain folder of the disk beneath, which passes every check below: the
    // roots just bound are held to the mount table's word that their drive is
    // there, so a drive that leaves after this look is one the binding sees.
    // Each root is held to the file system remembered for it, judged by the
    // mount its bound descriptor lies on (where its links lead, and what
    // the copy will write into), and a refusal says which: not there,
    // covered by a drive since it was chosen, or another drive at its mount
    // point.
    bool drivesAreTheOnesChosen() {
        const QList<MountEntry> mounts = MountTable::read();
        // A refusal is said again in each language from the same mount table.
        auto driveRefusal = [&](const QString& root, bool backup, int descriptor) -> std::optional<RecordedText> {
            if (!DestinationPlace::driveRefusal(root, backup, mounts, copier.driveRoots(), descriptor))
                return std::nullopt;
            return RecordedText::made([&] {
                return DestinationPlace::driveRefusal(root, backup, mounts, copier.driveRoots(), descriptor)
                    .value_or(QString());
            });
        };
        if (const auto refusal = driveRefusal(destinationRoot, false, destination.descriptor()))
            return endRefusedPlace(destinationRoot, *refusal);
        if (backupRoot)
            if (const auto refusal = driveRefusal(*backupRoot, true, backupDestination->descriptor()))
                return endRefusedPlace(*backupRoot, *refusal);
        return true;
    }

    // A copy onto the card itself would be checked against the card, found
    // whole and called safe to clean: the card would then be cleaned of its
    // only copy. Refused before the write test puts anything there.
    // A link's refusal names where it leads as well as the link.
    bool neitherRootOnCard() {
        if (DestinationOnCard::isOnCard(destinationRoot, writeRoot, sourceRoot))
            return endRefusedPlace(destinationRoot, RecordedText::made([&] {
                                       return OutcomeTexts::destinationOnCard(
                                           DestinationPlace::shownAsOpened(destinationRoot));
                                   }));
        if (backupRoot && DestinationOnCard::isOnCard(*backupRoot, backupDestination->writePath(), sourceRoot))
            return endRefusedPlace(*backupRoot, RecordedText::made([&] {
                                       return OutcomeTexts::backupRefused(
                                           OutcomeTexts::backupOnCard(DestinationPlace::shownAsOpened(*backupRoot)));
                                   }));
        return true;
    }

    void holdWritingRoots() {
        roots = {destinationRoot};
        if (backupRoot && DestinationTurns::keyOf(*backupRoot) != DestinationTurns::keyOf(destinationRoot))
            roots << *backupRoot;
        writing.emplace(copier, job.get(), copier.m_writingRoots->add(roots));
    }

    // --- The write tests. A folder that is not there says so: "not
    // writable" would send the user looking at permissions.

    // A drive that went while a check looked at it failed that check for
    // going: it is named as gone, never as full, unwritable or missing, so
    // nobody frees room on, or mends the rights of, a drive that is not
    // there. Asked once a check has failed, of the drive it failed on.
    static RecordedText goneTexts(const BoundDestination& root) {
        const EngineError lost = root.lostError();
        return lost.texts.value_or(RecordedText::same(lost.description));
    }
    // A root that was there when the job bound it, and is not now. (One
    // that was never there is named as missing by its check.)
    static bool wentAway(BoundDestination& root) { return root.isBound() && !root.isThere(); }
    bool endRefusedAsGone(const BoundDestination& root) {
        Console::line(QStringLiteral("❌ [Copy] Gone during its checks: ") + root.root());
        return endRefused(goneTexts(root), root.root());
    }

    bool destinationWritable() {
        Console::line(QStringLiteral("🔍 [Copy] Check destination writable: ") + destinationRoot);
        if (!DestinationChecks::checkWritable(writeRoot, destinationRoot)) {
            if (wentAway(destination)) return endRefusedAsGone(destination);
            const bool missing = !DestinationChecks::folderExists(destinationRoot);
            const RecordedText texts = RecordedText::made([&] {
                return missing ? OutcomeTexts::destinationMissing(destinationRoot)
                               : L10n::copierDestNotWritable(destinationRoot);
            });
            Console::line(QStringLiteral("❌ [Copy] ") + texts.inForce());
            return endRefused(texts, destinationRoot);
        }
        Console::line(QStringLiteral("✅ [Copy] Destination writable"));
        return true;
    }

    bool backupWritable() {
        if (!backupRoot || DestinationChecks::checkWritable(backupDestination->writePath(), *backupRoot)) return true;
        if (wentAway(*backupDestination)) return endRefusedAsGone(*backupDestination);
        const bool there = DestinationChecks::folderExists(*backupRoot);
        const QString reason = there ? L10n::copierBackupNotWritable() : OutcomeTexts::backupMissing(*backupRoot);
        Console::line(QStringLiteral("❌ [Copy] ") + reason + QStringLiteral(": ") + *backupRoot);
        // Named with its folder, as the destination's refusal is.
        const RecordedText texts = RecordedText::made([&] {
            return OutcomeTexts::backupRefused(there ? OutcomeTexts::backupNotWritable(*backupRoot)
                                                     : OutcomeTexts::backupMissing(*backupRoot));
        });
        return endRefused(texts, *backupRoot);
    }

    // --- The scan.

    // A cancel during the scan leaves a shorter list, and the job ends
    // cancelled before its copy.
    bool scanCard() {
        Console::line(QStringLiteral("🔍 [Copy] Scanning source files: ") + sourceRoot);
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::scanning); });
        SourceScan::Result scan = SourceScan::scan(sourceRoot, job->mediaOnlyCopy(), job->todayOnly(), &cancel,
                                                   QDate::currentDate(), copier.m_tuning.listingFault);
        if (scan.error) return endWithError(*scan.error);
        unreadable = scan.unreadable;
        files = std::move(scan.files);
        if (copier.m_tuning.afterScan) copier.m_tuning.afterScan(files);
        publishTotals(scan.complete);
        mixed = FilePlacement::hasMixedMedia(job->autoSplitMediaTypes(), files);
        if (mixed) Console::line(QStringLiteral("📸🎬 [Copy] ") + L10n::copierMixedMediaDetected());
        if (cancelled()) return endCancelledBeforeCopy();
        return true;
    }

    void publishTotals(bool listed) {
        MediaFileCounts mediaCounts;
        for (const FileEntry& entry : files) {
            totalBytes += entry.size;
            mediaCounts.add(entry.extension(), entry.size);
        }
        update([&](CopyJob& j) {
            j.setTotalFileCount(files.size());
            j.setTotalBytes(totalBytes);
            j.setMediaCounts(mediaCounts);
            j.setCardListed(listed);
        });
        Console::line(QStringLiteral("✅ [Copy] Scan done: %1 files, ").arg(files.size()) +
                      ByteFormatter::format(totalBytes));
    }

    // Filters that leave no file give nothing to copy, and such a run is no
    // copy: it writes nothing at the destination (no resume record, card
    // folder or manifest), leaves the card's marker of an earlier copy as it
    // was, verifies nothing, and says why.
    bool somethingToCopy() {
        if (!files.isEmpty() || !unreadable.isEmpty()) return true;
        const NothingToCopy reason = nothingToCopyFor(job->mediaOnlyCopy(), job->todayOnly());
        update([&](CopyJob& j) {
            j.setNothingToCopy(reason);
            j.setStatus(CopyJobStatus::completed);
            j.setFinishingStage(FinishingStage::deliveryReport);
        });
        reportUnverified();
        Console::line(QStringLiteral("⚪ [Copy] ") + reasonText(reason));
        appendLog(QStringLiteral("⚪ Nothing copied: ") + shownName + QStringLiteral(" — ") + reasonText(reason));
        return false;
    }

    // --- The turn, the drives and the lock.

    // Cards copy into one local root at once. A network root takes one card
    // at a time: its lock file would refuse this machine's second card. Two
    // copies of one card into one root take turns: they share its record.
    bool takeTurnAtDestination() {
        local = copier.isLocalDestination(destinationRoot);
        turnKeys << QDir(destinationRoot).filePath(CardIdentity::recordName(name, sourceRoot));
        if (!local) turnKeys << destinationRoot;
        bool waited = false;
        bool gaveUpPlace = false;
        const bool entered = copier.m_turns.enter(turnKeys, cancel, [&] {
            const QString line = QStringLiteral("Waiting for another copy into ") + destinationRoot;
            Console::line(QStringLiteral("⏳ [Copy] ") + line);
            appendLog(QStringLiteral("⏳ ") + shownName + QStringLiteral(": ") + line);
            waited = true;
            update([](CopyJob& j) { j.setWaitingForTurn(true); });
            // A card bound elsewhere may copy meanwhile.
            gaveUpPlace = copier.giveUpBatchPlace(job.get());
        });
        const bool placeBack = !entered || !gaveUpPlace || copier.takeBackBatchPlace(job.get(), cancel);
        if (waited) update([](CopyJob& j) { j.setWaitingForTurn(false); });
        if (!entered) return endCancelledBeforeCopy();
        rootEntered = true;
        if (!placeBack || cancelled()) {
            leaveRoot();
            return endCancelledBeforeCopy();
        }
        return true;
    }

    // The space (below) and the lock: both on the drive the job is bound to,
    // and only while it is still there (a share gone since the scan would
    // have its lock's folders made on the disk beneath, and that disk measured).
    bool drivesStillThere() {
        if (!destination.isThere()) return endWithError(destination.lostError());
        if (backupDestination && !backupDestination->isThere()) return endWithError(backupDestination->lostError());
        return true;
    }

    bool takeNetworkLock() {
        lock = std::make_unique<NASConcurrencyGuard>(destinationRoot, writeRoot);
        if (local) return true;
        const NASConcurrencyGuard::AcquireResult result = lock->acquireLock(name);
        if (result.outcome == NASConcurrencyGuard::AcquireResult::Outcome::alreadyLocked) {
            const RecordedText texts = RecordedText::made([&] { return result.localizedDescription(); });
            const QString text = texts.inForce();
            fail(texts);
            Console::line(QStringLiteral("❌ [Copy] NAS concurrency lock conflict: ") + text);
            appendLog(QStringLiteral("❌ NAS lock conflict: ") + text);
            reportUnverified();
            logRefused(text, destinationRoot);
            lock.reset();
            leaveRoot();
            return false;
        }
        if (!result.acquired()) {
            // The copy goes ahead, as a share that takes no lock file must
            // still be usable; but nothing keeps another machine out, and
            // the log and the completion card say so.
            const RecordedText texts = RecordedText::made([&] { return result.localizedDescription(); });
            const QString reason = texts.inForce();
            Console::line(QStringLiteral("⚠️ [Copy] NAS lock acquire error: ") + reason);
            appendLog(QStringLiteral("⚠️ NAS lock not taken, destination not guarded: ") +
                      PathText::marked(destinationRoot) + QStringLiteral(" — ") + reason);
            update([texts](CopyJob& j) { j.setUnguarded(texts); });
        }
        return true;
    }

    // --- The resume record and the room.

    // One record per card, found by the card's identity. Nothing is written
    // for a drive that went while the card was scanned.
    bool openResumeRecord() {
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::copying); });
        if (!destination.isThere()) return endWithError(destination.lostError());
        manifest = copier.openResumeRecord(job, destinationRoot, writeRoot, files, totalBytes,
                                           {&cancel, [this] { return destination.stillThere(); }});
        return true;
    }

    // Space, for what this copy still writes: the record tells what an
    // earlier run of the card left whole or in part files. A backup folder
    // on the destination's drive is written on top of the destination copy.
    bool reserveRoom() {
        const qint64 destinationNeed =
            copier.bytesStillToWrite(files, writeRoot, job, mixed, manifest.get(), copier.fitsOnDrive(destination),
                                     cancel, [this] { return destination.stillThere(); });
        if (cancelled()) return endWithError(EngineError::cancelled());
        if (!destination.isThere()) return endWithError(destination.lostError());
        if (copier.m_tuning.beforeRoomAsked) copier.m_tuning.beforeRoomAsked(destinationRoot);
        if (!copier.checkDestinationSpace(job, destination, destinationNeed)) {
            if (!destination.isThere()) return endRefusedForRoomAsGone(destination);
            Console::line(QStringLiteral("❌ [Copy] Destination disk space insufficient"));
            return endRefusedForRoom(
                onMain([&] { return job->errorTexts().value_or(RecordedText::same(job->errorMessage())); }),
                destinationRoot);
        }
        return reserveBackupRoom();
    }

    bool reserveBackupRoom() {
        if (!backupRoot) return true;
        const qint64 backupNeed =
            copier.bytesStillToWrite(files, backupDestination->writePath(), job, mixed, nullptr,
                                     copier.fitsOnDrive(*backupDestination), cancel,
                                     [this] { return backupDestination->stillThere(); });
        if (cancelled()) return endWithError(EngineError::cancelled());
        if (!backupDestination->isThere()) return endWithError(backupDestination->lostError());
        if (copier.m_tuning.beforeRoomAsked) copier.m_tuning.beforeRoomAsked(*backupRoot);
        DestinationChecks::SpaceShortfall shortfall;
        if (!copier.reserveSpace(job, *backupDestination, backupNeed, [job = job] { return job->backupCopiedBytes(); },
                                 &shortfall)) {
            if (!backupDestination->isThere()) return endRefusedForRoomAsGone(*backupDestination);
            Console::line(QStringLiteral("❌ [Copy] Backup disk space insufficient"));
            return endRefusedForRoom(
                backupLacksRoom(*backupRoot, shortfall, !copier.allocationUnitAt(backupDestination->writePath())),
                *backupRoot);
        }
        return true;
    }

    bool makeCardFolder() {
        const QString recordFolder = copier.cardFolder(job, writeRoot);
        if (BeneathRoot::makeFoldersPath(recordFolder, 0777) == 0) return true;
        if (!destination.isThere()) return endWithError(destination.lostError());
        EngineError error = EngineError::posix(errno ? errno : EACCES, QStringLiteral("Cannot create"), recordFolder);
        // A link planted where the card's folder goes: the user is told where, in their language.
        if (!error.link.isEmpty())
            error = error.describedAs([link = DestinationPlace::linkShown(error.link)] {
                return OutcomeTexts::reasonLinkInTheWay(link);
            });
        return endWithError(error);
    }

    // --- The copy and its verification.

    // With full verification the source digests are taken from the very
    // bytes the copy reads off the card.
    // Each copy is flushed to the medium, and its cached pages dropped, by
    // the worker that wrote it, before its rename: verification reads back
    // what the medium holds.
    bool copyToDestination() {
        const qsizetype failedBefore = onMain([&] { return job->failedFiles().size(); });
        // Full verification starts reading back the copies already in place
        // while later files are copied; the verification stage takes its results.
        if (full)
            readBack.emplace(files, digests, copier.parallelVerifiers(), cancel, &cacheHintChecked, destinationRoot,
                             copier.m_tuning);
        verificationBegan = full;
        if (full) job->noteVerificationBegan();
        const EngineStatus copyError =
            copier.copyFilesParallel(files, destination, card, job, mixed, manifest.get(), full ? &digests : nullptr,
                                     &cacheHintChecked, cancel, &placed, readBack ? &*readBack : nullptr);
        // What is queued is read back before the verification stage, which
        // would otherwise read it itself.
        if (readBack) readBack->finish();
        // The copy's workers freed their buffers and per-file state in arenas of
        // their own, which the stages after it do not draw on: given back now,
        // that memory is not held beside the verification's and the records'.
        HeapRelease::giveBack();
        if (copyError) return endWithError(*copyError);
        if (copier.m_tuning.afterDestinationCopy) copier.m_tuning.afterDestinationCopy();
        failedByCopy = onMain([&] { return job->failedFiles().size(); }) - failedBefore;
        if (cancelled()) return endCancelledAfterCopy(false);
        return true;
    }

    bool verifyCopies(Verification* found) {
        if (mode == VerificationMode::none) return true;
        verificationBegan = true;
        job->noteVerificationBegan();
        update([](CopyJob& j) {
            j.setStatus(CopyJobStatus::verifying);
            j.setValidatedFileCount(0);
        });
        found->copies.resize(full ? size_t(files.size()) : 0);
        if (mode == VerificationMode::quick)
            copier.verifyFilesQuick(files, placed, job, cancel);
        else
            copier.verifyFilesParallel(files, placed, destinationRoot, job, algorithm, &digests, &found->results,
                                       &found->copies, &cacheHintChecked, cancel, readBack ? &*readBack : nullptr,
                                       &card);
        // What the copy stage read and read back is in the results now.
        readBack.reset();
        digests.clear();
        HeapRelease::giveBack();
        // A drive that went while its copies were read back proves nothing.
        if (!destination.isThere()) return endWithError(destination.lostError());
        // Nor does a card that went before the files it had to be read for.
        const qsizetype unprovenForCard = onMain([&] {
            const QList<FileFailure> reasons = job->failureReasons();
            return std::count_if(reasons.begin(), reasons.end(), [](const FileFailure& failure) {
                return failure.reason == FileFailure::Reason::cardDisconnected;
            });
        });
        if (card.isLost() && unprovenForCard > 0 && !cancelled()) {
            const EngineError lost = card.lostError();
            return endWithError(EngineError::described(lost.domain, lost.code, [&] {
                return OutcomeTexts::cardDisconnectedBeforeVerified(card.root(), unprovenForCard);
            }));
        }
        if (cancelled()) return endCancelledAfterCopy(true);
        return true;
    }

    // Only a full verification has digests to write; its results and the
    // copies' places go to the report's records.
    bool writeChecksumManifests(Verification verified) {
        if (!full) return true;
        finishing(FinishingStage::checksumManifests);
        extras.proofRecord = CardProofRecord::fromResults(job->id(), verified.results, algorithm);
        const auto [total, errors] = onMain([&] {
            return std::pair<qint64, qint64>(job->totalFileCount(), job->checksumErrors());
        });
        // Each card's manifests lie in its own folder and never replace
        // another card's (same-label cards share a folder name).
        const QString folder = copier.cardFolder(job, writeRoot);
        QStringList linksMet;
        const QStringList written = ChecksumManifestWriter::writeBeside(
            folder,
            {name, int(total), int(errors), resultsFromFolder(std::move(verified.results), files, placed, folder)},
            algorithm, QDateTime::currentDateTimeUtc(), &linksMet,
            {&cancel, [this] { return destination.stillThere(); }});
        const QDir root(QDir::cleanPath(writeRoot));
        for (const QString& manifestName : written)
            extras.checksumManifests << root.relativeFilePath(folder + QLatin1Char('/') + manifestName);
        copier.noteManifestsBeside(job, destination, folder, algorithm, linksMet, written);
        // Made once the results are let go with their manifests: the two
        // together would hold a big card twice over.
        extras.copyPlaces = placesOf(job->id(), files, placed, writeRoot, verified.copies);
        std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>().swap(verified.copies);
        // A cancel while the manifests were written wrote none of them.
        if (cancelled()) return endCancelledAfterCopy(true);
        return true;
    }

    // --- The backup copy; the job's counts keep describing the destination
    // copy, and the backup's own outcome is recorded beside them.

    struct DestinationCounts {
        qint64 files = 0, bytes = 0, byRecord = 0, byContent = 0, beside = 0, presentBytes = 0;
        QStringList failed;
        QList<BesidePlacement> placements;
        QList<FileFailure> reasons;
    };

    bool copyToBackup() {
        if (!backupRoot) return true;
        const DestinationCounts noted = enterBackupStage();
        PlacedTotals placedInBackup;
        const EngineStatus backupError = copyFilesToBackup(&placedInBackup);
        const BackupCopy backup = backupOutcome(placedInBackup, backupError);
        restoreDestinationCounts(noted, backup);
        logBackup(backup);
        if (backup.state == BackupCopy::State::failed) return endWithError(backupFailure(backupError, backup));
        if (cancelled()) return endCancelledAfterCopy(true);
        return true;
    }

    DestinationCounts enterBackupStage() {
        return onMain([&] {
            // The backup copy is a stage of its own, with its own progress.
            job->setFinishingStage(FinishingStage::none);
            job->setStatus(CopyJobStatus::syncingBackup);
            job->setCurrentFileName(L10n::copierSyncingBackup());
            return DestinationCounts{job->copiedFileCount(),          job->copiedBytes(),
                                     job->alreadyPresentByRecord(),   job->alreadyPresentByContent(),
                                     job->writtenBesideCount(),       job->alreadyPresentBytes(),
                                     job->failedFiles(),              job->besidePlacements(),
                                     job->failureReasons()};
        });
    }

    EngineStatus copyFilesToBackup(PlacedTotals* placedInBackup) {
        if (!backupDestination->isThere()) return backupDestination->lostError();
        if (BeneathRoot::makeFoldersPath(backupDestination->writePath(), 0777) != 0)
            return EngineError::posix(errno ? errno : EACCES, QStringLiteral("Cannot create"), *backupRoot);
        std::atomic<bool> backupHintChecked{false};
        return copier.copyFilesParallel(files, *backupDestination, card, job, mixed, nullptr, nullptr,
                                        &backupHintChecked, cancel, nullptr, nullptr, placedInBackup, true);
    }

    BackupCopy backupOutcome(const PlacedTotals& placedInBackup, const EngineStatus& backupError) const {
        BackupCopy backup;
        backup.path = copier.cardFolder(job, *backupRoot);
        backup.files = placedInBackup.files;
        backup.bytes = placedInBackup.bytes;
        backup.alreadyThere = placedInBackup.alreadyThere;
        backup.totalFiles = files.size();
        if (!backupError && backup.files == backup.totalFiles)
            backup.state = BackupCopy::State::complete;
        else
            backup.state = cancelled() ? BackupCopy::State::stopped : BackupCopy::State::failed;
        return backup;
    }

    void restoreDestinationCounts(const DestinationCounts& noted, const BackupCopy& backup) {
        update([&](CopyJob& j) {
            j.setCopiedFileCount(noted.files);
            j.setCopiedBytes(noted.bytes);
            j.setAlreadyPresentByRecord(noted.byRecord);
            j.setAlreadyPresentByContent(noted.byContent);
            j.setWrittenBesideCount(noted.beside);
            j.setBesidePlacements(noted.placements);
            j.setAlreadyPresentBytes(noted.presentBytes);
            // Files that missed the backup are named by its error, not
            // listed as failures of the destination copy.
            j.setFailedFiles(noted.failed);
            j.setFailureReasons(noted.reasons);
            j.setBackupCopy(backup);
        });
    }

    // The job fails, and its message says that it was the backup.
    static EngineError backupFailure(const EngineStatus& backupError, const BackupCopy& backup) {
        const EngineError cause = backupError.value_or(
            EngineError::described(QStringLiteral("CopyPartial"), -2, [&] { return backup.summaryLine(); }));
        EngineError failed{cause.domain, cause.code, BackupTexts::copyError(cause.description)};
        failed.texts = RecordedText::around(cause.texts.value_or(RecordedText::same(cause.description)),
                                            [](const QString& inner) { return BackupTexts::copyError(inner); });
        return failed;
    }

    // --- What makes the copy whole.

    // Every scanned file is accounted for.
    bool everyFileAccountedFor() {
        const auto [total, copied] = onMain([&] {
            return std::pair<qint64, qint64>(job->totalFileCount(), job->copiedFileCount());
        });
        const qint64 processed = copied + failedByCopy;
        if (processed == total) return true;
        return endIncomplete(RecordedText::made([&] {
            return L10n::copierFileCountMismatch(int(total), int(copied), int(failedByCopy)) +
                   QStringLiteral(", missing %1").arg(CountText::grouped(total - processed));
        }));
    }

    // What could be read of the card is copied (and verified), but a copy
    // that leaves folders of the card behind is no complete copy: no marker,
    // no "completed". The resume record stays for a run once the card reads.
    bool cardReadWhole() {
        if (unreadable.isEmpty()) return true;
        QString folders = QStringList(unreadable.mid(0, 10)).join(QStringLiteral(", "));
        if (unreadable.size() > 10) folders += QStringLiteral(" …");
        return endIncomplete(
            RecordedText::made([&] { return L10n::copierSourceUnreadable(int(unreadable.size()), folders); }));
    }

    // The copies reach the medium before the job may call itself completed.
    // (The file data is there already; this also carries the folders and renames.)
    bool copiesOnTheMedium() {
        finishing(FinishingStage::copiesToDisk);
        if (EngineStatus error = FileTransfer::flushFileSystem(writeRoot, copier.m_tuning.syncFileSystem))
            return endWithError(*error);
        if (backupRoot)
            if (EngineStatus error =
                    FileTransfer::flushFileSystem(backupDestination->writePath(), copier.m_tuning.syncFileSystem))
                return endWithError(*error);
        // A copy whose drive went before it was on the medium is no copy.
        if (!destination.isThere()) return endWithError(destination.lostError());
        return true;
    }

    // --- The completed ending.

    void complete() {
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::completed); });
        manifest->removeFromDisk();
        // The marker goes first, so that the report and the notice can say
        // when the card could not take it.
        finishing(FinishingStage::cardMarker);
        // Cancelled before the card is marked: no marker vouches for it.
        if (cancelled()) return (void)endCancelledAfterCopy(true);
        markCard();
        finishing(FinishingStage::deliveryReport);
        // A marker already written vouches for nothing once the report says
        // the copy was cancelled (cleanup trusts a marker only beside a
        // completed, verified report).
        if (cancelled()) return (void)endCancelledAfterCopy(true);
        report();
        copier.sendCompletionNotification(job, mode);
        logDone();
        if (EngineSettings::autoEjectAfterCopy(SettingsStore::standard())) copier.ejectCard(job);
        releaseLock();
        leaveRoot();
        sweep();
    }

    void markCard() {
        int markerCode = 0;
        if (const std::optional<QString> markerError = copier.writeCardMarker(job, mode, &markerCode))
            update([&](CopyJob& j) {
                UnkeptRecords unkept = j.unkeptRecords();
                unkept.marker = *markerError;
                unkept.markerTexts =
                    markerCode ? RecordedText::made([markerCode] { return SystemErrorTexts::text(markerCode); })
                               : RecordedText::same(*markerError);
                j.setUnkeptRecords(unkept);
            });
    }

    void logDone() {
        const auto [doneCopied, doneTotal, doneErrors] = onMain([&] {
            return std::tuple<qint64, qint64, qint64>(job->copiedFileCount(), job->totalFileCount(),
                                                      job->checksumErrors());
        });
        appendLog(QStringLiteral("✅ Copy done: ") + shownName +
                  QStringLiteral(" — %1/%2 files, verify errors %3")
                      .arg(CountText::grouped(doneCopied), CountText::grouped(doneTotal),
                           CountText::grouped(doneErrors)));
    }
};

void FileCopier::executeCopyFlow(const JobPtr& job, VerificationMode mode, const std::atomic<bool>& cancel) {
    CopyRun::announceStart(job);
    CopyRun(*this, job, mode, cancel).run();
}
