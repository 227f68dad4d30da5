#pragma once

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <atomic>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

// The card walk of the cleanup: which folders directly hold media files (with
// their counts, bytes and RAW-beside-JPEG previews) and which numbered folders
// are empty. Pure file-system reading, run off the GUI thread.
namespace CleanupScan {

// A file is media to the cleanup exactly when it is media to the copy: the
// kinds come from the one classifier both share, so a card whose clips the
// copy verified is never a card the cleanup sees nothing on.
bool isMediaExtension(const QString& lowerExtension);

// The extension after the last dot, lower-cased; empty when the name has none.
QString lowerExtension(const QString& fileName);
// The name without its last extension, case kept ("clip.mp4.mov" → "clip.mp4").
QString baseName(const QString& fileName);

// The counters of one media folder.
struct FolderScanStats {
    int images = 0;
    int videos = 0;
    qint64 totalSize = 0;
    int previewCount = 0;
    qint64 previewSize = 0;
    int audios = 0;

    int mediaFiles() const { return images + videos + audios; }

    bool operator==(const FolderScanStats&) const = default;
};

// One collected media file during a walk.
struct RawFileEntry {
    QString parentDir;  // absolute path of the folder that holds it
    QString ext;        // lower-cased extension
    qint64 size = 0;
    QString baseName;
};

// The modification time of a file's status in whole milliseconds.
qint64 modifiedMsOf(const struct stat& info);

// A media file as the scan saw it: the exact name bytes, so that the deletion
// later takes this very file and nothing that only decodes to the same text.
struct ScannedFile {
    QByteArray name;
    qint64 size = 0;
    // Milliseconds since the epoch, cut the way the copy engine cuts the
    // card's times, so a file can be matched with the copy that covered it.
    qint64 modifiedMs = 0;

    bool operator==(const ScannedFile&) const = default;
};

// A folder's files in the order of their name bytes. The scan and the
// listings after a deletion give them so, on their worker threads: the pane
// compares what a folder holds with what the user chose many times over, and
// a card of 200,000 files sorted on the window's thread held it too long.
void sortByName(QList<ScannedFile>& files);

struct ScannedFolder {
    QList<QByteArray> components;  // path below the card root, one entry per level
    QString path;                  // absolute
    QString relativePath;          // components joined by "/"
    FolderScanStats stats;
    QList<ScannedFile> files;      // the media files directly inside, in listing order
};

struct ScannedEmptyFolder {
    QList<QByteArray> components;
    QString path;
    QString relativePath;
};

struct CardWalkResult {
    // Every folder holding media, unsorted; the card root among them (with no
    // components) when media lie in it, as some cameras record there.
    QList<ScannedFolder> mediaFolders;
    QList<ScannedEmptyFolder> emptyFolders;  // sorted by full path
    bool rootReadable = false;
};

// The stats of one folder's media files (preview pairing included).
FolderScanStats statsFor(const QList<RawFileEntry>& group);

// Walks the card below `rootPath`: hidden entries (and all inside them) skipped,
// links neither followed nor counted, nothing on another file system entered.
// Stops early (with what it has) when `cancel` becomes true.
CardWalkResult walkCard(const QString& rootPath, const std::atomic<bool>* cancel = nullptr);

// The direct media files of one folder, listed afresh (hidden entries, links and
// folders left out). Empty optional when the folder cannot be opened or read.
struct FolderListing {
    QList<ScannedFile> files;
    qint64 totalSize = 0;
};
std::optional<FolderListing> listFolderMedia(int rootFd, const QList<QByteArray>& components, dev_t device);

// Compares by Unicode code point (not UTF-16 unit), as the folder order needs.
int compareCodePoints(const QString& a, const QString& b);

// The file manager's ordering of names: runs of digits by value, case ignored.
int naturalCompare(const QString& a, const QString& b);

}  // namespace CleanupScan
