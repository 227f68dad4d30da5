#include "engine/SourceScan.h"

#include "model/MediaCategory.h"
#include "platform/Console.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString FileEntry::fileName() const {
    const qsizetype slash = sourceURL.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? sourceURL : sourceURL.mid(slash + 1);
}

QString FileEntry::extension() const {
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    const QString last = relativePath.mid(slash + 1);
    const qsizetype dot = last.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : last.mid(dot + 1);
}

namespace SourceScan {
namespace {

QString extensionOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString baseNameOf(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString reason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

struct Walker {
    bool mediaOnly;
    bool todayOnly;
    const std::atomic<bool>* cancel;
    QDate today;
    const ListingFault& fault;
    QList<FileEntry> files;
    EngineStatus error;
    QStringList unreadable;

    bool cancelled() const { return cancel && cancel->load(); }
    void noteUnreadable(const QString& path, int code) {
        unreadable << path + QStringLiteral(" (") + reason(code) + QLatin1Char(')');
        Console::line(QStringLiteral("⚠️ [Copy] Cannot read folder on the card: ") + unreadable.last());
    }
    int injected(const QString& path, int entriesRead) const { return fault ? fault(path, entriesRead) : 0; }

    // Returns false when the walk must stop (error or cancel).
    bool walk(int dirFd, const QString& dirPath, const QString& relativeDir) {
        DIR* dir = ::fdopendir(dirFd);
        if (!dir) {
            noteUnreadable(dirPath, errno);
            ::close(dirFd);
            return true;  // the rest of the card is still copied; the job cannot complete
        }
        bool keepGoing = true;
        int entriesRead = 0;
        while (keepGoing) {
            errno = 0;
            const int fault = injected(dirPath, entriesRead);
            struct dirent* item = fault ? nullptr : ::readdir(dir);
            if (fault) errno = fault;
            if (!item) {
                // End of the listing, or a listing that broke off: only errno tells.
                if (errno != 0) noteUnreadable(dirPath, errno);
                break;
            }
            const QString name = QFile::decodeName(item->d_name);
            if (name.startsWith(QLatin1Char('.'))) continue;  // hidden, and "." / ".."
            ++entriesRead;
            if (cancelled()) {
                keepGoing = false;
                break;
            }
            const QString path = dirPath.endsWith(QLatin1Char('/')) ? dirPath + name : dirPath + QLatin1Char('/') + name;
            const QString relative = relativeDir.isEmpty() ? name : relativeDir + QLatin1Char('/') + name;
            struct stat info {};
            if (::fstatat(::dirfd(dir), item->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
                error = EngineError::posix(errno, QStringLiteral("Cannot read attributes of"), path);
                keepGoing = false;
                break;
            }
            if (S_ISLNK(info.st_mode)) {
                Console::line(QStringLiteral("⚠️ [Copy] Skipping symbolic link: ") + path);
                continue;
            }
            if (S_ISDIR(info.st_mode)) {
                const int fault = injected(path, -1);
                const int child = fault ? -1 : ::openat(::dirfd(dir), item->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
                if (child < 0) {
                    noteUnreadable(path, fault ? fault : errno);
                    continue;
                }
                if (!walk(child, path, relative)) keepGoing = false;
                continue;
            }
            if (!S_ISREG(info.st_mode)) {
                Console::line(QStringLiteral("⚠️ [Copy] Skipping special file: ") + path);
                continue;
            }
            if (mediaOnly && !MediaCategory::isMediaExtension(extensionOf(name).toLower())) continue;
            // In UTC: the copy compares and records these times for every
            // file, and a local time would consult the time zone each time.
            const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
                qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
            if (todayOnly && modified.toLocalTime().date() != today) continue;
            files.append(FileEntry{relative, qint64(info.st_size), path, modified, 0});
        }
        ::closedir(dir);
        return keepGoing;
    }
};

}  // namespace

Result scan(const QString& root, bool mediaOnly, bool todayOnly, const std::atomic<bool>* cancel, const QDate& today,
            const ListingFault& fault) {
    Result result;
    // A card that is gone (pulled, unmounted) or cannot be opened is no empty
    // card: nothing of it would be copied.
    const int injectedFault = fault ? fault(root, -1) : 0;
    const int fd = injectedFault ? -1 : ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        result.error = EngineError::posix(injectedFault ? injectedFault : errno, QStringLiteral("Cannot open the card"),
                                          root);
        return result;
    }
    Walker walker{mediaOnly, todayOnly, cancel, today, fault, {}, std::nullopt, {}};
    result.complete = walker.walk(fd, root, QString());
    result.unreadable = walker.unreadable;
    if (walker.error) {
        result.error = walker.error;
        return result;
    }
    result.files = mediaOnly ? filterPreviewJPGs(walker.files) : walker.files;
    return result;
}

QList<FileEntry> filterPreviewJPGs(const QList<FileEntry>& entries) {
    QHash<QString, QList<qsizetype>> byFolder;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString& url = entries[i].sourceURL;
        byFolder[url.left(std::max<qsizetype>(url.lastIndexOf(QLatin1Char('/')), 0))].append(i);
    }
    QSet<qsizetype> dropped;
    for (auto it = byFolder.cbegin(); it != byFolder.cend(); ++it) {
        QSet<QString> rawBaseNames;
        for (qsizetype i : it.value()) {
            const QString name = entries[i].fileName();
            if (MediaCategory::rawExtensions().contains(extensionOf(name).toLower())) rawBaseNames.insert(baseNameOf(name));
        }
        if (rawBaseNames.isEmpty()) continue;
        for (qsizetype i : it.value()) {
            const QString name = entries[i].fileName();
            if (!MediaCategory::previewCandidateExtensions().contains(extensionOf(name).toLower())) continue;
            if (MediaCategory::isPreviewJPG(name, rawBaseNames, entries[i].size)) dropped.insert(i);
        }
    }
    if (dropped.isEmpty()) return entries;
    QList<FileEntry> kept;
    kept.reserve(entries.size() - dropped.size());
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (!dropped.contains(i)) kept.append(entries[i]);
    return kept;
}

}  // namespace SourceScan
