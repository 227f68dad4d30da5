#include "engine/PlacementPlan.h"

#include "engine/CopyRoom.h"
#include "engine/FileTransfer.h"
#include "engine/MediaTypeFolder.h"
#include "engine/SourceScan.h"
#include "model/CopyJob.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>

#include <sys/stat.h>

namespace {

// The coarsest modification time the destinations keep: FAT's two seconds.
constexpr qint64 kTimeToleranceMs = 2000;

// Counts what a copy of `entry` to `target` still writes: nothing for a
// file of its size and time standing there (the copy carries the card
// file's time, and proves such a file its own before it keeps it), the rest
// of it for a part file there, the whole file otherwise.
void countStillToWrite(const FileEntry& entry, const QString& target, CopyRoom& room) {
    struct stat info {};
    if (::lstat(QFile::encodeName(target).constData(), &info) == 0) {
        if (!S_ISREG(info.st_mode) || info.st_size != entry.size || !entry.modificationDate)
            return room.add(target, entry.size);
        const qint64 modifiedMs = qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
        if (std::llabs(modifiedMs - entry.modificationDate->toMSecsSinceEpoch()) >= kTimeToleranceMs)
            room.add(target, entry.size);
        return;
    }
    room.add(target, entry.size, FileTransfer::continuableBytes(target, entry.size));
}

}  // namespace

QStringList PlacementPlan::folderPaths() const {
    QSet<QString> paths;
    // The copy makes the card folder even for a card with nothing to copy.
    if (!cardFolder.isEmpty()) paths.insert(cardFolder);
    for (const FolderFiles& entry : folders) {
        QString path = entry.folder.relative();
        while (!path.isEmpty() && !paths.contains(path)) {
            paths.insert(path);
            const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
            path = slash < 0 ? QString() : path.left(slash);
        }
    }
    QStringList sorted(paths.cbegin(), paths.cend());
    sorted.sort();
    return sorted;
}

PlacementPlan PlacementPlan::forCard(const CopyRequest& request, qsizetype placeAtMost,
                                     const std::atomic<bool>* cancel, const QDate& today) {
    const SourceScan::Result scan =
        SourceScan::scan(request.source.url, request.mediaOnlyCopy, request.todayOnly, cancel, today);
    PlacementPlan plan = forFiles(request, scan.files, placeAtMost);
    plan.readable = !scan.error;
    return plan;
}

PlacementPlan PlacementPlan::forFiles(const CopyRequest& request, const QList<FileEntry>& files,
                                      qsizetype placeAtMost) {
    CopyJob job(request);
    const QString named = job.cardFolderName();
    const std::optional<InterruptedCopy> earlier = InterruptedCopy::find(request, files, named);
    // As the copy does: the earlier folder of another name only when the
    // user chose it; a batch-numbered one of the same name without asking.
    if (earlier && (earlier->namedAlike || (earlier->offersChoice() && request.resumeInFolder == earlier->folder)))
        job.continueInFolder(earlier->folder);
    const FilePlacement rule(job, FilePlacement::hasMixedMedia(request.autoSplitMediaTypes, files));
    const QString root = QDir::cleanPath(request.destination);
    MediaTypeFolder::Chooser mediaFolders;
    auto namer = [&](const QString& above, MediaCategory::Kind kind) {
        return mediaFolders.nameIn(above.isEmpty() ? root : root + QLatin1Char('/') + above, kind);
    };

    PlacementPlan plan;
    plan.destinationRoot = request.destination;
    plan.cardFolder = job.cardFolderName();
    plan.namedFolder = named;
    if (earlier && earlier->offersChoice()) plan.earlierCopy = earlier;
    plan.fileCount = files.size();
    for (const FileEntry& entry : files) plan.byteCount += entry.size;
    // Each file's target, as the copy names it (its card folders with its
    // leaf), weighed as the drive will allocate it.
    CopyRoom room(root, CopyRoom::unitAt(root));
    MediaTypeFolder::Chooser targetFolders;
    for (const FileEntry& entry : files) {
        FilePlacement::Folder folder = rule.folderOf(entry, [&](const QString& above, MediaCategory::Kind kind) {
            return targetFolders.nameIn(above.isEmpty() ? root : root + QLatin1Char('/') + above, kind);
        });
        folder.cardPath.clear();
        const QString relative = folder.relative();
        const QString target =
            (relative.isEmpty() ? root : root + QLatin1Char('/') + relative) + QLatin1Char('/') + rule.leafOf(entry);
        countStillToWrite(entry, target, room);
    }
    plan.bytesStillToWrite = room.total();
    plan.roomInBytes = room.inBytes();
    // Every file is counted in the folder it lands in, so the counts of what
    // the tree leaves out are the card's own.
    QHash<QString, qsizetype> byPath;
    const qsizetype folderCap = std::max<qsizetype>(0, placeAtMost);
    for (const FileEntry& entry : files) {
        const FilePlacement::Folder folder = rule.folderOf(entry, namer);
        const QString path = folder.relative();
        const auto it = byPath.constFind(path);
        if (it != byPath.cend()) {
            ++plan.folders[*it].files;
            continue;
        }
        if (plan.folders.size() >= folderCap) {
            ++plan.unplacedCount;
            continue;
        }
        byPath.insert(path, plan.folders.size());
        plan.folders.append({folder, 1});
    }
    std::sort(plan.folders.begin(), plan.folders.end(),
              [](const FolderFiles& a, const FolderFiles& b) { return a.folder.relative() < b.folder.relative(); });
    return plan;
}
