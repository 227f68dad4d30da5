#include "engine/InterruptedCopy.h"
#include "platform/FencedCalls.h"

#include "engine/CardIdentity.h"
#include "engine/FileTransfer.h"
#include "model/CopyManifestState.h"
#include "platform/BeneathRoot.h"
#include "platform/NameLimit.h"
#include "platform/PathSafety.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A part file's name cut to the name limit no longer shows its target's
// name; only such a long name is matched against every card file.
constexpr qsizetype kCutNameBytes = 200;
// Folders below the earlier copy's card folder that are walked: deeper than
// any card's own.
constexpr int kMostDepth = 256;
// Entries read between two looks at the drive, which may take a call to reach.
constexpr qint64 kEntriesBetweenLooks = 256;

QString lastComponent(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

// The part files below a folder, found by reading its listings by hand: every
// entry they give is counted against one bound and Cancel is looked at for
// each, "." and ".." and names given again among them (a walker that passes
// over those by itself would go on without end on a server that gives them
// forever). Links are neither followed nor taken.
class PartFileWalk {
public:
    explicit PartFileWalk(const InterruptedCopy::WalkStops& stops) : m_stops(stops) {}

    QStringList partsBelow(const QString& root) {
        const int fd = BeneathRoot::openPath(root, O_RDONLY | O_DIRECTORY);
        if (fd >= 0) walk(fd, root, 0);
        return m_parts;
    }
private:
    bool mustStop() {
        if (m_stopped) return true;
        const bool driveLook = m_read % kEntriesBetweenLooks == 0;
        m_stopped = (m_stops.cancel && m_stops.cancel->load()) || m_read >= InterruptedCopy::kMostEntriesWalked ||
                    (driveLook && m_stops.driveThere && !m_stops.driveThere());
        return m_stopped;
    }

    void walk(int folderFd, const QString& folder, int depth) {
        DIR* dir = ::fdopendir(folderFd);
        if (!dir) {
            ::close(folderFd);
            return;
        }
        while (!mustStop()) {
            const struct dirent* entry = ::readdir(dir);
            if (!entry) break;
            ++m_read;
            const char* raw = entry->d_name;
            if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0) continue;
            const QString name = QFile::decodeName(raw);
            const bool partName = name.endsWith(FileTransfer::kPartSuffix);
            // The listing's own type spares a look at most whole files.
            if ((entry->d_type == DT_REG && !partName) || entry->d_type == DT_LNK) continue;
            struct stat info {};
            if (::fstatat(::dirfd(dir), raw, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
            const QString path = folder + QLatin1Char('/') + name;
            if (S_ISREG(info.st_mode) && partName) {
                m_parts << path;
            } else if (S_ISDIR(info.st_mode) && depth < kMostDepth) {
                const int child = Fenced::openat(::dirfd(dir), raw, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child >= 0) walk(child, path, depth + 1);
            }
        }
        ::closedir(dir);
    }

    const InterruptedCopy::WalkStops& m_stops;
    qint64 m_read = 0;
    bool m_stopped = false;
    QStringList m_parts;
};

}  // namespace

std::optional<InterruptedCopy> InterruptedCopy::find(const CopyRequest& request, const QList<FileEntry>& files,
                                                     const QString& namedFolder) {
    // A copy into the root itself has no folder of its own to choose.
    if (request.keepParentDir || request.destination.isEmpty()) return std::nullopt;
    const QString root = QDir::cleanPath(request.destination);
    const QString label = request.source.name;
    const std::shared_ptr<CopyManifestState> record =
        CopyManifestState::load(QDir(root).filePath(CardIdentity::recordName(label, request.source.url)),
                                recordLimits(files, WalkStops{}));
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

CopyManifestState::ReadLimits InterruptedCopy::recordLimits(const QList<FileEntry>& files, const WalkStops& stops) {
    qint64 pathBytes = 0;
    for (const FileEntry& file : files) pathBytes += CopyManifest::escapedSize(file.relativePath);
    return {CopyManifest::mostEncodedSize(files.size(), pathBytes), stops.cancel, stops.driveThere};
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
                                                                     const QList<FileEntry>& files, bool flat,
                                                                     const WalkStops& stops) {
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
    // The card files by the cut part-file names the copy gives them in a
    // folder, worked out once for each name limit a folder there has: a
    // destination may hold a great many long names, and each must not cost
    // a look at every card file (nor a call to the drive for each).
    QHash<QString, int> limitOfFolder;
    QHash<int, QHash<QString, QList<qsizetype>>> ownersByLimit;
    auto cutPartOwners = [&](const QString& folderOfPart) -> const QHash<QString, QList<qsizetype>>& {
        auto limit = limitOfFolder.constFind(folderOfPart);
        if (limit == limitOfFolder.cend()) limit = limitOfFolder.insert(folderOfPart, NameLimit::of(folderOfPart));
        auto owners = ownersByLimit.find(*limit);
        if (owners == ownersByLimit.end()) {
            owners = ownersByLimit.insert(*limit, {});
            // Only names of kCutNameBytes and more are looked up here, and
            // those are cut the same in every folder of this limit.
            for (qsizetype i = 0; i < files.size(); ++i)
                (*owners)[NameLimit::fit(lastComponent(files[i].relativePath), FileTransfer::kPartSuffix, *limit)]
                    << i;
        }
        return *owners;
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
        for (qsizetype i : cutPartOwners(folderOfPart).value(name)) {
            const QString target = folderOfPart + lastComponent(files[i].relativePath);
            if (FileTransfer::partPathFor(target) == part && isTargetOf(target, files[i])) return &files[i];
        }
        return nullptr;
    };

    PartFileWalk walk(stops);
    const QStringList parts = walk.partsBelow(root);
    for (const QString& part : parts) {
        if (stops.cancel && stops.cancel->load()) break;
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
