#include "engine/SourceScan.h"

#include "engine/CardMarker.h"
#include "model/MediaCategory.h"
#include "platform/Console.h"
#include "platform/MountInstance.h"
#include "platform/NativeName.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringBuilder>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString FileEntry::fileName() const {
    const qsizetype slash = relativePath.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? relativePath : relativePath.mid(slash + 1);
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

// The marker's name: the walk passes over it only where it is the app's own
// marker (a regular file in the card's root); a folder or a file of that name
// anywhere else is someone's data and is copied like any other entry.
bool isMarkerName(const QByteArray& rawName) {
    static const QByteArray marker = QFile::encodeName(CardMarker::fileName());
    return rawName == marker;
}

// The name under which a file (or folder) whose name is not UTF-8 is listed,
// shown and copied: its bytes written out (NativeName::shownForm), numbered
// (" 1", " 2" … before the extension) where a name of the card's folder or
// one given before already reads so. Every path of the list stays the name
// of one file of the card, so no file is ever copied in another's place.
QString shownNameOf(int dirFd, const QByteArray& rawName, const QString& path, QSet<QString>& issued) {
    const QString wanted = NativeName::shownForm(rawName);
    const qsizetype dot = wanted.lastIndexOf(QLatin1Char('.'));
    const QString stem = dot <= 0 ? wanted : wanted.left(dot);
    const QString extension = dot <= 0 ? QString() : wanted.mid(dot);
    QString shown = wanted;
    for (int n = 1;; ++n) {
        struct stat info {};
        const bool onCard = ::fstatat(dirFd, QFile::encodeName(shown).constData(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        if (!onCard && !issued.contains(shown)) break;
        shown = stem + QLatin1Char(' ') + QString::number(n) + extension;
    }
    issued.insert(shown);
    Console::line(QStringLiteral("⚠️ [Copy] A name on the card is not UTF-8: ") + NativeName::shownForm(
                      NativeName::encode(path)) + QStringLiteral(" is listed and copied as ") + shown);
    return shown;
}

struct Walker {
    bool mediaOnly;
    bool todayOnly;
    const std::atomic<bool>* cancel;
    QDate today;
    const ListingFault& fault;
    QList<FileEntry> files;
    EngineStatus error;
    QStringList unreadable;
    // The card's device and the mounting it is reached through: each file on
    // it is kept with its identity on that mounting.
    dev_t cardDevice = 0;
    quint64 cardMounting = 0;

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
        // The names given in this folder to names that are not UTF-8.
        QSet<QString> issuedNames;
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
            const QByteArray rawName(item->d_name);
            const bool markerNamed = isMarkerName(rawName);
            if (rawName.startsWith('.') && !markerNamed) continue;  // hidden, and "." / ".."
            ++entriesRead;
            if (cancelled()) {
                keepGoing = false;
                break;
            }
            // A name that is not UTF-8 keeps its bytes for opening the file,
            // and is shown and copied under a name of its own (see shownNameOf).
            const bool utf8 = NativeName::isUtf8(rawName);
            const QString name = utf8 ? QFile::decodeName(rawName) : NativeName::decode(rawName);
            // Both paths are kept for every file of the card until its copy
            // ends: built at their length, without the room an append leaves.
            const QString path = dirPath.endsWith(QLatin1Char('/')) ? QString(dirPath % name)
                                                                    : QString(dirPath % QLatin1Char('/') % name);
            const QString shown = utf8 ? name : shownNameOf(::dirfd(dir), rawName, path, issuedNames);
            const QString relative = relativeDir.isEmpty() ? shown : QString(relativeDir % QLatin1Char('/') % shown);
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
            if (markerNamed && relativeDir.isEmpty()) continue;  // the marker of an earlier copy
            if (mediaOnly && !MediaCategory::isMediaExtension(extensionOf(shown).toLower())) continue;
            // In UTC: the copy compares and records these times for every
            // file, and a local time would consult the time zone each time.
            const QDateTime modified = QDateTime::fromMSecsSinceEpoch(
                qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1'000'000, Qt::UTC);
            if (todayOnly && modified.toLocalTime().date() != today) continue;
            std::optional<CardFileIdentity> identity;
            if (cardMounting != 0 && info.st_dev == cardDevice) identity = CardFileIdentity::of(info, cardMounting);
            files.append(FileEntry{relative, qint64(info.st_size), path, modified, 0, identity});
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
    struct stat cardRoot {};
    if (::fstat(fd, &cardRoot) == 0) {
        walker.cardDevice = cardRoot.st_dev;
        walker.cardMounting = MountInstance::idOf(fd);
    }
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
