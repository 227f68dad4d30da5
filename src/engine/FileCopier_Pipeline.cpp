// The job pipeline: one card from write test to its ending.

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
#include "engine/FolderPattern.h"
#include "engine/InterruptedCopy.h"
#include "engine/NASConcurrencyGuard.h"
#include "engine/PartFileSweeper.h"
#include "engine/SourceScan.h"
#include "l10n/BackupTexts.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/SystemErrorTexts.h"
#include "model/CopyManifestState.h"
#include "model/MediaCategory.h"
#include "model/MediaFileCounts.h"
#include "model/NothingToCopy.h"
#include "platform/AtomicFile.h"
#include "platform/BeneathRoot.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/DestinationDrive.h"
#include "platform/HeapRelease.h"
#include "platform/MountTable.h"
#include "platform/PathSafety.h"
#include "platform/PathText.h"
#include "platform/SettingsStore.h"
#include "platform/VolumeLayerOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <thread>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using FileCopierDetail::onMain;

namespace {

const QString kMarkerName = QStringLiteral(".Vovi_COPIED_OK");

// The room of the file system the copy will write to, not of whatever its
// mount point shows now.
DestinationChecks::SpaceFigures spaceOf(const BoundDestination& bound) {
    return bound.isBound() ? DestinationChecks::probeSpaceOf(bound.descriptor())
                           : DestinationChecks::probeSpace(bound.root());
}

// A plain PASS only where every copy's content was compared by digest and
// found whole: cleanup may take it for that. A quick copy's pass says that it
// checked sizes only; a copy that was not verified says so, whatever its
// count of errors (none were looked for).
QString markerVerdict(VerificationMode mode, qint64 errors) {
    if (mode == VerificationMode::none) return QStringLiteral("NOT VERIFIED (copied only)");
    if (errors != 0) return QStringLiteral("WARN (%1 errors)").arg(errors);
    return mode == VerificationMode::full ? QStringLiteral("PASS") : QStringLiteral("PASS (sizes only)");
}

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

// The free space a refusal for room names; a drive that would not tell has none.
QString roomText(const std::optional<qint64>& available) {
    return available ? ByteFormatter::format(*available) : QStringLiteral("?");
}

}  // namespace

bool FileCopier::isLocalDestination(const QString& root) const {
    return !(m_tuning.isNetworkVolume ? m_tuning.isNetworkVolume(root) : DestinationChecks::isNetworkVolume(root));
}

DriveRoots FileCopier::driveRoots() const {
    return m_tuning.userVolumeRoots.isEmpty() ? DriveRoots::system()
                                              : DriveRoots{m_tuning.userVolumeRoots, m_tuning.plainFolderRoots};
}

bool FileCopier::reserveSpace(const JobPtr& job, const BoundDestination& bound, qint64 totalBytes,
                              SpaceReservations::Written written, DestinationChecks::SpaceShortfall* shortfall) {
    const QString& root = bound.root();
    DestinationChecks::SpaceFigures figures = spaceOf(bound);
    if (m_tuning.isNetworkVolume) figures.isLocal = !m_tuning.isNetworkVolume(root);
    auto check = [&](qint64 keptForOthers) {
        return DestinationChecks::checkSpace(root, totalBytes, figures, &FileCopier::appendLog, keptForOthers,
                                            shortfall);
    };
    if (!figures.device) return check(0);
    return m_space.reserve(job.get(), *figures.device, totalBytes, std::move(written), check);
}

bool FileCopier::checkDestinationSpace(const JobPtr& job, const BoundDestination& destination, qint64 totalBytes) {
    // What the job has written to its destination shows in the job's bytes.
    DestinationChecks::SpaceShortfall shortfall;
    if (reserveSpace(job, destination, totalBytes, [job] { return job->copiedBytes(); }, &shortfall)) return true;
    const RecordedText texts = RecordedText::made([&] {
        return OutcomeTexts::destinationLacksRoom(destination.root(), ByteFormatter::format(shortfall.need),
                                                  roomText(shortfall.available), ByteFormatter::format(shortfall.writes));
    });
    onMain([&] { job->setError(texts); });
    return false;
}

std::optional<QString> FileCopier::writeCardMarker(const JobPtr& job, VerificationMode mode, int* code) {
    const QString path = QDir(job->sourceVolume().url).filePath(kMarkerName);
    const auto [copied, total, errors] = onMain([&] {
        return std::tuple<qint64, qint64, qint64>(job->copiedFileCount(), job->totalFileCount(), job->checksumErrors());
    });
    const QString text = QStringLiteral("card: ") + job->sourceVolume().name + QLatin1Char('\n') +
                         QStringLiteral("copied_at: ") +
                         QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + QLatin1Char('\n') +
                         QStringLiteral("files: %1/%2").arg(copied).arg(total) + QLatin1Char('\n') +
                         QStringLiteral("destination: ") + job->destinationURL() + QLatin1Char('\n') +
                         QStringLiteral("verified: ") + markerVerdict(mode, errors) + QLatin1Char('\n') +
                         QStringLiteral("level: ") + toRawValue(mode) + QLatin1Char('\n') +
                         QStringLiteral("folder: ") + cardFolder(job, job->destinationURL());
    const AtomicFile::Result written = AtomicFile::write(path, text.toUtf8(), 0644, true);
    if (written) {
        Console::line(QStringLiteral("🛡️ [Copy] Source card marked with read-only safety marker: ") + path);
        return std::nullopt;
    }
    Console::line(QStringLiteral("⚠️ [Copy] Cannot write source card safety marker: ") + written.error);
    if (code) *code = written.code;
    return written.error;
}

void FileCopier::logBackup(const BackupCopy& backup) {
    const QString figures = QStringLiteral("%1/%2 files, ").arg(CountText::grouped(backup.files), CountText::grouped(backup.totalFiles)) +
                            ByteFormatter::format(backup.bytes) + QStringLiteral(", not verified");
    QString heading;
    switch (backup.state) {
    case BackupCopy::State::complete: heading = QStringLiteral("💾 Backup copy made: "); break;
    case BackupCopy::State::failed: heading = QStringLiteral("❌ Backup copy failed: "); break;
    case BackupCopy::State::stopped: heading = QStringLiteral("⏹ Backup copy stopped: "); break;
    case BackupCopy::State::notMade:
        appendLog(QStringLiteral("💾 Backup copy not made: ") + PathText::marked(backup.path));
        return;
    }
    appendLog(heading + PathText::marked(backup.path) + QStringLiteral(" — ") + figures);
}

void FileCopier::sweepPartFilesApart(const QStringList& roots) {
    // The walk meets every earlier copy below the roots as well: minutes on a
    // share that holds many. A job that waited for it would keep its
    // completion card away, and the quit question would speak of a copy that
    // ended. It holds neither the job, nor a pool, nor the engine's end: the
    // copies running meanwhile are kept by the writing roots, and the engine
    // going away stops it.
    ++*m_sweepsRunning;
    std::thread([roots, sweepTime = m_tuning.partFileSweepTime, inUse = m_writingRoots, stop = m_sweepStop,
                 running = m_sweepsRunning] {
        const QDateTime now = sweepTime ? sweepTime() : QDateTime::currentDateTimeUtc();
        PartFileSweeper::cleanupStalePartFiles(roots, now, inUse.get(), stop.get());
        --*running;
    }).detach();
}

void FileCopier::noteManifestsBeside(const JobPtr& job, const BoundDestination& destination, const QString& folder,
                                     FullVerifyAlgorithm algorithm, const QStringList& linksMet,
                                     const QStringList& written) {
    // Numbered names were taken only where the plain ones were: what stands
    // there that is no link is somebody's file (another card's manifest, or
    // a link that a share's server follows and shows as a plain file).
    QStringList taken;
    const QStringList plain = ChecksumManifestWriter::fileNames(algorithm, 0);
    if (!written.isEmpty() && written != plain)
        for (const QString& name : plain) {
            const QString path = folder + QLatin1Char('/') + name;
            struct stat info {};
            if (!linksMet.contains(path) && BeneathRoot::statPath(path, &info) == 0) taken << destination.shown(path);
        }
    if (linksMet.isEmpty() && taken.isEmpty()) return;
    QStringList links;
    for (const QString& link : linksMet) links << destination.shown(link);
    const QString writtenAs = written.join(QStringLiteral(", "));
    auto note = [&](const QString& line) {
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠ ") + line);
    };
    for (const QString& link : std::as_const(links))
        note(QStringLiteral("A link stands at a checksum manifest's name: ") + PathText::marked(link) +
             QStringLiteral("; not followed, the manifest was written as ") + writtenAs);
    for (const QString& file : std::as_const(taken))
        note(QStringLiteral("A file that is no manifest of this copy stands at a checksum manifest's name: ") +
             PathText::marked(file) + QStringLiteral("; left as it is, the manifest was written as ") + writtenAs);
    onMain([&] {
        job->setManifestLinks(links);
        job->setManifestNamesTaken(taken);
    });
}

void FileCopier::executeCopyFlow(const JobPtr& job, VerificationMode mode, const std::atomic<bool>& cancel) {
    const QString name = job->sourceVolume().name;
    const QString sourceRoot = job->sourceVolume().url;
    const QString destinationRoot = job->destinationURL();
    const std::optional<QString> backupRoot = job->backupURL();
    auto update = [&](const std::function<void(CopyJob&)>& change) { onMain([&] { change(*job); }); };
    // The message in both languages: the report says it in the one in force when read.
    auto fail = [&](const RecordedText& message) {
        update([&](CopyJob& j) {
            j.setStatus(CopyJobStatus::failed);
            j.setError(message);
        });
    };
    auto cancelled = [&] { return cancel.load(); };
    // Past the last verified file the job still writes; the window reads it
    // as under way, and says what it writes, until the job has ended.
    auto finishing = [&](FinishingStage stage) {
        update([stage](CopyJob& j) { j.setFinishingStage(stage); });
        if (m_tuning.finishingStageReached) m_tuning.finishingStageReached(*job, stage);
    };
    // A report names the verification the job went through. A job that
    // ends before its verification began (refused by a check, cancelled
    // before its copy) verified nothing, and its report says "none" whatever
    // was asked for. Full verification begins with the copy (the card's
    // digests are taken from the copy's reads, the copies read back as they
    // land); a quick one with its own stage. A job that fails or is
    // cancelled after that says which ran, and its counts how far it got.
    // The digests are the ones the copy was asked for with, not the setting
    // as it stands now: the settings pane stays open beside a running copy.
    const FullVerifyAlgorithm algorithm = job->request().fullVerifyAlgorithm;
    const std::optional<FullVerifyAlgorithm> reportAlgorithm =
        mode == VerificationMode::full ? std::optional<FullVerifyAlgorithm>(algorithm) : std::nullopt;
    ReportExtras extras;
    // A job with a backup folder that ends before its backup copy began says
    // so, wherever it ended.
    auto noteBackupNotMade = [&] {
        if (!backupRoot || onMain([&] { return job->backupCopy().has_value(); })) return;
        BackupCopy notMade;
        notMade.state = BackupCopy::State::notMade;
        notMade.path = *backupRoot;
        update([&](CopyJob& j) {
            notMade.totalFiles = j.totalFileCount();
            j.setBackupCopy(notMade);
        });
        logBackup(notMade);
    };
    auto report = [&] {
        noteBackupNotMade();
        saveReport(job, mode, reportAlgorithm, extras);
    };
    auto reportUnverified = [&] {
        noteBackupNotMade();
        saveReport(job, VerificationMode::none, std::nullopt, extras);
    };
    bool verificationBegan = false;
    auto reportAsFar = [&] {
        if (verificationBegan)
            report();
        else
            reportUnverified();
    };
    // The closing line of a job refused before its copy began; the log
    // keeps one line per entry, so the message's first line and the folder.
    auto logRefused = [&](const QString& message, const QString& folder) {
        appendLog(QStringLiteral("❌ Copy failed: ") + name + QStringLiteral(" — ") +
                  message.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(": ") + folder);
    };

    appendLog(QStringLiteral("🚀 Copy start: ") + name + QStringLiteral(" → ") + PathText::marked(destinationRoot));
    update([](CopyJob& j) { j.setCardListed(false); });

    // The job writes onto the file systems its roots are on now, through
    // their bound paths, and never onto whatever their mount points show
    // once a drive is gone (see BoundDestination).
    BoundDestination destination(destinationRoot);
    const QString writeRoot = destination.writePath();
    std::optional<BoundDestination> backupDestination;
    if (backupRoot) backupDestination.emplace(*backupRoot);
    // The card is held the same way: once it is pulled or unmounted, the
    // files still to read fail at once with that one reason.
    BoundCard card(sourceRoot);

    // A drive that left before the job began left its mount point as a
    // plain folder of the disk beneath, which passes every check below: the
    // roots just bound are held to the mount table's word that their drive is
    // there, so a drive that leaves after this look is one the binding sees.
    auto refuseUnmounted = [&](const QString& root, const RecordedText& texts) {
        const QString message = texts.inForce();
        Console::line(QStringLiteral("❌ [Copy] ") + message.section(QLatin1Char('\n'), 0, 0) + QStringLiteral(": ") + root);
        fail(texts);
        reportUnverified();
        logRefused(message, root);
    };
    // Each root is held to the file system remembered for it, judged by the
    // mount its bound descriptor lies on (where its links lead, and what
    // the copy will write into), and a refusal says which: not there,
    // covered by a drive since it was chosen, or another drive at its mount
    // point.
    const QList<MountEntry> mounts = MountTable::read();
    // A refusal is said again in each language from the same mount table.
    auto driveRefusal = [&](const QString& root, bool backup, int descriptor) -> std::optional<RecordedText> {
        if (!DestinationPlace::driveRefusal(root, backup, mounts, driveRoots(), descriptor)) return std::nullopt;
        return RecordedText::made([&] {
            return DestinationPlace::driveRefusal(root, backup, mounts, driveRoots(), descriptor).value_or(QString());
        });
    };
    if (const auto refusal = driveRefusal(destinationRoot, false, destination.descriptor())) {
        refuseUnmounted(destinationRoot, *refusal);
        return;
    }
    if (backupRoot) {
        if (const auto refusal = driveRefusal(*backupRoot, true, backupDestination->descriptor())) {
            refuseUnmounted(*backupRoot, *refusal);
            return;
        }
    }
    // A copy onto the card itself would be checked against the card, found
    // whole and called safe to clean: the card would then be cleaned of its
    // only copy. Refused before the write test puts anything there.
    // A link's refusal names where it leads as well as the link.
    if (DestinationOnCard::isOnCard(destinationRoot, writeRoot, sourceRoot)) {
        refuseUnmounted(destinationRoot,
                        RecordedText::made([&] {
                            return OutcomeTexts::destinationOnCard(DestinationPlace::shownAsOpened(destinationRoot));
                        }));
        return;
    }
    if (backupRoot && DestinationOnCard::isOnCard(*backupRoot, backupDestination->writePath(), sourceRoot)) {
        refuseUnmounted(*backupRoot, RecordedText::made([&] {
                            return OutcomeTexts::backupRefused(
                                OutcomeTexts::backupOnCard(DestinationPlace::shownAsOpened(*backupRoot)));
                        }));
        return;
    }

    // The roots this job writes into, until it ends: no sweep takes a part
    // file from below them meanwhile. Its room on their disks is kept as long.
    QStringList roots{destinationRoot};
    if (backupRoot && DestinationTurns::keyOf(*backupRoot) != DestinationTurns::keyOf(destinationRoot))
        roots << *backupRoot;
    QStringList writingForms = m_writingRoots->add(roots);
    auto stopWriting = [&] { m_writingRoots->remove(std::exchange(writingForms, {})); };
    const auto atEnd = qScopeGuard([&] {
        stopWriting();
        m_space.release(job.get());
    });

    // Write tests. A folder that is not there says so: "not writable" would
    // send the user looking at permissions.
    Console::line(QStringLiteral("🔍 [Copy] Check destination writable: ") + destinationRoot);
    if (!DestinationChecks::checkWritable(writeRoot, destinationRoot)) {
        const bool missing = !DestinationChecks::folderExists(destinationRoot);
        const RecordedText texts = RecordedText::made([&] {
            return missing ? OutcomeTexts::destinationMissing(destinationRoot)
                           : L10n::copierDestNotWritable(destinationRoot);
        });
        const QString message = texts.inForce();
        Console::line(QStringLiteral("❌ [Copy] ") + message);
        fail(texts);
        reportUnverified();
        logRefused(message, destinationRoot);
        return;
    }
    Console::line(QStringLiteral("✅ [Copy] Destination writable"));
    if (backupRoot && !DestinationChecks::checkWritable(backupDestination->writePath(), *backupRoot)) {
        const bool there = DestinationChecks::folderExists(*backupRoot);
        const QString reason = there ? L10n::copierBackupNotWritable() : OutcomeTexts::backupMissing(*backupRoot);
        Console::line(QStringLiteral("❌ [Copy] ") + reason + QStringLiteral(": ") + *backupRoot);
        // Named with its folder, as the destination's refusal is.
        const RecordedText texts = RecordedText::made([&] {
            return OutcomeTexts::backupRefused(there ? OutcomeTexts::backupNotWritable(*backupRoot)
                                                     : OutcomeTexts::backupMissing(*backupRoot));
        });
        const QString message = texts.inForce();
        fail(texts);
        reportUnverified();
        logRefused(message, *backupRoot);
        return;
    }

    // From here on, an error takes the error path.
    std::unique_ptr<NASConcurrencyGuard> lock;
    // What this job copies in turns with others (see DestinationTurns).
    QStringList turnKeys;
    bool rootEntered = false;
    auto releaseLock = [&] {
        if (lock && lock->isLocked()) lock->releaseLock();
        lock.reset();
    };
    auto leaveRoot = [&] {
        if (rootEntered) m_turns.leave(turnKeys);
        rootEntered = false;
    };
    // This job writes nothing more; the cards still copying at, above or
    // below its roots keep their part files (see WritingRoots). A drive that
    // went is not swept: its mount point shows another disk.
    auto sweep = [&] {
        stopWriting();
        QStringList reachable;
        for (const QString& root : std::as_const(roots)) {
            const bool gone = (root == destinationRoot && destination.isLost()) ||
                              (backupDestination && root == *backupRoot && backupDestination->isLost());
            if (!gone) reachable << root;
        }
        sweepPartFilesApart(reachable);
    };
    auto errorPath = [&](const EngineError& error) {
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
            appendLog(QStringLiteral("❌ Copy failed: ") + name + QStringLiteral(" — ") + text);
        } else {
            // Cancelled while a stage failed (a file cut short by the cancel):
            // the job ends cancelled, never stuck in the stage it was in, and
            // its report keeps what was copied before.
            update([](CopyJob& j) {
                if (j.status() != CopyJobStatus::cancelled) j.setStatus(CopyJobStatus::cancelled);
            });
            reportAsFar();
            appendLog(QStringLiteral("⏹ Copy cancelled: ") + name);
        }
        leaveRoot();
        sweep();
    };

    // Scan.
    Console::line(QStringLiteral("🔍 [Copy] Scanning source files: ") + sourceRoot);
    update([](CopyJob& j) { j.setStatus(CopyJobStatus::scanning); });
    SourceScan::Result scan = SourceScan::scan(sourceRoot, job->mediaOnlyCopy(), job->todayOnly(), &cancel,
                                               QDate::currentDate(), m_tuning.listingFault);
    if (scan.error) return errorPath(*scan.error);
    const QStringList unreadable = scan.unreadable;
    const QList<FileEntry> files = std::move(scan.files);
    if (m_tuning.afterScan) m_tuning.afterScan(files);
    qint64 totalBytes = 0;
    MediaFileCounts mediaCounts;
    for (const FileEntry& entry : files) {
        totalBytes += entry.size;
        mediaCounts.add(entry.extension(), entry.size);
    }
    update([&, listed = scan.complete](CopyJob& j) {
        j.setTotalFileCount(files.size());
        j.setTotalBytes(totalBytes);
        j.setMediaCounts(mediaCounts);
        j.setCardListed(listed);
    });
    Console::line(QStringLiteral("✅ [Copy] Scan done: %1 files, ").arg(files.size()) + ByteFormatter::format(totalBytes));

    const bool mixed = FilePlacement::hasMixedMedia(job->autoSplitMediaTypes(), files);
    if (mixed) Console::line(QStringLiteral("📸🎬 [Copy] ") + L10n::copierMixedMediaDetected());

    auto cancelledBeforeCopy = [&] {
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::cancelled); });
        reportUnverified();
        appendLog(QStringLiteral("⏹ Copy cancelled: ") + name);
    };
    if (cancelled()) return cancelledBeforeCopy();

    // Filters that leave no file give nothing to copy, and such a run is no
    // copy: it writes nothing at the destination (no resume record, card
    // folder or manifest), leaves the card's marker of an earlier copy as it
    // was, verifies nothing, and says why.
    if (files.isEmpty() && unreadable.isEmpty()) {
        const NothingToCopy reason = nothingToCopyFor(job->mediaOnlyCopy(), job->todayOnly());
        update([&](CopyJob& j) {
            j.setNothingToCopy(reason);
            j.setStatus(CopyJobStatus::completed);
        });
        reportUnverified();
        Console::line(QStringLiteral("⚪ [Copy] ") + reasonText(reason));
        appendLog(QStringLiteral("⚪ Nothing copied: ") + name + QStringLiteral(" — ") + reasonText(reason));
        return;
    }

    // Cards copy into one local root at once. A network root takes one card
    // at a time: its lock file would refuse this machine's second card. Two
    // copies of one card into one root take turns: they share its record.
    const bool local = isLocalDestination(destinationRoot);
    turnKeys << QDir(destinationRoot).filePath(CardIdentity::recordName(name, sourceRoot));
    if (!local) turnKeys << destinationRoot;
    bool waited = false;
    bool gaveUpPlace = false;
    const bool entered = m_turns.enter(turnKeys, cancel, [&] {
        const QString line = QStringLiteral("Waiting for another copy into ") + destinationRoot;
        Console::line(QStringLiteral("⏳ [Copy] ") + line);
        appendLog(QStringLiteral("⏳ ") + name + QStringLiteral(": ") + line);
        waited = true;
        update([](CopyJob& j) { j.setWaitingForTurn(true); });
        // A card bound elsewhere may copy meanwhile.
        gaveUpPlace = giveUpBatchPlace(job.get());
    });
    const bool placeBack = !entered || !gaveUpPlace || takeBackBatchPlace(job.get(), cancel);
    if (waited) update([](CopyJob& j) { j.setWaitingForTurn(false); });
    if (!entered) return cancelledBeforeCopy();
    rootEntered = true;
    if (!placeBack) {
        leaveRoot();
        return cancelledBeforeCopy();
    }
    if (cancelled()) {
        leaveRoot();
        return cancelledBeforeCopy();
    }

    // The space (below) and the lock: both on the drive the job is bound to,
    // and only while it is still there (a share gone since the scan would
    // have its lock's folders made on the disk beneath, and that disk measured).
    if (!destination.isThere()) return errorPath(destination.lostError());
    if (backupDestination && !backupDestination->isThere()) return errorPath(backupDestination->lostError());

    // Network lock.
    lock = std::make_unique<NASConcurrencyGuard>(destinationRoot, writeRoot);
    if (!local) {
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
            return leaveRoot();
        }
        if (!result.acquired()) {
            // The copy goes ahead, as a share that takes no lock file must
            // still be usable; but nothing keeps another machine out, and
            // the log and the completion card say so.
            const RecordedText texts = RecordedText::made([&] { return result.localizedDescription(); });
            const QString reason = texts.inForce();
            Console::line(QStringLiteral("⚠️ [Copy] NAS lock acquire error: ") + reason);
            appendLog(QStringLiteral("⚠️ NAS lock not taken, destination not guarded: ") + PathText::marked(destinationRoot) +
                      QStringLiteral(" — ") + reason);
            update([texts](CopyJob& j) { j.setUnguarded(texts); });
        }
    }

    // Resume record: one per card, found by the card's identity. Nothing
    // is written for a drive that went while the card was scanned.
    update([](CopyJob& j) { j.setStatus(CopyJobStatus::copying); });
    if (!destination.isThere()) return errorPath(destination.lostError());
    std::shared_ptr<CopyManifestState> manifest = openResumeRecord(job, destinationRoot, writeRoot, files, totalBytes, {&cancel, [&] { return destination.stillThere(); }});

    // Space, for what this copy still writes: the record tells what an
    // earlier run of the card left whole or in part files. A backup folder
    // on the destination's drive is written on top of the destination copy.
    auto fitsOn = [&](const BoundDestination& bound) {
        const DestinationChecks::SpaceFigures figures = spaceOf(bound);
        const qint64 kept = figures.device ? m_space.stillToWrite(*figures.device) : 0;
        return [figures, kept](qint64 bytes) {
            return !figures.available || *figures.available >= DestinationChecks::spaceNeeded(bytes) + kept;
        };
    };
    auto refusedForSpace = [&](const RecordedText& texts, const QString& root) {
        const QString message = texts.inForce();
        // A refused copy leaves nothing behind: a record that holds no
        // earlier run's work was written by this one.
        if (!InterruptedCopy::leftSomething(*manifest)) manifest->removeFromDisk();
        fail(texts);
        releaseLock();
        reportUnverified();
        logRefused(message, root);
        leaveRoot();
    };
    const qint64 destinationNeed =
        bytesStillToWrite(files, writeRoot, job, mixed, manifest.get(), fitsOn(destination), cancel,
                          [&] { return destination.stillThere(); });
    if (cancelled()) return errorPath(EngineError::cancelled());
    if (!destination.isThere()) return errorPath(destination.lostError());
    if (!checkDestinationSpace(job, destination, destinationNeed)) {
        Console::line(QStringLiteral("❌ [Copy] Destination disk space insufficient"));
        return refusedForSpace(
            onMain([&] { return job->errorTexts().value_or(RecordedText::same(job->errorMessage())); }), destinationRoot);
    }
    if (backupRoot) {
        const qint64 backupNeed =
            bytesStillToWrite(files, backupDestination->writePath(), job, mixed, nullptr, fitsOn(*backupDestination),
                              cancel, [&] { return backupDestination->stillThere(); });
        if (cancelled()) return errorPath(EngineError::cancelled());
        if (!backupDestination->isThere()) return errorPath(backupDestination->lostError());
        DestinationChecks::SpaceShortfall shortfall;
        if (!reserveSpace(job, *backupDestination, backupNeed, [job] { return job->backupCopiedBytes(); },
                          &shortfall)) {
            Console::line(QStringLiteral("❌ [Copy] Backup disk space insufficient"));
            return refusedForSpace(RecordedText::made([&] {
                                       return OutcomeTexts::backupLacksRoom(*backupRoot,
                                                                            ByteFormatter::format(shortfall.need),
                                                                            roomText(shortfall.available),
                                                                            ByteFormatter::format(shortfall.writes));
                                   }),
                                   *backupRoot);
        }
    }
    const QString recordFolder = cardFolder(job, writeRoot);
    if (BeneathRoot::makeFoldersPath(recordFolder, 0777) != 0) {
        EngineError error = EngineError::posix(errno ? errno : EACCES, QStringLiteral("Cannot create"), recordFolder);
        // A link planted where the card's folder goes: the user is told where, in their language.
        if (!error.link.isEmpty())
            error = error.describedAs([link = DestinationPlace::linkShown(error.link)] {
                return OutcomeTexts::reasonLinkInTheWay(link);
            });
        return errorPath(error);
    }

    // Destination copy. With full verification the source digests are taken
    // from the very bytes the copy reads off the card.
    // Each copy is flushed to the medium, and its cached pages dropped, by
    // the worker that wrote it, before its rename: verification reads back
    // what the medium holds.
    SourceDigests digests;
    const bool full = mode == VerificationMode::full;
    std::atomic<bool> cacheHintChecked{false};
    const qsizetype failedBefore = onMain([&] { return job->failedFiles().size(); });
    QStringList placed;
    // Full verification starts reading back the copies already in place
    // while later files are copied; the verification stage takes its results.
    std::optional<EarlyReadBack> readBack;
    if (full)
        readBack.emplace(files, digests, parallelVerifiers(), cancel, &cacheHintChecked, destinationRoot, m_tuning);
    verificationBegan = full;
    const EngineStatus copyError =
        copyFilesParallel(files, destination, card, job, mixed, manifest.get(), full ? &digests : nullptr,
                          &cacheHintChecked, cancel, &placed, readBack ? &*readBack : nullptr);
    // What is queued is read back before the verification stage, which
    // would otherwise read it itself.
    if (readBack) readBack->finish();
    // The copy's workers freed their buffers and per-file state in arenas of
    // their own, which the stages after it do not draw on: given back now,
    // that memory is not held beside the verification's and the records'.
    HeapRelease::giveBack();
    if (copyError) return errorPath(*copyError);
    if (m_tuning.afterDestinationCopy) m_tuning.afterDestinationCopy();
    const qsizetype failedByCopy = onMain([&] { return job->failedFiles().size(); }) - failedBefore;

    // `verified`: the verification stage ran (or had nothing to run).
    auto cancelledAfter = [&](bool verified) {
        update([](CopyJob& j) { j.setStatus(CopyJobStatus::cancelled); });
        if (verified)
            report();
        else
            reportAsFar();
        appendLog(QStringLiteral("⏹ Copy cancelled: ") + name);
        releaseLock();
        leaveRoot();
    };
    if (cancelled()) return cancelledAfter(false);

    if (mode != VerificationMode::none) {
        verificationBegan = true;
        update([](CopyJob& j) {
            j.setStatus(CopyJobStatus::verifying);
            j.setValidatedFileCount(0);
        });
        QList<FileVerifyResult> allResults;
        std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>> verifiedCopies(full ? size_t(files.size()) : 0);
        if (mode == VerificationMode::quick)
            verifyFilesQuick(files, placed, job, cancel);
        else
            verifyFilesParallel(files, placed, destinationRoot, job, algorithm, &digests, &allResults, &verifiedCopies,
                                &cacheHintChecked, cancel, readBack ? &*readBack : nullptr, &card);
        // What the copy stage read and read back is in the results now.
        readBack.reset();
        digests.clear();
        HeapRelease::giveBack();
        // A drive that went while its copies were read back proves nothing.
        if (!destination.isThere()) return errorPath(destination.lostError());
        // Nor does a card that went before the files it had to be read for.
        const qsizetype unprovenForCard = onMain([&] {
            const QList<FileFailure> reasons = job->failureReasons();
            return std::count_if(reasons.begin(), reasons.end(), [](const FileFailure& failure) {
                return failure.reason == FileFailure::Reason::cardDisconnected;
            });
        });
        if (card.isLost() && unprovenForCard > 0 && !cancelled()) {
            const EngineError lost = card.lostError();
            return errorPath(EngineError::described(lost.domain, lost.code, [&] {
                return OutcomeTexts::cardDisconnectedBeforeVerified(card.root(), unprovenForCard);
            }));
        }
        if (cancelled()) return cancelledAfter(true);
        if (full) {
            finishing(FinishingStage::checksumManifests);
            extras.proofRecord = CardProofRecord::fromResults(job->id(), allResults, algorithm);
            const auto [total, errors] = onMain([&] {
                return std::pair<qint64, qint64>(job->totalFileCount(), job->checksumErrors());
            });
            // Each card's manifests lie in its own folder and never replace
            // another card's (same-label cards share a folder name).
            const QString folder = cardFolder(job, writeRoot);
            QStringList linksMet;
            const QStringList written = ChecksumManifestWriter::writeBeside(
                folder, {name, int(total), int(errors), resultsFromFolder(std::move(allResults), files, placed, folder)},
                algorithm, QDateTime::currentDateTimeUtc(), &linksMet,
                {&cancel, [&] { return destination.stillThere(); }});
            const QDir root(QDir::cleanPath(writeRoot));
            for (const QString& manifestName : written)
                extras.checksumManifests << root.relativeFilePath(folder + QLatin1Char('/') + manifestName);
            noteManifestsBeside(job, destination, folder, algorithm, linksMet, written);
            // Made once the results are let go with their manifests: the two
            // together would hold a big card twice over.
            extras.copyPlaces = placesOf(job->id(), files, placed, writeRoot, verifiedCopies);
            std::vector<std::optional<CopyPlaceRecord::VerifiedCopy>>().swap(verifiedCopies);
            // A cancel while the manifests were written wrote none of them.
            if (cancelled()) return cancelledAfter(true);
        }
    }

    // Backup copy; the job's counts keep describing the destination copy,
    // and the backup's own outcome is recorded beside them.
    if (backupRoot) {
        struct Counts {
            qint64 files = 0, bytes = 0, byRecord = 0, byContent = 0, beside = 0, presentBytes = 0;
            QStringList failed;
            QList<BesidePlacement> placements;
            QList<FileFailure> reasons;
        };
        const Counts noted = onMain([&] {
            // The backup copy is a stage of its own, with its own progress.
            job->setFinishingStage(FinishingStage::none);
            job->setStatus(CopyJobStatus::syncingBackup);
            job->setCurrentFileName(L10n::copierSyncingBackup());
            return Counts{job->copiedFileCount(),          job->copiedBytes(),         job->alreadyPresentByRecord(),
                          job->alreadyPresentByContent(), job->writtenBesideCount(), job->alreadyPresentBytes(),
                          job->failedFiles(),              job->besidePlacements(),    job->failureReasons()};
        });
        PlacedTotals placedInBackup;
        EngineStatus backupError;
        if (!backupDestination->isThere()) {
            backupError = backupDestination->lostError();
        } else if (BeneathRoot::makeFoldersPath(backupDestination->writePath(), 0777) != 0) {
            backupError = EngineError::posix(errno ? errno : EACCES, QStringLiteral("Cannot create"), *backupRoot);
        } else {
            std::atomic<bool> backupHintChecked{false};
            backupError = copyFilesParallel(files, *backupDestination, card, job, mixed, nullptr, nullptr,
                                            &backupHintChecked, cancel, nullptr, nullptr, &placedInBackup,
                                            true);
        }
        BackupCopy backup;
        backup.path = cardFolder(job, *backupRoot);
        backup.files = placedInBackup.files;
        backup.bytes = placedInBackup.bytes;
        backup.alreadyThere = placedInBackup.alreadyThere;
        backup.totalFiles = files.size();
        if (!backupError && backup.files == backup.totalFiles)
            backup.state = BackupCopy::State::complete;
        else
            backup.state = cancelled() ? BackupCopy::State::stopped : BackupCopy::State::failed;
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
        logBackup(backup);
        if (backup.state == BackupCopy::State::failed) {
            // The job fails, and its message says that it was the backup.
            const EngineError cause = backupError.value_or(
                EngineError::described(QStringLiteral("CopyPartial"), -2, [&] { return backup.summaryLine(); }));
            EngineError failed{cause.domain, cause.code, BackupTexts::copyError(cause.description)};
            failed.texts = RecordedText::around(cause.texts.value_or(RecordedText::same(cause.description)),
                                                [](const QString& inner) { return BackupTexts::copyError(inner); });
            return errorPath(failed);
        }
        if (cancelled()) return cancelledAfter(true);
    }

    // Every scanned file is accounted for.
    const auto [total, copied] = onMain([&] {
        return std::pair<qint64, qint64>(job->totalFileCount(), job->copiedFileCount());
    });
    const qint64 processed = copied + failedByCopy;
    if (processed != total) {
        const RecordedText texts = RecordedText::made([&] {
            return L10n::copierFileCountMismatch(int(total), int(copied), int(failedByCopy)) +
                   QStringLiteral(", missing %1").arg(CountText::grouped(total - processed));
        });
        const QString message = texts.inForce();
        Console::line(QStringLiteral("❌ [Copy] ") + message);
        fail(texts);
        report();
        appendLog(QStringLiteral("❌ Copy failed: ") + name + QStringLiteral(" — ") + message);
        releaseLock();
        return leaveRoot();
    }

    // What could be read of the card is copied (and verified), but a copy
    // that leaves folders of the card behind is no complete copy: no marker,
    // no "completed". The resume record stays for a run once the card reads.
    if (!unreadable.isEmpty()) {
        QString folders = QStringList(unreadable.mid(0, 10)).join(QStringLiteral(", "));
        if (unreadable.size() > 10) folders += QStringLiteral(" …");
        const RecordedText texts =
            RecordedText::made([&] { return L10n::copierSourceUnreadable(int(unreadable.size()), folders); });
        const QString message = texts.inForce();
        Console::line(QStringLiteral("❌ [Copy] ") + message);
        fail(texts);
        report();
        appendLog(QStringLiteral("❌ Copy failed: ") + name + QStringLiteral(" — ") + message);
        releaseLock();
        return leaveRoot();
    }

    // The copies reach the medium before the job may call itself completed.
    // (The file data is there already; this also carries the folders and renames.)
    finishing(FinishingStage::copiesToDisk);
    if (EngineStatus error = FileTransfer::flushFileSystem(writeRoot, m_tuning.syncFileSystem))
        return errorPath(*error);
    if (backupRoot)
        if (EngineStatus error = FileTransfer::flushFileSystem(backupDestination->writePath(), m_tuning.syncFileSystem))
            return errorPath(*error);
    // A copy whose drive went before it was on the medium is no copy.
    if (!destination.isThere()) return errorPath(destination.lostError());

    // Completed.
    update([](CopyJob& j) { j.setStatus(CopyJobStatus::completed); });
    manifest->removeFromDisk();
    // The marker goes first, so that the report and the notice can say
    // when the card could not take it.
    finishing(FinishingStage::cardMarker);
    int markerCode = 0;
    if (const std::optional<QString> markerError = writeCardMarker(job, mode, &markerCode))
        update([&](CopyJob& j) {
            UnkeptRecords unkept = j.unkeptRecords();
            unkept.marker = *markerError;
            unkept.markerTexts = markerCode ? RecordedText::made([markerCode] { return SystemErrorTexts::text(markerCode); })
                                            : RecordedText::same(*markerError);
            j.setUnkeptRecords(unkept);
        });
    finishing(FinishingStage::deliveryReport);
    report();
    sendCompletionNotification(job, mode);
    const auto [doneCopied, doneTotal, doneErrors] = onMain([&] {
        return std::tuple<qint64, qint64, qint64>(job->copiedFileCount(), job->totalFileCount(), job->checksumErrors());
    });
    appendLog(QStringLiteral("✅ Copy done: ") + name + QStringLiteral(" — %1/%2 files, verify errors %3")
                                                          .arg(CountText::grouped(doneCopied), CountText::grouped(doneTotal),
                                                               CountText::grouped(doneErrors)));
    if (EngineSettings::autoEjectAfterCopy(SettingsStore::standard())) ejectCard(job);
    releaseLock();
    leaveRoot();
    sweep();
}
