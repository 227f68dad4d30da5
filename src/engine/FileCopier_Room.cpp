// The room a card's copy still needs, asked before the copy: the window weighs
// each folder by the very rule the copy applies when it asks its drives.
#include "engine/FileCopier.h"

#include "engine/CardIdentity.h"
#include "engine/InterruptedCopy.h"
#include "model/CopyManifestState.h"
#include "platform/PathSafety.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>

namespace {

// The resume record the copy would continue from at `root`, read only: the
// card's own record, in its earlier folder where the copy would go on there
// (the job is moved into it), else the one an earlier version kept in the
// card's folder. None when the copy would start afresh.
std::shared_ptr<CopyManifestState> recordContinued(CopyJob& job, const QString& root, const QList<FileEntry>& files,
                                                   const std::atomic<bool>& cancel) {
    const CopyManifestState::ReadLimits limits = InterruptedCopy::recordLimits(files, {&cancel, {}});
    const QString name = job.sourceVolume().name;
    const QString sourceRoot = job.sourceVolume().url;
    const QString identity = CardIdentity::of(sourceRoot, files);
    auto isOwn = [&](const std::shared_ptr<CopyManifestState>& record) {
        return InterruptedCopy::isOwnRecord(record.get(), name, identity);
    };
    const std::shared_ptr<CopyManifestState> record =
        CopyManifestState::load(QDir(root).filePath(CardIdentity::recordName(name, sourceRoot)), limits);
    if (isOwn(record)) {
        const QString folder = record->cardFolder().value_or(job.cardFolderName());
        const bool sameFolder = InterruptedCopy::sameNaming(folder, job.cardFolderName());
        const bool chosen = job.request().resumeInFolder == folder && InterruptedCopy::leftSomething(*record);
        // The folder mode must match, and the folder be there, as for the copy.
        const bool continuable = folder.isEmpty() == job.keepParentDir() &&
                                 (folder.isEmpty() || (PathSafety::safeSegment(folder) == folder &&
                                                       QFileInfo(root + QLatin1Char('/') + folder).isDir()));
        if ((sameFolder || chosen) && continuable) {
            if (!folder.isEmpty()) job.continueInFolder(folder);
            return record;
        }
    }
    const QString cardFolder = job.keepParentDir() ? root : root + QLatin1Char('/') + job.cardFolderName();
    const std::shared_ptr<CopyManifestState> legacy =
        CopyManifestState::load(QDir(cardFolder).filePath(CardIdentity::kRecordName), limits);
    return isOwn(legacy) ? legacy : nullptr;
}

}  // namespace

std::optional<FileCopier::RoomStillNeeded> FileCopier::roomStillNeeded(
    const CopyRequest& request, const std::function<bool(qint64)>& fitsOnDestination,
    const std::function<bool(qint64)>& fitsOnBackup, const std::atomic<bool>& cancel, std::atomic<qint64>* progress) {
    ++m_roomLooks;
    const auto done = qScopeGuard([this] { --m_roomLooks; });
    const SourceScan::Result scan = SourceScan::scan(request.source.url, request.mediaOnlyCopy, request.todayOnly,
                                                     &cancel, QDate::currentDate(), m_tuning.listingFault);
    if (scan.error || cancel) return std::nullopt;
    const auto job = std::make_shared<CopyJob>(request);
    const QString root = QDir::cleanPath(request.destination);
    const std::shared_ptr<CopyManifestState> manifest = recordContinued(*job, root, scan.files, cancel);
    const bool mixed = FilePlacement::hasMixedMedia(job->autoSplitMediaTypes(), scan.files);

    // The look binds no drive: its listings are bounded and stop at Cancel,
    // and the copy binds and checks the drive itself when it starts.
    const auto noDriveBound = [] { return true; };
    RoomStillNeeded room;
    room.destination =
        bytesStillToWrite(scan.files, root, job, mixed, manifest.get(), fitsOnDestination, cancel, noDriveBound, progress);
    // The backup copy keeps no record: only what stands there counts.
    if (request.backupURL && !request.backupURL->isEmpty())
        room.backup = bytesStillToWrite(scan.files, QDir::cleanPath(*request.backupURL), job, mixed, nullptr,
                                        fitsOnBackup, cancel, noDriveBound, progress);
    // The reads paced by the card's limit were this look's, not a job's.
    {
        std::lock_guard<std::mutex> lock(m_throttleMutex);
        m_jobThrottles.erase(job.get());
    }
    if (cancel) return std::nullopt;
    return room;
}
