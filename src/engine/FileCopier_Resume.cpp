// The resume record of a job: found by the card's identity, wherever the
// card's folder was, and never another card's.

#include "engine/FileCopier.h"

#include "engine/CardIdentity.h"
#include "engine/FileCopier_p.h"
#include "engine/FileTransfer.h"
#include "engine/InterruptedCopy.h"
#include "l10n/CountText.h"
#include "model/CopyManifestState.h"
#include "platform/BeneathRoot.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/MainThread.h"
#include "platform/PathSafety.h"
#include "platform/PathText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>


namespace {

// The part file named by this card's abandoned record: only below its
// folder, and only for a path that is relative and free of "..", since the
// record lies on a shared medium. None when the record names no such path.
std::optional<QString> abandonedPartPath(const QString& folder, const QString& relativePath) {
    if (!PathSafety::isSafeRelativePath(relativePath)) {
        Console::line(QStringLiteral("⚠️ [Copy] Ignoring unsafe path in resume manifest: ") + relativePath);
        return std::nullopt;
    }
    const QString part = FileTransfer::partPathFor(QDir::cleanPath(folder + QLatin1Char('/') + relativePath));
    if (!PathSafety::isUnderRoot(folder, part)) return std::nullopt;
    return part;
}

// Whether another card of the batch that has not ended writes (or will
// write) where `path` lies below `root`: its card folder, or the whole root
// for a card that keeps its parent folder. Cards of one label name the same
// folders and files, so such a part file may be the one that card continues
// now. Compared case-folded: FAT and exFAT drives do not tell case apart.
bool anotherCardWritesAt(const QList<FileCopier::JobPtr>& batch, const FileCopier::JobPtr& job, const QString& root,
                         const QString& path) {
    const QString folded = QDir::cleanPath(path).toCaseFolded();
    for (const FileCopier::JobPtr& other : batch) {
        const bool ended = other->status() != CopyJobStatus::pending && !isActive(other->status());
        if (other == job || ended) continue;
        if (QDir::cleanPath(other->destinationURL()) != root) continue;
        const QString writesIn = other->keepParentDir() ? root : root + QLatin1Char('/') + other->cardFolderName();
        if (PathSafety::isUnderRoot(writesIn.toCaseFolded(), folded)) return true;
    }
    return false;
}

bool removeRegularFile(const QString& path) {
    struct stat info {};
    return BeneathRoot::statPath(path, &info) == 0 && S_ISREG(info.st_mode) && BeneathRoot::unlinkPath(path) == 0;
}

}  // namespace

bool FileCopier::continueInRecordedFolder(const JobPtr& job, const QString& destinationRoot,
                                          const QString& recordedFolder) {
    const QString root = QDir::cleanPath(destinationRoot);
    // The folder mode must match: a card copied into the root before is not
    // moved there when it now asks for a folder of its own, nor the other way.
    if (recordedFolder.isEmpty() != job->keepParentDir()) return false;
    if (recordedFolder.isEmpty()) return true;
    if (PathSafety::safeSegment(recordedFolder) != recordedFolder) return false;
    if (!QFileInfo(root + QLatin1Char('/') + recordedFolder).isDir()) return false;
    // Never into a folder another card of this batch writes into. (A
    // single card's copy has no batch: the list is an earlier batch's.)
    // Looked at and claimed under one lock: no other card claims it between.
    const std::lock_guard<std::mutex> lock(m_batchMutex);
    const QString wanted = recordedFolder.toCaseFolded();
    const bool inBatch = m_batchSeen.contains(job);
    for (const JobPtr& other : std::as_const(m_batchSeen)) {
        if (!inBatch) break;
        if (other == job || other->keepParentDir()) continue;
        if (QDir::cleanPath(other->destinationURL()) != root) continue;
        if (other->cardFolderName().toCaseFolded() == wanted) return false;
    }
    job->continueInFolder(recordedFolder);
    return true;
}

void FileCopier::leaveEarlierFolder(const JobPtr& job, const QString& destinationRoot, const QString& writeRoot,
                                    const QString& earlierFolder,
                                    const QList<FileEntry>& files, qint64 wholeFiles,
                                    const InterruptedCopy::WalkStops& stops) {
    // Only a card folder of its own below the root: never the root itself.
    if (earlierFolder.isEmpty() || PathSafety::safeSegment(earlierFolder) != earlierFolder) return;
    const QString root = QDir::cleanPath(destinationRoot);
    const QString folder = root + QLatin1Char('/') + earlierFolder;
    if (!QFileInfo(folder).isDir()) return;
    // Another card of the batch may be writing into a folder of that name
    // now, its own part files among them: they are not this card's to take.
    const bool inUse = [&] {
        const std::lock_guard<std::mutex> lock(m_batchMutex);
        const QString wanted = earlierFolder.toCaseFolded();
        for (const JobPtr& other : std::as_const(m_batchSeen)) {
            if (other == job || other->keepParentDir()) continue;
            if (QDir::cleanPath(other->destinationURL()) != root) continue;
            if (other->cardFolderName().toCaseFolded() == wanted) return true;
        }
        return false;
    }();
    EarlierCopyFolder left{earlierFolder, wholeFiles, 0, 0};
    if (!inUse) {
        // Through the bound root, so a drive that went takes nothing beneath it.
        const QString boundFolder = QDir::cleanPath(writeRoot) + QLatin1Char('/') + earlierFolder;
        const InterruptedCopy::RemovedParts removed =
            InterruptedCopy::removeUnfinishedParts(boundFolder, files, job->flatHierarchy(), stops);
        left.removedPartFiles = removed.files;
        left.removedPartBytes = removed.bytes;
        if (removed.files > 0) {
            const QString line = QStringLiteral("Removed %1 part files (%2) of the earlier copy from \"%3\"; its %4 whole "
                                                "files stay")
                                     .arg(CountText::grouped(removed.files), ByteFormatter::format(removed.bytes),
                                          PathText::marked(folder), CountText::grouped(wholeFiles));
            Console::line(QStringLiteral("🧹 [Copy] ") + line);
            appendLog(QStringLiteral("🧹 ") + line);
        }
    }
    if (left.wholeFiles > 0 || left.removedPartFiles > 0)
        MainThread::post([job, left] { job->setEarlierFolder(left); });
}

std::shared_ptr<CopyManifestState> FileCopier::openResumeRecord(const JobPtr& job, const QString& destinationRoot,
                                                                const QString& writeRoot,
                                                                const QList<FileEntry>& files, qint64 totalBytes,
                                                                const InterruptedCopy::WalkStops& stops) {
    const QString name = job->sourceVolume().name;
    const QString sourceRoot = job->sourceVolume().url;
    const QString root = QDir::cleanPath(destinationRoot);
    const QString identity = CardIdentity::of(sourceRoot, files);
    const QString recordURL = QDir(QDir::cleanPath(writeRoot)).filePath(CardIdentity::recordName(name, sourceRoot));
    // The record is reached through the bound root; the user knows it below the root they chose.
    auto shownAtRoot = [&](const QString& path) {
        const QString through = QDir::cleanPath(writeRoot);
        return path.startsWith(through + QLatin1Char('/')) ? root + path.mid(through.size()) : path;
    };
    auto isOwn = [&](const std::shared_ptr<CopyManifestState>& record) {
        return InterruptedCopy::isOwnRecord(record.get(), name, identity);
    };
    // A record naming more part files than the card has files was not left
    // by a copy of this card: someone who can write to the destination may
    // have planted it. It is set aside as damaged before anything walks its
    // list: none of its part files is taken or removed, and this copy's new
    // record takes its place.
    auto setAsideIfDamaged = [&](std::shared_ptr<CopyManifestState> record) -> std::shared_ptr<CopyManifestState> {
        if (!record || !InterruptedCopy::namesMorePartFilesThanFiles(*record, files.size())) return record;
        const QString line = QStringLiteral("Set aside a damaged resume record of \"%1\" (it names %2 part files, the "
                                            "card has %3 files): %4")
                                 .arg(name, QString::number(record->partialFiles().size()),
                                      QString::number(files.size()), PathText::marked(shownAtRoot(record->manifestURL())));
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠️ ") + line);
        return nullptr;
    };

    // Read within what a record of this card can hold, and only until a
    // cancel or the drive going: the destination decides what lies there.
    const CopyManifestState::ReadLimits limits = InterruptedCopy::recordLimits(files, stops);
    qint64 passedOver = -1;
    std::shared_ptr<CopyManifestState> record =
        setAsideIfDamaged(CopyManifestState::load(recordURL, limits, &passedOver));
    if (passedOver >= 0) {
        // Not read at all: no copy of this card writes a record that big.
        const QString line = QStringLiteral("Set aside a damaged resume record of \"%1\" (%2, more than a record of "
                                            "the card's %3 files holds): %4")
                                 .arg(name, ByteFormatter::format(passedOver), CountText::grouped(files.size()),
                                      QDir(root).filePath(CardIdentity::recordName(name, sourceRoot)));
        Console::line(QStringLiteral("⚠️ [Copy] ") + line);
        appendLog(QStringLiteral("⚠️ ") + line);
    }
    if (isOwn(record)) {
        const QString named = job->cardFolderName();
        const QString folder = record->cardFolder().value_or(named);
        // A folder of another name (a new project name, naming rule or date)
        // is continued in only when the user chose so before the copy; the
        // sheet offers it only when the earlier run left something there.
        const bool sameFolder = InterruptedCopy::sameNaming(folder, named);
        const bool chosen = job->request().resumeInFolder == folder && InterruptedCopy::leftSomething(*record);
        if ((sameFolder || chosen) && continueInRecordedFolder(job, root, folder)) {
            const QString line = QStringLiteral("Resuming \"%1\" in its earlier folder \"%2\" (%3 files done)")
                                     .arg(name, folder.isEmpty() ? PathText::marked(root) : folder)
                                     .arg(CountText::grouped(record->completedCount()));
            Console::line(QStringLiteral("📋 [Copy] ") + line);
            appendLog(QStringLiteral("📋 ") + line);
            return record;
        }
        if (!sameFolder) {
            const QString line =
                QStringLiteral("Not continuing the earlier copy of \"%1\" in \"%2\" (%3 files done): copying into \"%4\"")
                    .arg(name, folder, CountText::grouped(record->completedCount()), named.isEmpty() ? PathText::marked(root) : named);
            Console::line(QStringLiteral("📋 [Copy] ") + line);
            appendLog(QStringLiteral("📋 ") + line);
            leaveEarlierFolder(job, root, writeRoot, folder, files, record->completedCount(), stops);
        }
    }
    if (record) {
        // This card's record (its name says so) from a run whose files or
        // folder no longer match: it proves nothing now. The part files it
        // names go with it; the files it lists are proven by their content
        // instead.
        Console::line(QStringLiteral("📋 [Copy] Found old manifest of this card that no longer matches, restarting"));
        record->removeFromDisk();
        for (const auto& [partialPath, partialBytes] : record->partialFiles()) {
            const QString folder = record->cardFolder().value_or(QString());
            const std::optional<QString> part =
                PathSafety::safeSegment(folder) == folder || folder.isEmpty()
                    ? abandonedPartPath(folder.isEmpty() ? root : root + QLatin1Char('/') + folder, partialPath)
                    : std::nullopt;
            // Never one that another card of the batch may be writing: it is
            // left to that card (which continues it only once its bytes prove
            // to be its own) or to the sweep of stale part files.
            if (part && [&] {
                    const std::lock_guard<std::mutex> lock(m_batchMutex);
                    return anotherCardWritesAt(m_batchSeen, job, root, *part);
                }()) {
                Console::line(QStringLiteral("📋 [Copy] Leaving the part file of the old manifest to another card "
                                             "of the batch: ") +
                              *part);
            } else if (part) {
                // Through the bound root, so a drive that went takes nothing beneath it.
                if (removeRegularFile(QDir::cleanPath(writeRoot) + part->mid(root.size())))
                    MainThread::post([job, shown = *part] {
                        job->addRewrittenPart({shown, RewrittenPart::Reason::recordOutdated});
                    });
            }
        }
    }

    const QString folder = cardFolder(job, root);
    // A record an earlier version kept in the card's folder: taken when it is
    // this card's, left alone when it is another card's.
    const std::shared_ptr<CopyManifestState> legacy = setAsideIfDamaged(
        CopyManifestState::load(QDir(cardFolder(job, writeRoot)).filePath(CardIdentity::kRecordName), limits));
    if (isOwn(legacy)) {
        Console::line(QStringLiteral("📋 [Copy] Found resume manifest (completed %1/%2), resuming...")
                          .arg(legacy->completedCount())
                          .arg(files.size()));
        return legacy;
    }
    return std::make_shared<CopyManifestState>(job->id(), name, folder, files.size(), totalBytes, recordURL, identity,
                                               job->cardFolderName());
}
