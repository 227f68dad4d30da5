#pragma once

#include "platform/MainThread.h"

#include <cerrno>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

// The system calls that change a destination or a card, each asking first
// whether this thread's acts are sealed (see MainThread::actsSealed): a
// thread let go of after the user was told its copy ended changes nothing
// more, its call failing as cancelled. Reads are left as they are.
namespace Fenced {

inline bool sealed() {
    if (!MainThread::actsSealed()) return false;
    errno = ECANCELED;
    return true;
}

inline ssize_t pwrite(int fd, const void* data, size_t length, off_t offset) {
    return sealed() ? -1 : ::pwrite(fd, data, length, offset);
}
inline ssize_t write(int fd, const void* data, size_t length) { return sealed() ? -1 : ::write(fd, data, length); }
inline int ftruncate(int fd, off_t length) { return sealed() ? -1 : ::ftruncate(fd, length); }
inline int futimens(int fd, const struct timespec times[2]) { return sealed() ? -1 : ::futimens(fd, times); }
inline int fchmod(int fd, mode_t mode) { return sealed() ? -1 : ::fchmod(fd, mode); }
inline int utimensat(int folder, const char* leaf, const struct timespec times[2], int flags) {
    return sealed() ? -1 : ::utimensat(folder, leaf, times, flags);
}
inline int unlinkat(int folder, const char* leaf, int flags) { return sealed() ? -1 : ::unlinkat(folder, leaf, flags); }
inline int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
    return sealed() ? -1 : ::renameat(fromFolder, from, toFolder, to);
}
inline int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned int flags) {
    return sealed() ? -1 : ::renameat2(fromFolder, from, toFolder, to, flags);
}
inline int linkat(int fromFolder, const char* from, int toFolder, const char* to, int flags) {
    return sealed() ? -1 : ::linkat(fromFolder, from, toFolder, to, flags);
}
inline int mkdirat(int folder, const char* leaf, mode_t mode) { return sealed() ? -1 : ::mkdirat(folder, leaf, mode); }
// Only an open that may change what it opens is sealed.
inline int openat(int folder, const char* leaf, int flags, mode_t mode = 0) {
    if ((flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC | O_APPEND)) != 0 && sealed()) return -1;
    return ::openat(folder, leaf, flags, mode);
}

}  // namespace Fenced
