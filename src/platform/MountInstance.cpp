#include "platform/MountInstance.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

// Debian 12's headers predate the unique id; kernels since 6.8 give it.
#ifndef STATX_MNT_ID_UNIQUE
#define STATX_MNT_ID_UNIQUE 0x00004000U
#endif
#ifndef STATX_MNT_ID
#define STATX_MNT_ID 0x00001000U
#endif

namespace {

// A unique id and a plain one are told apart, so that a plain id read on one
// kernel never equals a unique one read on another.
constexpr quint64 kPlainIdMark = quint64(1) << 63;

quint64 idFrom(int dirFd, const char* path, int flags) {
    struct statx info {};
    if (::statx(dirFd, path, flags | AT_STATX_DONT_SYNC, STATX_MNT_ID_UNIQUE | STATX_MNT_ID, &info) != 0) return 0;
    if (info.stx_mask & STATX_MNT_ID_UNIQUE) return quint64(info.stx_mnt_id);
    if (info.stx_mask & STATX_MNT_ID) return quint64(info.stx_mnt_id) | kPlainIdMark;
    return 0;
}

}  // namespace

namespace MountInstance {

quint64 idOf(int fd) { return idFrom(fd, "", AT_EMPTY_PATH); }

bool isReusable(quint64 id) { return (id & kPlainIdMark) != 0; }

quint64 idOfPath(const QString& path) {
    return idFrom(AT_FDCWD, QFile::encodeName(path).constData(), AT_SYMLINK_NOFOLLOW);
}

}  // namespace MountInstance
