#include "engine/PartFileSweeper.h"

#include "engine/EngineLog.h"
#include "platform/ByteFormatter.h"
#include "platform/Console.h"
#include "platform/PathSafety.h"

#include <QDir>
#include <QFile>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PartFileSweeper {
namespace {

constexpr int kMaxDepth = 256;

bool isPartFileName(const QString& name) {
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 && name.mid(dot + 1) == QLatin1String("Dazovoda");
}

bool isPartFileName(const char* rawName) {
    const char* dot = std::strrchr(rawName, '.');
    return dot && dot != rawName && std::strcmp(dot + 1, "Dazovoda") == 0;
}

void sweepFolder(int folderFd, const QString& folderPath, qint64 nowSeconds, int depth, Totals& totals) {
    DIR* listing = ::fdopendir(folderFd);
    if (!listing) {
        ::close(folderFd);
        return;
    }
    while (dirent* entry = ::readdir(listing)) {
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
            if (depth >= kMaxDepth) continue;
            const int childFd = ::openat(::dirfd(listing), rawName, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (childFd >= 0) sweepFolder(childFd, path, nowSeconds, depth + 1, totals);
            continue;
        }
        if (!S_ISREG(info.st_mode) || !isPartFileName(name)) continue;
        const qint64 age = nowSeconds - qint64(info.st_mtim.tv_sec);
        if (age <= kStaleSeconds) continue;
        if (::unlinkat(::dirfd(listing), rawName, 0) == 0) {
            ++totals.removed;
            totals.freedBytes += qint64(info.st_size);
        } else {
            Console::line(QStringLiteral("⚠️ [Cleanup] Failed to clean .Dazovoda: ") + path + QStringLiteral(" — ") +
                          QString::fromLocal8Bit(std::strerror(errno)));
        }
    }
    ::closedir(listing);
}

}  // namespace

Totals cleanupStalePartFiles(const QStringList& roots, const QDateTime& now) {
    Totals totals;
    const qint64 nowSeconds = now.toSecsSinceEpoch();
    for (const QString& root : roots) {
        if (root.isEmpty()) continue;
        const int fd = ::open(QFile::encodeName(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) continue;
        sweepFolder(fd, QDir::cleanPath(root), nowSeconds, 0, totals);
    }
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
