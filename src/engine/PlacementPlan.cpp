#include "engine/PlacementPlan.h"

#include "engine/MediaTypeFolder.h"
#include "engine/SourceScan.h"
#include "model/CopyJob.h"

#include <QDir>
#include <QHash>
#include <QSet>

#include <algorithm>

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
    const CopyJob job(request);
    const FilePlacement rule(job, FilePlacement::hasMixedMedia(request.autoSplitMediaTypes, files));
    const QString root = QDir::cleanPath(request.destination);
    MediaTypeFolder::Chooser mediaFolders;
    auto namer = [&](const QString& above, MediaCategory::Kind kind) {
        return mediaFolders.nameIn(above.isEmpty() ? root : root + QLatin1Char('/') + above, kind);
    };

    PlacementPlan plan;
    plan.destinationRoot = request.destination;
    plan.cardFolder = job.cardFolderName();
    plan.fileCount = files.size();
    QHash<QString, qsizetype> byPath;
    const qsizetype placed = std::min(files.size(), std::max<qsizetype>(0, placeAtMost));
    for (qsizetype i = 0; i < placed; ++i) {
        const FilePlacement::Folder folder = rule.folderOf(files.at(i), namer);
        const QString path = folder.relative();
        const auto it = byPath.constFind(path);
        if (it != byPath.cend()) {
            ++plan.folders[*it].files;
            continue;
        }
        byPath.insert(path, plan.folders.size());
        plan.folders.append({folder, 1});
    }
    plan.unplacedCount = files.size() - placed;
    std::sort(plan.folders.begin(), plan.folders.end(),
              [](const FolderFiles& a, const FolderFiles& b) { return a.folder.relative() < b.folder.relative(); });
    return plan;
}
