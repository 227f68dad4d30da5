#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

// Reaching files below a folder held by a descriptor without ever following a
// symbolic link, neither on the way nor at the end.
//
// A destination drive may be shared with other users, who can plant a link
// where a copy's folder or file goes; following it would write the copy (or
// replace a file) wherever the link points, or compare a card with itself.
// Every call here takes the root's descriptor and a path relative to it
// ("CARD/DCIM/A.JPG"; "" or "." is the root itself). A link met anywhere on
// the path fails the call with ELOOP; a path that would leave the root
// ("..", an absolute path) fails with EXDEV. Errors are reported as POSIX
// calls do: -1 (or false) with errno set. Any thread.
namespace BeneathRoot {

// Opens `relative` beneath `rootFd` like openat(2) with `flags` (O_CLOEXEC and
// O_NOFOLLOW are always added). Returns the descriptor, or -1 with errno.
int open(int rootFd, const QByteArray& relative, int flags, mode_t mode = 0644);

// Opens the folder that holds `relative`'s last name (as O_PATH; usable as the
// folder of the *at(2) calls) and gives that name in `leaf`. The root's own
// folder is returned for a name directly below it. -1 with errno.
int openParent(int rootFd, const QByteArray& relative, QByteArray* leaf);

// lstat(2) of `relative`: a link at the end fails with ELOOP like one on the
// way, so a caller never mistakes a link for the file or folder it needs.
int stat(int rootFd, const QByteArray& relative, struct stat* out);

// Makes the folder `relative` (one level). An existing folder fails with EEXIST,
// a link standing there with ELOOP.
int makeFolder(int rootFd, const QByteArray& relative, mode_t mode = 0755);

// Makes `relative` and every missing folder above it; existing folders are
// fine, a link or a file where a folder is needed is not (ELOOP / ENOTDIR).
int makeFolders(int rootFd, const QByteArray& relative, mode_t mode = 0755);

// renameat2(2) of `from` to `to`, both beneath the root; `flags` as renameat2
// (RENAME_NOREPLACE…). A link at `from` fails with ELOOP; a link at `to` is
// refused too, so that no link is ever taken for the file it names.
int rename(int rootFd, const QByteArray& from, const QByteArray& to, unsigned int flags = 0);

// unlinkat(2) of `relative`; `flags` may hold AT_REMOVEDIR. Removing a link
// itself is allowed (it reaches nothing outside), so stale links can be cleared.
int unlink(int rootFd, const QByteArray& relative, int flags = 0);

// utimensat(2) of `relative` (a file or folder, never a link).
int setTimes(int rootFd, const QByteArray& relative, const struct timespec times[2]);

// `path` relative to `root` ("" for the root itself), or a null QByteArray
// when `path` is not at or below `root`. Both are taken as they are written
// (no links resolved): "/proc/self/fd/4/CARD/A" below "/proc/self/fd/4".
QByteArray relativeTo(const QString& root, const QString& path);

// Whether errno `error` tells that a link was met (ELOOP) or the path left the root (EXDEV).
bool isLinkError(int error);

}  // namespace BeneathRoot
