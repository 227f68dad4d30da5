#include "platform/AtomicFile.h"

#include "platform/BeneathRoot.h"
#include "platform/FencedCalls.h"

#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>  // RENAME_NOREPLACE
#include <sys/stat.h>
#include <unistd.h>

namespace AtomicFile {
namespace {

QString systemError(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

// Removes what `path` names only while it is still the file this call made:
// a file another program renamed over the name meanwhile stays.
void unlinkIfStill(const QString& path, const struct stat& made) {
    struct stat standing {};
    if (BeneathRoot::statPath(path, &standing) == 0 && standing.st_dev == made.st_dev &&
        standing.st_ino == made.st_ino)
        BeneathRoot::unlinkPath(path);
}

std::function<void(const QString&)>& beforeRemovingLeftTemporary() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// Below a held root (see BeneathRoot) no link on the way is followed either.
Result writeNewFile(const QString& path, const QByteArray& data, int mode, bool durable) {
    const int fd = BeneathRoot::openPath(path, O_WRONLY | O_CREAT | O_EXCL, mode_t(mode));
    if (fd < 0) return {false, systemError(errno), errno};
    struct stat made {};
    ::fstat(fd, &made);
    int code = writeAll(fd, data);
    bool ok = code == 0;
    if (ok && durable && ::fsync(fd) != 0) {
        code = errno;
        ok = false;
    }
    if (::close(fd) != 0 && ok) {
        code = errno;
        ok = false;
    }
    if (!ok) {
        unlinkIfStill(path, made);
        return {false, systemError(code), code};
    }
    return {true, {}};
}

// The names a folder is read for when left temporaries are looked for.
constexpr int kMostNamesLookedAt = 1 << 16;

QString temporaryPrefix(const QFileInfo& info) { return QLatin1String(".") + info.fileName() + QLatin1String(".tmp-"); }

QString temporaryBeside(const QString& path) {
    const QFileInfo info(path);
    return info.absolutePath() + QLatin1String("/.") + info.fileName() + QLatin1String(".tmp-") +
           QString::number(QRandomGenerator::system()->generate64(), 16);
}

}  // namespace

int writeAll(int fd, const QByteArray& data) {
    const char* cursor = data.constData();
    qsizetype left = data.size();
    while (left > 0) {
        const ssize_t written = Fenced::write(fd, cursor, size_t(left));
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        cursor += written;
        left -= written;
    }
    return 0;
}

Result write(const QString& path, const QByteArray& data, int mode, bool durable) {
    const QString temporary = temporaryBeside(path);
    Result result = writeNewFile(temporary, data, mode, durable);
    if (!result) return result;
    if (BeneathRoot::renamePath(temporary, path) != 0) {
        const int code = errno;
        BeneathRoot::unlinkPath(temporary);
        return {false, systemError(code), code};
    }
    return {true, {}};
}

Result createWhole(const QString& path, const QByteArray& data, int mode, bool durable) {
    const QString temporary = temporaryBeside(path);
    Result result = writeNewFile(temporary, data, mode, durable);
    if (!result) return result;
    if (BeneathRoot::renamePath(temporary, path, RENAME_NOREPLACE) != 0) {
        const int code = errno;
        BeneathRoot::unlinkPath(temporary);
        // A drive whose rename takes no flags (exfat-fuse, some shares):
        // a plain rename would replace whatever arrived at the name since it
        // was seen free. The name is taken by an exclusive create instead,
        // and the data written into it: a reader may meet it half written,
        // but nothing standing there is ever replaced.
        if (code == EINVAL || code == ENOSYS || code == EOPNOTSUPP) return writeNewFile(path, data, mode, durable);
        return {false, systemError(code), code};
    }
    return {true, {}};
}

Result createExclusive(const QString& path, const QByteArray& data, int mode) {
    return writeNewFile(path, data, mode, false);
}

void removeLeftTemporaries(const QString& path) {
    const QFileInfo info(path);
    const QByteArray prefix = QFile::encodeName(temporaryPrefix(info));
    const int fd = BeneathRoot::openPath(info.absolutePath(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        ::close(fd);
        return;
    }
    // A destination decides what its listing gives, and one may never end:
    // the names looked at are bounded, each taken as the listing gives it.
    for (int seen = 0; seen < kMostNamesLookedAt; ++seen) {
        const struct dirent* entry = ::readdir(folder);
        if (!entry) break;
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0) continue;
        struct stat standing {};
        if (::fstatat(::dirfd(folder), entry->d_name, &standing, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(standing.st_mode))
            continue;
        // Another program (another machine, on a share) may have put a file
        // of its own at the name since it was looked at: only the very file
        // judged a left temporary goes.
        const QString leftPath = info.absolutePath() + QLatin1Char('/') + QFile::decodeName(entry->d_name);
        if (beforeRemovingLeftTemporary()) beforeRemovingLeftTemporary()(leftPath);
        unlinkIfStill(leftPath, standing);
    }
    ::closedir(folder);
}

void setBeforeRemovingLeftTemporaryForTesting(std::function<void(const QString& path)> hook) {
    beforeRemovingLeftTemporary() = std::move(hook);
}

}  // namespace AtomicFile
