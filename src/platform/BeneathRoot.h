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

// Tests only: with false, paths are reached by a chain of single names opened
// with O_NOFOLLOW, as where the kernel (or a sandbox) has no openat2(2).
void useKernelResolution(bool use);

}  // namespace BeneathRoot

// Paths as the copy engine names them. A destination root held by a
// descriptor is named "/proc/self/fd/N" (see engine/BoundDestination): a path
// at or below that name is reached beneath descriptor N as above, so no link
// below the root is followed. Any other path is reached as it is written, its
// last name never followed (a link there is ELOOP as well).
namespace BeneathRoot {

// The descriptor and the relative path a path names through "/proc/self/fd/N",
// or false for a path not named so.
bool splitHeld(const QString& path, int* rootFd, QByteArray* relative);

int openPath(const QString& path, int flags, mode_t mode = 0644);
int statPath(const QString& path, struct stat* out);
int makeFolderPath(const QString& path, mode_t mode = 0755);
int makeFoldersPath(const QString& path, mode_t mode = 0755);
int renamePath(const QString& from, const QString& to, unsigned int flags = 0);
int unlinkPath(const QString& path, int flags = 0);
int setTimesPath(const QString& path, const struct timespec times[2]);
// The folder that holds `path`'s last name, opened O_PATH (beneath the held
// root, no link on the way followed), and that name in `leaf`: several calls
// on names of one folder then reach it once. -1 with errno when it cannot be.
int openFolderOfPath(const QString& path, QByteArray* leaf);
// linkat(2) of the file `from` as `to` (a hard link; a link at `from` is ELOOP).
int linkPath(const QString& from, const QString& to);

// The first link on the way to `path` (or at its end), as a path named like
// `path`; empty when none stands there now.
QString firstLinkOn(const QString& path);

}  // namespace BeneathRoot
