/*
 * Surveys a card without changing it and reports which folders directly hold media and which look
 * empty. walkCard opens the root and lets a Walker descend through folder descriptors, gathering
 * media files by folder and noting each subfolder it met; two passes then turn those notes into
 * results, media folders first because the empty-folder pass consults them. listFolderMedia reads
 * a single folder afresh, under similar rules. The remaining functions split file names, total up
 * a group of files and define the orders used for sorting.
 */
#include "engine/CleanupScan.h"

#include "engine/CleanupFs.h"
#include "model/MediaCategory.h"

#include <QChar>
#include <QFile>
#include <QHash>
#include <QMap>

#include <algorithm>

#include <sys/stat.h>

namespace CleanupScan {

bool isMediaExtension(const QString& lowerExtension) { return MediaCategory::isMediaExtension(lowerExtension); }

namespace {

constexpr int kMaxDepth = 128;

// Works on whole code points, so digits outside the basic plane are recognised too, and any
// script's decimal digits count, not only 0 to 9.
bool nameHasDecimalDigit(const QString& name) {
    const QList<uint> points = name.toUcs4();
    return std::any_of(points.begin(), points.end(),
                       [](uint point) { return QChar::category(char32_t(point)) == QChar::Number_DecimalDigit; });
}

// Joins the raw name bytes, so two names that decode to the same text still get separate keys. A
// name cannot contain "/", which keeps keys unambiguous: "DCIM" and "100" give "/DCIM/100", and
// the root gives an empty key.
QByteArray keyOf(const QList<QByteArray>& components) {
    QByteArray key;
    for (const QByteArray& component : components) {
        key += '/';
        key += component;
    }
    return key;
}

QString relativeOf(const QList<QByteArray>& components) {
    QStringList parts;
    parts.reserve(components.size());
    for (const QByteArray& component : components) parts.append(QFile::decodeName(component));
    return parts.join(QLatin1Char('/'));
}

// The defaults describe a folder that could not be opened: `listed` stays false, which later keeps
// it out of the empty folders, since nothing is known about its content.
struct SeenFolder {
    QList<QByteArray> components;
    bool listed = false;
    int visibleEntries = 0;
};

// `entries` and `files` grow in step, one of each per media file: the first feeds the statistics,
// the second goes into the result.
struct MediaGroup {
    QList<QByteArray> components;
    QList<RawFileEntry> entries;
    QList<ScannedFile> files;
};

// The state of one walk, shared by all recursion levels. QHash keeps no order, so each hash has a
// list of keys beside it that preserves the order of discovery; a key is added to both together.
struct Walker {
    QString rootPath;
    dev_t device = 0;
    const std::atomic<bool>* cancel = nullptr;
    QList<QByteArray> seenOrder;
    QHash<QByteArray, SeenFolder> seen;
    QList<QByteArray> groupOrder;
    QHash<QByteArray, MediaGroup> groups;

    bool cancelled() const { return cancel && cancel->load(); }

    // Lists one folder, records what it holds and descends into its visible sub-folders.
    // Returns whether the listing worked.
    bool walk(int dirFd, const QList<QByteArray>& components, int depth) {
        const auto entries = CleanupFs::listDir(dirFd);
        if (!entries) return false;
        const QString dirPath = CleanupFs::joinPath(rootPath, components);
        int visible = 0;
        for (const CleanupFs::DirEntry& entry : *entries) {
            // A raised flag makes each level leave its loop in turn. The walk still returns true
            // with what it has gathered, because the return value tells only whether the listing
            // worked.
            if (cancelled()) break;
            if (entry.isHidden()) continue;
            // Counted before any test of type, so a link, a foreign mount or a non-media file
            // keeps its folder from passing as empty. Hidden entries do not count: a folder
            // holding only dot files has zero visible entries.
            ++visible;
            if (entry.isDirectory()) {
                // A file system mounted inside the card is not the card.
                if (entry.info.st_dev != device || depth >= kMaxDepth) continue;
                // Only folders on the card's own device and within the depth limit get here. The
                // root is depth 0, so a folder at depth 128 still has its files read, but its
                // subfolders are neither entered nor recorded.
                QList<QByteArray> childComponents = components;
                childComponents.append(entry.name);
                const QByteArray key = keyOf(childComponents);
                SeenFolder folder;
                folder.components = childComponents;
                CleanupFs::UniqueFd child = CleanupFs::openChildDir(dirFd, entry.name, device);
                if (child.isValid()) {
                    // The child's own listing result fills `listed` and `visibleEntries`.
                    seenOrder.append(key);
                    // The record must exist before the descent, as walkInto fills it in
                    // afterwards; this also puts a parent ahead of its children in seenOrder.
                    seen.insert(key, folder);
                    walkInto(child.get(), childComponents, key, depth + 1);
                } else {
                    seenOrder.append(key);
                    seen.insert(key, folder);
                }
                continue;
            }
            // Links are neither followed nor counted: deleting one would not free
            // the card, and what it points to is not the user's card content.
            if (entry.infoKnown && !S_ISREG(entry.info.st_mode)) continue;
            const QString name = QFile::decodeName(entry.name);
            const QString ext = lowerExtension(name);
            if (!isMediaExtension(ext)) continue;
            // An entry whose status could not be read is kept on the strength of its extension,
            // with size and time 0.
            const qint64 size = entry.infoKnown ? qint64(entry.info.st_size) : 0;
            const QByteArray key = keyOf(components);
            auto group = groups.find(key);
            // A group is created at the first media file found, so groupOrder names only folders
            // that hold media directly, each of them once.
            if (group == groups.end()) {
                groupOrder.append(key);
                group = groups.insert(key, MediaGroup{components, {}, {}});
            }
            group->entries.append(RawFileEntry{dirPath, ext, size, baseName(name)});
            group->files.append(ScannedFile{entry.name, size, entry.infoKnown ? modifiedMsOf(entry.info) : 0});
        }
        // Set after the loop, since every nested walk overwrites the field with its own count. A
        // caller must read it straight after walk returns.
        lastVisible = visible;
        return true;
    }

    int lastVisible = 0;

    void walkInto(int dirFd, const QList<QByteArray>& components, const QByteArray& key, int depth) {
        const bool listed = walk(dirFd, components, depth);
        // Looked up only after the walk: nested calls insert into `seen`, which can rehash it and
        // would invalidate a reference taken earlier.
        SeenFolder& folder = seen[key];
        folder.listed = listed;
        folder.visibleEntries = listed ? lastVisible : 0;
    }
};

}  // namespace

// Whole milliseconds, with the rest cut off: 1 s and 2,500,000 ns give 1002.
qint64 modifiedMsOf(const struct stat& info) {
    return qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000;
}

QString lowerExtension(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot in first place marks a hidden name and a final dot has nothing after it, so ".mov" and
    // "clip." both give an empty string, while "CLIP.MOV" gives "mov".
    if (dot <= 0 || dot == fileName.size() - 1) return {};
    return fileName.mid(dot + 1).toLower();
}

// Cuts at the last dot only: "a.b.jpg" gives "a.b", and ".mov" comes back whole.
QString baseName(const QString& fileName) {
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0) return fileName;
    return fileName.left(dot);
}

// Takes two passes because a preview may be listed before its raw file, so all raw base names must
// be known first. The names are matched with case, whereas the walk has already lowered the
// extensions.
FolderScanStats statsFor(const QList<RawFileEntry>& group) {
    QSet<QString> rawBaseNames;
    for (const RawFileEntry& entry : group) {
        if (MediaCategory::rawExtensions().contains(entry.ext)) rawBaseNames.insert(entry.baseName);
    }
    FolderScanStats stats;
    for (const RawFileEntry& entry : group) {
        // A preview needs a candidate extension, a raw file of the same base name in this group,
        // and a size strictly below the limit. It is still counted in the totals below, so
        // previewSize is a part of totalSize and not an addition to it.
        if (MediaCategory::previewCandidateExtensions().contains(entry.ext) && rawBaseNames.contains(entry.baseName) &&
            entry.size < MediaCategory::kPreviewSizeLimit) {
            stats.previewCount += 1;
            stats.previewSize += entry.size;
        }
        // Each file counts once, under the kind the copy files it as.
        switch (MediaCategory::category(entry.ext)) {
        case MediaCategory::image: stats.images += 1; break;
        case MediaCategory::video: stats.videos += 1; break;
        case MediaCategory::audio: stats.audios += 1; break;
        case MediaCategory::other: break;
        }
        stats.totalSize += entry.size;
    }
    return stats;
}

CardWalkResult walkCard(const QString& rootPath, const std::atomic<bool>* cancel) {
    CardWalkResult result;
    CleanupFs::UniqueFd root = CleanupFs::openRootDir(rootPath);
    if (!root.isValid()) return result;
    struct stat rootInfo {};
    if (::fstat(root.get(), &rootInfo) != 0) return result;

    Walker walker;
    walker.rootPath = rootPath;
    walker.device = rootInfo.st_dev;
    walker.cancel = cancel;
    // The root goes through walk directly and gets no SeenFolder, so it can be a media folder but
    // never an empty one.
    result.rootReadable = walker.walk(root.get(), {}, 0);

    // Every media folder and all its ancestors below the root hold media.
    QSet<QByteArray> holdingMedia;
    for (const QByteArray& key : walker.groupOrder) {
        const MediaGroup& group = walker.groups.value(key);
        QList<QByteArray> prefix;
        // Adds a key per level: "DCIM" and "100" insert "/DCIM" and "/DCIM/100". Media lying in
        // the root add nothing, as there are no components.
        for (const QByteArray& component : group.components) {
            prefix.append(component);
            holdingMedia.insert(keyOf(prefix));
        }
        ScannedFolder folder;
        folder.components = group.components;
        folder.path = CleanupFs::joinPath(rootPath, group.components);
        folder.relativePath = relativeOf(group.components);
        folder.stats = statsFor(group.entries);
        folder.files = group.files;
        sortByName(folder.files);
        result.mediaFolders.append(std::move(folder));
    }

    for (const QByteArray& key : walker.seenOrder) {
        const SeenFolder& folder = walker.seen.value(key);
        if (holdingMedia.contains(key)) continue;
        // A folder that contains only an empty subfolder has one visible entry and is not reported
        // itself.
        if (!folder.listed || folder.visibleEntries != 0) continue;
        // Only names with a digit qualify, so an empty "100" is reported and an empty "MISC" is
        // left alone. Recorded folders lie below the root, so there is a last component.
        if (!nameHasDecimalDigit(QFile::decodeName(folder.components.last()))) continue;
        result.emptyFolders.append(ScannedEmptyFolder{folder.components, CleanupFs::joinPath(rootPath, folder.components),
                                                      relativeOf(folder.components)});
    }
    std::sort(result.emptyFolders.begin(), result.emptyFolders.end(),
              [](const ScannedEmptyFolder& a, const ScannedEmptyFolder& b) {
                  return compareCodePoints(a.path, b.path) < 0;
              });
    return result;
}

// An empty optional means the folder could not be opened or read, whereas an empty listing means
// it holds no media. Unlike the walk, this skips entries of unknown status, so each size and time
// here was really read. The caller keeps rootFd.
std::optional<FolderListing> listFolderMedia(int rootFd, const QList<QByteArray>& components, dev_t device) {
    CleanupFs::UniqueFd dir = CleanupFs::openRelativeDir(rootFd, components, device);
    if (!dir.isValid()) return std::nullopt;
    const auto entries = CleanupFs::listDir(dir.get());
    if (!entries) return std::nullopt;
    FolderListing listing;
    for (const CleanupFs::DirEntry& entry : *entries) {
        if (entry.isHidden() || !entry.isRegularFile()) continue;
        if (!isMediaExtension(lowerExtension(QFile::decodeName(entry.name)))) continue;
        listing.files.append(ScannedFile{entry.name, qint64(entry.info.st_size), modifiedMsOf(entry.info)});
        listing.totalSize += entry.info.st_size;
    }
    sortByName(listing.files);
    return listing;
}

// Orders by raw bytes, so "10" comes before "9"; naturalCompare is the one that orders numbers by
// value.
void sortByName(QList<ScannedFile>& files) {
    std::sort(files.begin(), files.end(), [](const ScannedFile& a, const ScannedFile& b) { return a.name < b.name; });
}

// Compares code points, which differs from QString's UTF-16 order: U+FF5E sorts before U+1F600
// here, though the surrogates of the latter are smaller units. A string that is a prefix of the
// other comes first.
int compareCodePoints(const QString& a, const QString& b) {
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    const auto [l, r] = std::mismatch(left.begin(), left.end(), right.begin(), right.end());
    if (l == left.end() && r == right.end()) return 0;
    if (l == left.end()) return -1;
    if (r == right.end()) return 1;
    return *l < *r ? -1 : 1;
}

// Walks both strings together, comparing digit runs as numbers and other characters without regard
// to case: "clip9" comes before "clip10" because one digit is fewer than two.
int naturalCompare(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            qsizetype iEnd = i;
            qsizetype jEnd = j;
            while (iEnd < a.size() && a.at(iEnd).isDigit()) ++iEnd;
            while (jEnd < b.size() && b.at(jEnd).isDigit()) ++jEnd;
            // Compare the runs by value: strip leading zeros, then length, then digits.
            qsizetype iz = i;
            qsizetype jz = j;
            while (iz < iEnd - 1 && a.at(iz).digitValue() == 0) ++iz;
            while (jz < jEnd - 1 && b.at(jz).digitValue() == 0) ++jz;
            const qsizetype iLen = iEnd - iz;
            const qsizetype jLen = jEnd - jz;
            // With leading zeros gone, the longer run is the larger number. Nothing is converted
            // to an integer, so a run of any length cannot overflow. The stripping stops at the
            // last digit, so "000" still compares as "0".
            if (iLen != jLen) return iLen < jLen ? -1 : 1;
            for (qsizetype k = 0; k < iLen; ++k) {
                const int dl = a.at(iz + k).digitValue();
                const int dr = b.at(jz + k).digitValue();
                if (dl != dr) return dl < dr ? -1 : 1;
            }
            i = iEnd;
            j = jEnd;
            continue;
        }
        const int c = QString::compare(a.mid(i, 1), b.mid(j, 1), Qt::CaseInsensitive);
        if (c != 0) return c < 0 ? -1 : 1;
        ++i;
        ++j;
    }
    // One string ran out with everything before it equal, so the shorter goes first: "clip" before
    // "clip1".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    // Equal apart from case or leading zeros: fall back to a stable exact order.
    const int exact = QString::compare(a, b, Qt::CaseSensitive);
    // Gives 0 only for identical strings. "clip007" and "clip7" tie by value, and the exact
    // comparison puts "clip007" first.
    return exact < 0 ? -1 : (exact > 0 ? 1 : 0);
}

}  // namespace CleanupScan
