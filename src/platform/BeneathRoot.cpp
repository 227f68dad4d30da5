/*
 * Runs file operations below a folder held open as a descriptor, so that neither a link nor ".."
 * can lead them out of it. The lower functions take that descriptor and a relative path, split the
 * path into names, open the parent folder and act on the last name with an *at() call. The
 * functions ending in Path take a whole path: one of the form /proc/self/fd/N/... goes to the
 * lower functions, any other to the ordinary system calls. Failures come back as -1 with errno, so
 * errno is kept across every clean-up close.
 */
#include "platform/BeneathRoot.h"

#include "platform/FencedCalls.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace BeneathRoot {

namespace {

// A thread let go of acts on no destination or card any more (see
// MainThread::actsSealed): what it would still make, write, rename, set or
// remove fails as cancelled, and it unwinds with nothing done.
bool sealed() { return Fenced::sealed(); }
// Opens that only read still work in a sealed thread. O_RDONLY has no bit of its own, so the flags
// that write or create are tested instead.
bool sealedOpen(int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0 && sealed(); }


// O_NOFOLLOW guards only the last name of a path; these flags make the kernel refuse a link at any
// name on the way, and any step out of the root.
constexpr unsigned long long kResolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;

// Keeps errno across the close of a descriptor a failed call leaves behind.
void closeKeepingErrno(int fd) {
    if (fd < 0) return;
    const int saved = errno;
    ::close(fd);
    errno = saved;
}

// The names of `relative`, or false (EXDEV) for a path that would leave the root.
bool splitNames(const QByteArray& relative, QList<QByteArray>* names) {
    if (relative.startsWith('/')) {
        errno = EXDEV;
        return false;
    }
    // "a//./b" gives the names a and b, and an empty path gives no names, which stands for the
    // root itself. ".." is refused even where it would stay inside, as in "a/../b".
    for (const QByteArray& name : relative.split('/')) {
        if (name.isEmpty() || name == ".") continue;
        if (name == "..") {
            errno = EXDEV;
            return false;
        }
        names->append(name);
    }
    return true;
}

// After a call that refused a name with ENOTDIR or EEXIST: ELOOP when the name
// is a link, so every caller hears the same reason for a link met.
void linkAsLoop(int dirFd, const QByteArray& name) {
    // The fstatat() below may overwrite errno, so the first reason is put back when the name is no
    // link.
    const int saved = errno;
    struct stat info {};
    if (::fstatat(dirFd, name.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode))
        errno = ELOOP;
    else
        errno = saved;
}

// Opens one name below an open folder, never through a link.
int openName(int dirFd, const QByteArray& name, int flags, mode_t mode) {
    const int fd = ::openat(dirFd, name.constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    // With O_NOFOLLOW, a link opened as O_DIRECTORY can be reported as ENOTDIR, and O_CREAT|O_EXCL
    // reports it as EEXIST.
    if (fd < 0 && (errno == ENOTDIR || errno == EEXIST)) linkAsLoop(dirFd, name);
    return fd;
}

// Set once openat2() has failed with ENOSYS or EPERM, so that later opens in the process go
// straight to the chain. Atomic because threads share it.
std::atomic<bool> noOpenat2{false};

// The kernel's own resolution where it has openat2(2); a chain of single
// names opened with O_NOFOLLOW where it does not (or a sandbox forbids it).
int openChain(int rootFd, const QList<QByteArray>& names, int flags, mode_t mode) {
    // Opening "." gives a new descriptor for the root, which the caller can close without closing
    // rootFd.
    if (names.isEmpty()) return ::openat(rootFd, ".", flags | O_CLOEXEC, mode);
    int dirFd = -1;
    // For "a/b/c", a is opened from the root, b from a, and the last name c from b with the
    // caller's flags. Each folder is closed once the next is open; the root never is, because
    // dirFd is still -1 in the first round.
    for (qsizetype i = 0; i + 1 < names.size(); ++i) {
        const int next = openName(dirFd < 0 ? rootFd : dirFd, names[i], O_PATH | O_DIRECTORY, 0);
        closeKeepingErrno(dirFd);
        if (next < 0) return -1;
        dirFd = next;
    }
    const int fd = openName(dirFd < 0 ? rootFd : dirFd, names.last(), flags, mode);
    closeKeepingErrno(dirFd);
    return fd;
}

int openNames(int rootFd, const QList<QByteArray>& names, int flags, mode_t mode) {
    if (!noOpenat2.load()) {
        QByteArray joined = names.isEmpty() ? QByteArray(".") : names.join('/');
        struct open_how how {};
        how.flags = static_cast<unsigned long long>(flags | O_NOFOLLOW | O_CLOEXEC);
        // openat2() fails with EINVAL when a mode is given without a creating flag. O_TMPFILE
        // contains the bit of O_DIRECTORY, so the whole mask is compared.
        how.mode = ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) ? mode : 0;
        how.resolve = kResolve;
        const long fd = ::syscall(SYS_openat2, rootFd, joined.constData(), &how, sizeof how);
        if (fd >= 0) return static_cast<int>(fd);
        // Any other error is the kernel's real answer for this path and must not lead to a second
        // try through the chain.
        if (errno != ENOSYS && errno != EPERM) {
            // O_CREAT|O_EXCL (and O_DIRECTORY) on a link at the end do not say ELOOP by themselves.
            if (errno == EEXIST || errno == ENOTDIR) {
                const int saved = errno;
                QByteArray leaf;
                // This may come back into openNames(), but with one name fewer each time, and it
                // ends at the latest when no name is left. The errno of the first failure is
                // restored whatever happens here.
                const int parent = openParent(rootFd, joined, &leaf);
                errno = saved;
                if (parent >= 0) {
                    linkAsLoop(parent, leaf);
                    closeKeepingErrno(parent);
                }
            }
            return -1;
        }
        noOpenat2 = true;
    }
    return openChain(rootFd, names, flags, mode);
}

}  // namespace

int open(int rootFd, const QByteArray& relative, int flags, mode_t mode) {
    if (sealedOpen(flags)) return -1;
    QList<QByteArray> names;
    if (!splitNames(relative, &names)) return -1;
    return openNames(rootFd, names, flags, mode);
}

// The last name is only handed back, not looked at, so it may be missing or a link; callers must
// check it where that matters. The caller closes the returned descriptor. For a single name, the
// parent is the root itself, opened anew.
int openParent(int rootFd, const QByteArray& relative, QByteArray* leaf) {
    QList<QByteArray> names;
    if (!splitNames(relative, &names)) return -1;
    if (names.isEmpty()) {
        // The root has no parent below itself.
        errno = EXDEV;
        return -1;
    }
    *leaf = names.takeLast();
    return openNames(rootFd, names, O_PATH | O_DIRECTORY, 0);
}

int stat(int rootFd, const QByteArray& relative, struct stat* out) {
    QList<QByteArray> names;
    if (!splitNames(relative, &names)) return -1;
    // An empty path means the root, which has no parent to look it up from.
    if (names.isEmpty()) return ::fstat(rootFd, out);
    QByteArray leaf;
    const int parent = openParent(rootFd, relative, &leaf);
    if (parent < 0) return -1;
    const int rc = ::fstatat(parent, leaf.constData(), out, AT_SYMLINK_NOFOLLOW);
    closeKeepingErrno(parent);
    // A link counts as a failure, though `out` has already been filled with the link's own data.
    if (rc == 0 && S_ISLNK(out->st_mode)) {
        errno = ELOOP;
        return -1;
    }
    return rc;
}

int makeFolder(int rootFd, const QByteArray& relative, mode_t mode) {
    if (sealed()) return -1;
    QByteArray leaf;
    const int parent = openParent(rootFd, relative, &leaf);
    if (parent < 0) return -1;
    int rc = ::mkdirat(parent, leaf.constData(), mode);
    // mkdirat() says EEXIST for whatever stands at the name; a link there is reported as ELOOP
    // instead.
    if (rc != 0 && errno == EEXIST) linkAsLoop(parent, leaf);
    closeKeepingErrno(parent);
    return rc;
}

int makeFolders(int rootFd, const QByteArray& relative, mode_t mode) {
    if (sealed()) return -1;
    QList<QByteArray> names;
    if (!splitNames(relative, &names)) return -1;
    // The loop closes dirFd at every step, so it starts from a duplicate and leaves the caller's
    // descriptor open.
    int dirFd = ::fcntl(rootFd, F_DUPFD_CLOEXEC, 0);
    if (dirFd < 0) return -1;
    for (const QByteArray& name : names) {
        // EEXIST may mean a folder, a file or a link. The open that follows sorts them out: a
        // folder is entered, the others fail. Folders made before a failure stay.
        if (::mkdirat(dirFd, name.constData(), mode) != 0 && errno != EEXIST) {
            closeKeepingErrno(dirFd);
            return -1;
        }
        const int next = openName(dirFd, name, O_PATH | O_DIRECTORY, 0);
        closeKeepingErrno(dirFd);
        if (next < 0) return -1;
        dirFd = next;
    }
    ::close(dirFd);
    return 0;
}

int rename(int rootFd, const QByteArray& from, const QByteArray& to, unsigned int flags) {
    if (sealed()) return -1;
    QByteArray fromLeaf;
    QByteArray toLeaf;
    const int fromParent = openParent(rootFd, from, &fromLeaf);
    if (fromParent < 0) return -1;
    const int toParent = openParent(rootFd, to, &toLeaf);
    if (toParent < 0) {
        closeKeepingErrno(fromParent);
        return -1;
    }
    // rc stays -1 when either end is a link. When a name does not exist, fstatat() fails, the
    // checks pass it on, and the rename itself reports a missing source.
    int rc = -1;
    struct stat info {};
    if (::fstatat(fromParent, fromLeaf.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        errno = ELOOP;
    } else if (::fstatat(toParent, toLeaf.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode)) {
        errno = ELOOP;
    } else {
        // Only calls with flags, such as RENAME_NOREPLACE, depend on renameat2() and on the file
        // system supporting it.
        rc = flags == 0 ? ::renameat(fromParent, fromLeaf.constData(), toParent, toLeaf.constData())
                        : ::renameat2(fromParent, fromLeaf.constData(), toParent, toLeaf.constData(), flags);
    }
    closeKeepingErrno(fromParent);
    closeKeepingErrno(toParent);
    return rc;
}

int unlink(int rootFd, const QByteArray& relative, int flags) {
    if (sealed()) return -1;
    QByteArray leaf;
    const int parent = openParent(rootFd, relative, &leaf);
    if (parent < 0) return -1;
    // unlinkat() does not follow the last name, so a link standing there is itself removed and its
    // target stays. Removing a folder needs AT_REMOVEDIR in `flags`.
    const int rc = ::unlinkat(parent, leaf.constData(), flags);
    closeKeepingErrno(parent);
    return rc;
}

int setTimes(int rootFd, const QByteArray& relative, const struct timespec times[2]) {
    if (sealed()) return -1;
    QByteArray leaf;
    const int parent = openParent(rootFd, relative, &leaf);
    if (parent < 0) return -1;
    int rc = -1;
    struct stat info {};
    // The branch is empty on purpose: rc is still -1 and errno already holds the reason.
    if (::fstatat(parent, leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        // errno from fstatat
    } else if (S_ISLNK(info.st_mode)) {
        errno = ELOOP;
    } else {
        rc = ::utimensat(parent, leaf.constData(), times, AT_SYMLINK_NOFOLLOW);
    }
    closeKeepingErrno(parent);
    return rc;
}

// Compares cleaned text and resolves no links. The root itself gives an empty but non-null array,
// a path outside gives a null one, so callers must tell them apart with isNull(). The slash ending
// the prefix matters: below "/media/card", "/media/card/a/b" gives "a/b", while "/media/card2/b"
// is outside.
QByteArray relativeTo(const QString& root, const QString& path) {
    const QString cleanRoot = QDir::cleanPath(root);
    const QString cleanPath = QDir::cleanPath(path);
    if (cleanPath == cleanRoot) return QByteArray("");
    const QString prefix = cleanRoot.endsWith(QLatin1Char('/')) ? cleanRoot : cleanRoot + QLatin1Char('/');
    if (!cleanPath.startsWith(prefix)) return {};
    return QFile::encodeName(cleanPath.mid(prefix.size()));
}

bool isLinkError(int error) { return error == ELOOP || error == EXDEV; }

// False forces the name-by-name chain. True lets openat2() be tried again, and the flag returns by
// itself if the kernel still refuses.
void useKernelResolution(bool use) { noOpenat2 = !use; }

}  // namespace BeneathRoot

namespace BeneathRoot {

namespace {

const QString kHeldPrefix = QStringLiteral("/proc/self/fd/");

// The folder that holds a path's last name, and that name: beneath a held
// root, or reached as written.
struct Parent {
    // As it stands, this makes the *at() calls treat `leaf` as an ordinary whole path. Only a
    // descriptor from openParent() is owned and closed; copying is barred so that it cannot be
    // closed twice.
    int fd = AT_FDCWD;
    QByteArray leaf;
    bool owned = false;

    Parent() = default;
    Parent(const Parent&) = delete;
    Parent& operator=(const Parent&) = delete;
    ~Parent() {
        if (owned) closeKeepingErrno(fd);
    }
};

// Fails only for a held path whose parent cannot be opened; errno then tells why.
bool parentOf(const QString& path, Parent* parent) {
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) {
        const int fd = openParent(rootFd, relative, &parent->leaf);
        if (fd < 0) return false;
        parent->fd = fd;
        parent->owned = true;
        return true;
    }
    parent->leaf = QFile::encodeName(path);
    return true;
}

// Also false when the name cannot be read, which leaves the error to the call that follows.
bool isLink(const Parent& parent) {
    struct stat info {};
    return ::fstatat(parent.fd, parent.leaf.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

// "/proc/self/fd/7/a/b" gives descriptor 7 and "a/b"; "/proc/self/fd/7" alone gives an empty path,
// the root itself. Without a valid number the path counts as ordinary, and the outputs stay
// untouched.
bool splitHeld(const QString& path, int* rootFd, QByteArray* relative) {
    if (!path.startsWith(kHeldPrefix)) return false;
    const QString rest = path.mid(kHeldPrefix.size());
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    bool ok = false;
    const int fd = rest.left(slash < 0 ? rest.size() : slash).toInt(&ok);
    if (!ok || fd < 0) return false;
    *rootFd = fd;
    *relative = slash < 0 ? QByteArray("") : QFile::encodeName(rest.mid(slash + 1));
    return true;
}

int openPath(const QString& path, int flags, mode_t mode) {
    if (sealedOpen(flags)) return -1;
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return open(rootFd, relative, flags, mode);
    // On an ordinary path only the last name is guarded; links among the folders before it are
    // followed.
    return ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

int statPath(const QString& path, struct stat* out) {
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return stat(rootFd, relative, out);
    if (::lstat(QFile::encodeName(path).constData(), out) != 0) return -1;
    // Gives the same answer for a link as the held branch, so callers need not know which kind of
    // path they passed.
    if (S_ISLNK(out->st_mode)) {
        errno = ELOOP;
        return -1;
    }
    return 0;
}

int makeFolderPath(const QString& path, mode_t mode) {
    if (sealed()) return -1;
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return makeFolder(rootFd, relative, mode);
    return ::mkdir(QFile::encodeName(path).constData(), mode);
}

int makeFoldersPath(const QString& path, mode_t mode) {
    if (sealed()) return -1;
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return makeFolders(rootFd, relative, mode);
    const QByteArray native = QFile::encodeName(QDir::cleanPath(path));
    // Makes every prefix that ends before a slash or at the end: "/a/b" makes "/a" at 2 and "/a/b"
    // at 4. Starting at 1 skips the empty prefix before a leading slash.
    for (qsizetype at = 1; at <= native.size(); ++at) {
        if (at < native.size() && native[at] != '/') continue;
        const QByteArray prefix = native.left(at);
        if (::mkdir(prefix.constData(), mode) != 0 && errno != EEXIST) return -1;
    }
    // EEXIST was let through above and may have come from a plain file. stat() follows links here,
    // so an ordinary path may end in a link to a folder, which a held path may not.
    struct stat info {};
    if (::stat(native.constData(), &info) != 0) return -1;
    if (!S_ISDIR(info.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    return 0;
}

int renamePath(const QString& from, const QString& to, unsigned int flags) {
    if (sealed()) return -1;
    int fromRoot = -1;
    int toRoot = -1;
    QByteArray fromRelative;
    QByteArray toRelative;
    // Both ends below the same descriptor take the simple way. Two different roots, or one held
    // and one ordinary path, are resolved separately below.
    if (splitHeld(from, &fromRoot, &fromRelative) && splitHeld(to, &toRoot, &toRelative) && fromRoot == toRoot)
        return rename(fromRoot, fromRelative, toRelative, flags);
    Parent source;
    Parent target;
    if (!parentOf(from, &source) || !parentOf(to, &target)) return -1;
    // Links are refused only at an end below a held root; at an ordinary end renameat() acts on
    // the link itself.
    if (source.owned && isLink(source)) {
        errno = ELOOP;
        return -1;
    }
    if (target.owned && isLink(target)) {
        errno = ELOOP;
        return -1;
    }
    return flags == 0 ? ::renameat(source.fd, source.leaf.constData(), target.fd, target.leaf.constData())
                      : ::renameat2(source.fd, source.leaf.constData(), target.fd, target.leaf.constData(), flags);
}

int unlinkPath(const QString& path, int flags) {
    if (sealed()) return -1;
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return unlink(rootFd, relative, flags);
    return ::unlinkat(AT_FDCWD, QFile::encodeName(path).constData(), flags);
}

int setTimesPath(const QString& path, const struct timespec times[2]) {
    if (sealed()) return -1;
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return setTimes(rootFd, relative, times);
    // On an ordinary path a link gets the new times itself, where the held branch refuses it with
    // ELOOP.
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW);
}

int openFolderOfPath(const QString& path, QByteArray* leaf) {
    int rootFd = -1;
    QByteArray relative;
    if (splitHeld(path, &rootFd, &relative)) return openParent(rootFd, relative, leaf);
    const QByteArray native = QFile::encodeName(path);
    const qsizetype slash = native.lastIndexOf('/');
    *leaf = native.mid(slash + 1);
    // "b" gives folder "." and leaf "b", "/b" gives "/" and "b", "/a/b" gives "/a" and "b". The
    // caller closes the descriptor.
    const QByteArray folder = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : native.left(slash);
    return ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

int linkPath(const QString& from, const QString& to) {
    if (sealed()) return -1;
    Parent source;
    Parent target;
    if (!parentOf(from, &source) || !parentOf(to, &target)) return -1;
    // Without this, linkat() with flags 0 would make a second name for the link itself. The target
    // needs no check, since linkat() fails with EEXIST when anything stands there.
    if (isLink(source)) {
        errno = ELOOP;
        return -1;
    }
    return ::linkat(source.fd, source.leaf.constData(), target.fd, target.leaf.constData(), 0);
}

// Walks the path from its start, one name longer each time, and returns it up to and including the
// first link. The result is empty when there is no link, and also when a name cannot be read.
QString firstLinkOn(const QString& path) {
    int rootFd = -1;
    QByteArray relative;
    const bool held = splitHeld(path, &rootFd, &relative);
    // For a held path, `walked` is relative to the root, so the part with the descriptor is kept
    // here and put in front of the result.
    const QString base = held ? path.left(path.size() - QFile::decodeName(relative).size()) : QString();
    const QStringList names = (held ? QFile::decodeName(relative) : path).split(QLatin1Char('/'));
    QString walked;
    for (const QString& name : names) {
        if (name.isEmpty()) {
            // The empty part before a leading slash starts an absolute walk at "/"; other empty
            // parts come from doubled or trailing slashes.
            if (!held && walked.isEmpty()) walked = QStringLiteral("/");
            continue;
        }
        walked = walked.isEmpty() || walked.endsWith(QLatin1Char('/')) ? walked + name : walked + QLatin1Char('/') + name;
        struct stat info {};
        if (held) {
            // The shorter prefixes have already passed, so ELOOP here means that the name just
            // added is the link.
            if (stat(rootFd, QFile::encodeName(walked), &info) == 0) continue;
            if (errno == ELOOP) return base + walked;
            return {};
        }
        if (::lstat(QFile::encodeName(walked).constData(), &info) != 0) return {};
        if (S_ISLNK(info.st_mode)) return walked;
    }
    return {};
}

}  // namespace BeneathRoot
