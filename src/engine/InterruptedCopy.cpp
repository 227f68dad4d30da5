#include "engine/InterruptedCopy.h"

#include "engine/CardIdentity.h"
#include "engine/FileTransfer.h"
#include "model/CopyManifestState.h"
#include "platform/BeneathRoot.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A part file's name cut to the name limit no longer shows its target's
// name; only such a long name is matched against every card file.
constexpr qsizetype kCutNameBytes = 200;
// The most entries of an earlier copy's folder looked at for its part files.
constexpr qint64 kMostEntriesWalked = qint64(1) << 18;

QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

}  // namespace

std::optional<InterruptedCopy> InterruptedCopy::find(const CopyRequest& request, const QList<FileEntry>& files,
                                                     const QString& namedFolder) {
    // A copy into the root itself has no folder of its own to choose.
    if (request.keepParentDir || request.destination.isEmpty()) return std::nullopt;
    const QString root = QDir::cleanPath(request.destination);
    const QString label = request.source.name;
    const std::shared_ptr<CopyManifestState> record =
        CopyManifestState::load(QDir(root).filePath(CardIdentity::recordName(label, request.source.url)));
    if (!record || !record->cardFolder()) return std::nullopt;
    const QString folder = *record->cardFolder();
    if (folder.isEmpty() || folder == namedFolder) return std::nullopt;
    if (PathSafety::safeSegment(folder) != folder || !QFileInfo(root + QLatin1Char('/') + folder).isDir())
        return std::nullopt;
    if (!isOwnRecord(record.get(), label, CardIdentity::of(request.source.url, files))) return std::nullopt;
    if (namesMorePartFilesThanFiles(*record, files.size())) return std::nullopt;  // the copy sets it aside
    return InterruptedCopy{folder, record->completedCount(), record->totalFiles(), sameNaming(folder, namedFolder),
                           leftSomething(*record)};
}

bool InterruptedCopy::isOwnRecord(const CopyManifestState* record, const QString& label, const QString& identity) {
    return record &&
           record->sourceName().normalized(QString::NormalizationForm_C) ==
               label.normalized(QString::NormalizationForm_C) &&
           record->cardIdentity() == identity;
}

bool InterruptedCopy::namesMorePartFilesThanFiles(const CopyManifestState& record, qint64 cardFiles) {
    return record.partialFiles().size() > cardFiles;
}

bool InterruptedCopy::leftSomething(const CopyManifestState& record) {
    if (record.completedCount() > 0) return true;
    const QList<std::pair<QString, qint64>> parts = record.partialFiles();
    return std::any_of(parts.cbegin(), parts.cend(), [](const auto& part) { return part.second > 0; });
}

bool InterruptedCopy::sameNaming(const QString& recorded, const QString& named) {
    if (recorded == named) return true;
    static const QRegularExpression numbered(QStringLiteral("^.* \\((\\d+)\\)$"));
    const QRegularExpressionMatch match = numbered.match(recorded);
    if (!match.hasMatch()) return false;
    const QString tail = QStringLiteral(" (%1)").arg(match.captured(1));
    return match.captured(1).toInt() >= 2 && NameLimit::fit(named, tail, NameLimit::kDefault) == recorded;
}

InterruptedCopy::RemovedParts InterruptedCopy::removeUnfinishedParts(const QString& folder,
                                                                     const QList<FileEntry>& files, bool flat) {
    RemovedParts removed;
    const QString root = QDir::cleanPath(folder);
    if (root.isEmpty() || files.isEmpty()) return removed;
    QHash<QString, QList<qsizetype>> byName;
    for (qsizetype i = 0; i < files.size(); ++i) byName[lastComponent(files[i].relativePath)] << i;

    // Whether `target` (the part file's target) is where the earlier copy put `entry`.
    auto isTargetOf = [&](const QString& target, const FileEntry& entry) {
        if (!PathSafety::isUnderRoot(root, target)) return false;
        return flat ? lastComponent(target) == lastComponent(entry.relativePath)
                    : target.endsWith(QLatin1Char('/') + entry.relativePath);
    };
    // The card file whose part file `part` is, if any.
    auto ownerOf = [&](const QString& part) -> const FileEntry* {
        const QString name = lastComponent(part);
        const QString folderOfPart = part.left(part.size() - name.size());
        const QString suffix = FileTransfer::kPartSuffix;
        if (name.endsWith(suffix)) {
            const QString target = folderOfPart + name.chopped(suffix.size());
            for (qsizetype i : byName.value(lastComponent(target)))
                if (isTargetOf(target, files[i])) return &files[i];
        }
        if (QFile::encodeName(name).size() < kCutNameBytes) return nullptr;
        for (const FileEntry& entry : files) {
            const QString target = folderOfPart + lastComponent(entry.relativePath);
            if (FileTransfer::partPathFor(target) == part && isTargetOf(target, entry)) return &entry;
        }
        return nullptr;
    };

    // Links are neither followed nor removed: the walk stays inside the folder.
    // Every entry comes out of the walk to be counted (a filter of the walk's
    // own would pass over names without end): a destination whose listing
    // never ends stops the walk at a bound, its further part files left.
    QDirIterator walk(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks,
                      QDirIterator::Subdirectories);
    QStringList parts;
    for (qint64 seen = 0; seen < kMostEntriesWalked && walk.hasNext(); ++seen) {
        const QString path = walk.next();
        if (path.endsWith(FileTransfer::kPartSuffix) && walk.fileInfo().isFile()) parts << QDir::cleanPath(path);
    }
    for (const QString& part : std::as_const(parts)) {
        const FileEntry* owner = ownerOf(part);
        if (!owner) continue;
        // Removed beneath the bound root: a link on the way removes nothing.
        struct stat info {};
        if (BeneathRoot::statPath(part, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > owner->size) continue;
        if (BeneathRoot::unlinkPath(part) != 0) continue;
        ++removed.files;
        removed.bytes += qint64(info.st_size);
    }
    return removed;
}
