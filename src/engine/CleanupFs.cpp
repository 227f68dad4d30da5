/*
 * Wraps the Linux directory calls that let a caller walk or empty a folder it already holds open,
 * without going back through path strings. UniqueFd carries ownership of a descriptor between the
 * functions, while functions that take a plain int only borrow it and leave it open. Failures
 * travel through errno, so a caller reads it before making another system call. removeContents
 * recurses on top of listDir, openChildDir and mountIdOf, checking device and mount before it
 * enters a subfolder.
 */
#include "engine/CleanupFs.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace CleanupFs {

UniqueFd::~UniqueFd() {
    if (m_fd >= 0) ::close(m_fd);
}

// Closes the descriptor held so far before taking the other's. The self-test matters because a
// self-move would otherwise close the descriptor and then keep its stale number.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = other.release();
    }
    return *this;
}

QString errorText(int error) {
    char buffer[256] = {};
    // The GNU variant may return a static string instead of filling the buffer.
    const char* text = ::strerror_r(error, buffer, sizeof buffer);
    return QString::fromLocal8Bit(text ? text : buffer);
}

UniqueFd openRootDir(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    return UniqueFd(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

UniqueFd openChildDir(int dirFd, const QByteArray& name, dev_t device) {
    // The name must be exactly one step down: ".." would climb out of `dirFd`, and a "/" would let
    // the kernel resolve several components, with O_NOFOLLOW guarding only the last of them.
    if (name.isEmpty() || name == "." || name == ".." || name.contains('/')) {
        errno = EINVAL;
        return UniqueFd();
    }
    UniqueFd fd(::openat(dirFd, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.isValid()) return fd;
    struct stat info {};
    // The device is read from the opened descriptor rather than from the name, so the answer
    // belongs to the very folder that is returned, even if the name is swapped meanwhile.
    if (::fstat(fd.get(), &info) != 0) return UniqueFd();
    if (info.st_dev != device) {
        errno = EXDEV;
        return UniqueFd();
    }
    return fd;
}

UniqueFd openRelativeDir(int rootFd, const QList<QByteArray>& components, dev_t device) {
    // Starting from a duplicate keeps rootFd open for the caller, because each assignment in the
    // loop closes the level above once the next one is open.
    UniqueFd current(::fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    for (const QByteArray& component : components) {
        if (!current.isValid()) break;
        current = openChildDir(current.get(), component, device);
    }
    return current;
}

std::optional<QList<DirEntry>> listDir(int dirFd) {
    // fdopendir takes the descriptor over, so it gets its own duplicate.
    const int own = ::fcntl(dirFd, F_DUPFD_CLOEXEC, 0);
    // The duplicate shares its read position with `dirFd`, which is why the stream is rewound
    // before reading: an earlier listing of the same descriptor would otherwise leave this one at
    // the end.
    if (own < 0) return std::nullopt;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return std::nullopt;
    }
    ::rewinddir(dir);
    QList<DirEntry> entries;
    bool failed = false;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent* raw = ::readdir(dir);
        if (!raw) {
            failed = errno != 0;
            break;
        }
        if (std::strcmp(raw->d_name, ".") == 0 || std::strcmp(raw->d_name, "..") == 0) continue;
        DirEntry entry;
        entry.name = QByteArray(raw->d_name);
        entry.infoKnown = ::fstatat(dirFd, raw->d_name, &entry.info, AT_SYMLINK_NOFOLLOW) == 0;
        entries.append(std::move(entry));
    }
    ::closedir(dir);
    // An error after some entries still yields those entries; only an error before the first one
    // counts as an unreadable folder.
    if (failed && entries.isEmpty()) return std::nullopt;
    return entries;
}

namespace {

// Keeps the first problem met: it is the one worth telling.
void noteError(int* error, int number) {
    if (error && *error == 0) *error = number;
}

// Where a removal may go: the held folder's device and mount.
struct Bounds {
    dev_t device;
    std::optional<quint64> mount;
    // Whether the folder `name` of `dirFd` (or `dirFd` itself) lies within.
    bool holds(int dirFd, const QByteArray& name) const {
        // Without a mount id for the held folder, this check passes and the device comparison
        // alone sets the bounds. With one, an entry whose own id cannot be read compares unequal
        // and counts as outside.
        return !mount || mountIdOf(dirFd, name) == mount;
    }
};

bool removeContentsAt(int dirFd, const Bounds& bounds, int* error, int depth, const std::atomic<bool>* stop) {
    const dev_t device = bounds.device;
    // Each level keeps a descriptor and a stack frame alive, so the depth is bounded. The held
    // folder is depth 0, and a folder at depth 257 is refused with ELOOP.
    if (depth > 256) {
        noteError(error, ELOOP);
        return false;
    }
    const auto entries = listDir(dirFd);
    if (!entries) {
        noteError(error, errno ? errno : EACCES);
        return false;
    }
    bool ok = true;
    for (const DirEntry& entry : *entries) {
        if (stop && stop->load()) {
            noteError(error, ECANCELED);
            return false;
        }
        if (entry.isDirectory()) {
            if (entry.info.st_dev != device || !bounds.holds(dirFd, entry.name)) {
                noteError(error, EXDEV);
                ok = false;
                continue;
            }
            UniqueFd child = openChildDir(dirFd, entry.name, device);
            if (!child.isValid()) {
                noteError(error, errno);
                ok = false;
                continue;
            }
            // Mounted there between the look and the open: as far as ever.
            if (!bounds.holds(child.get(), {})) {
                noteError(error, EXDEV);
                ok = false;
                continue;
            }
            // The recursive call stands left of `&&` so that it runs even when `ok` is already
            // false; one failure does not keep later siblings from being emptied.
            ok = removeContentsAt(child.get(), bounds, error, depth + 1, stop) && ok;
            if (::unlinkat(dirFd, entry.name.constData(), AT_REMOVEDIR) != 0) {
                noteError(error, errno);
                ok = false;
            }
        } else if (::unlinkat(dirFd, entry.name.constData(), 0) != 0 && errno != ENOENT) {
            // ENOENT passes as success, since the entry is gone either way. Entries of unknown
            // type also take this branch, where a plain unlink does not remove a folder and the
            // error is reported.
            noteError(error, errno);
            ok = false;
        }
    }
    return ok;
}

}  // namespace

bool removeContents(int dirFd, dev_t device, int* error, const std::atomic<bool>* stop) {
    return removeContentsAt(dirFd, Bounds{device, mountIdOf(dirFd)}, error, 0, stop);
}

std::optional<quint64> mountIdOf(int dirFd, const QByteArray& name) {
    struct statx info {};
    const int flags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    // An older kernel can succeed without filling in the mount id, so the returned mask is tested
    // as well as the result.
    if (::statx(dirFd, name.isEmpty() ? "" : name.constData(), flags, STATX_MNT_ID, &info) != 0 ||
        !(info.stx_mask & STATX_MNT_ID))
        return std::nullopt;
    return quint64(info.stx_mnt_id);
}

bool isListed(int dirFd, const QByteArray& name) {
    // Opening "." creates a fresh read position, unlike a duplicate, so the search starts at the
    // first entry without disturbing the caller's descriptor.
    const int own = ::openat(dirFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (own < 0) return true;
    DIR* dir = ::fdopendir(own);
    if (!dir) {
        ::close(own);
        return true;
    }
    bool listed = false;
    for (;;) {
        errno = 0;
        const dirent* raw = ::readdir(dir);
        if (!raw) {
            listed = errno != 0;  // a read cut short tells nothing
            break;
        }
        if (name == raw->d_name) {
            listed = true;
            break;
        }
    }
    ::closedir(dir);
    return listed;
}

// The separator is added only where missing: root "/" with "a" and "b" gives "/a/b", and
// "/mnt/card" with "a" gives "/mnt/card/a".
QString joinPath(const QString& root, const QList<QByteArray>& components) {
    QString path = root;
    for (const QByteArray& component : components) {
        if (!path.endsWith(QLatin1Char('/'))) path += QLatin1Char('/');
        path += QFile::decodeName(component);
    }
    return path;
}

}  // namespace CleanupFs
