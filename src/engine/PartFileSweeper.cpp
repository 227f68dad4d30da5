#include "engine/PartFileSweeper.h"

#include "engine/EngineLog.h"
#include "engine/WritingRoots.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/PathSafety.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PartFileSweeper {
namespace {

constexpr int kMaxDepth = 256;
// The most entries of one folder looked at: a destination decides what its
// listing gives, and one that never ends must not keep the sweep going.
constexpr qint64 kMostEntriesPerFolder = qint64(1) << 18;

bool isPartFileName(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1) == QLatin1String("Dazovoda");
}

bool isPartFileName(const char* rawName) {
    const char* dot = std::strrchr(rawName, '.');
    return dot && dot != rawName && std::strcmp(dot + 1, "Dazovoda") == 0;
}

struct Sweep {
    qint64 nowSeconds = 0;
    WritingRoots* inUse = nullptr;
    const std::atomic<bool>* stop = nullptr;
    Totals totals;

    bool stopped() const { return stop && stop->load(); }
    bool inUseAt(const QString& path) const { return inUse && inUse->covers(path); }
};

// When the part file was last written to. The copy gives a part file the card
// file's modification time just before its flush and rename, so that time can
// be years old on a file written a moment ago; the change time moves with
// every write and with that very change of times.
qint64 lastWrittenSeconds(const struct stat& info) {
    return std::max(qint64(info.st_mtim.tv_sec), qint64(info.st_ctim.tv_sec));
}

void sweepFolder(int folderFd, const QString& folderPath, int depth, Sweep& sweep) {
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    qint64 entries = 0;
    while (dirent* entry = ::readdir(listing)) {
        if (sweep.stopped() || ++entries > kMostEntriesPerFolder) break;
        const char* rawName = entry->d_name;
        if (rawName[0] == '.') continue;  // hidden entries, "." and ".."
        // A destination holds thousands of copies for each part file: the
        // listing's own type tells most of them apart without a look each.
        if (entry->d_type == DT_REG && !isPartFileName(rawName)) continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
        const QString name = QFile::decodeName(rawName);
        const QString path = folderPath + QLatin1Char('/') + name;
        struct stat info {};
        if (::fstatat(::dirfd(listing), rawName, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            // A running copy's destination: nothing below it is stale.
            if (depth >= kMaxDepth || sweep.inUseAt(path)) continue;
            const int childFd = ::openat(::dirfd(listing), rawName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) sweepFolder(childFd, path, depth + 1, sweep);
            continue;
        }
        if (!S_ISREG(info.st_mode) || !isPartFileName(name)) continue;
        const qint64 age = sweep.nowSeconds - lastWrittenSeconds(info);
        if (age <= kStaleSeconds) continue;
        int removeError = 0;
        auto removeFile = [&] { removeError = ::unlinkat(::dirfd(listing), rawName, 0) == 0 ? 0 : errno; };
        if (sweep.inUse) {
            // A copy may have started below this folder since it was entered.
            if (!sweep.inUse->removeUnlessCovered(path, removeFile)) continue;
        } else {
            removeFile();
        }
        if (removeError == 0) {
            ++sweep.totals.removed;
            sweep.totals.freedBytes += qint64(info.st_size);
        } else {
            Console::line(QStringLiteral("⚠️ [Cleanup] Failed to clean .Dazovoda: ") + path + QStringLiteral(" — ") +
                          QString::fromLocal8Bit(std::strerror(removeError)));
        }
    }
    ::closedir(listing);
}

}  // namespace

Totals cleanupStalePartFiles(const QStringList& roots, const QDateTime& now, WritingRoots* inUse,
                             const std::atomic<bool>* stop) {
    Sweep sweep;
    sweep.nowSeconds = now.toSecsSinceEpoch();
    sweep.inUse = inUse;
    sweep.stop = stop;
    for (const QString& root : roots) {
        if (root.isEmpty() || sweep.stopped()) continue;
        // Walked under its real path: the roots in use are noted so, and a
        // root reached through a link is the same folder.
        const QString walked = inUse ? WritingRoots::formOf(root) : QDir::cleanPath(root);
        if (sweep.inUseAt(walked)) continue;
        const int fd = ::open(QFile::encodeName(walked).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        sweepFolder(fd, walked, 0, sweep);
    }
    const Totals& totals = sweep.totals;
    if (totals.removed > 0) {
        const QString message = QStringLiteral("🧹 Cleaned ") + QString::number(totals.removed) +
                                QStringLiteral(" leftover .Dazovoda files, freed ") +
                                ByteFormatter::format(totals.freedBytes);
        Console::line(message);
        EngineLog::append(message);
    }
    return totals;
}

QStringList rootsFromReports(const QStringList& destinationPaths, const QString& reportsDirectory) {
    QStringList roots;
    QSet<QString> seen;
    auto add = [&](const QString& path) {
        if (!path.startsWith(QLatin1Char('/')) || QDir::cleanPath(path) == QLatin1String("/")) return;
        if (path.contains(QChar(u'\0')) || !PathSafety::isSafeRelativePath(path.mid(1))) return;
        if (seen.contains(path)) return;
        seen.insert(path);
        roots << path;
    };
    for (const QString& path : destinationPaths) add(path);
    add(reportsDirectory);
    return roots;
}

}  // namespace PartFileSweeper
