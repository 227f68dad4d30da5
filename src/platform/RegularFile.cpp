#include "platform/RegularFile.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace RegularFile {

namespace {

// O_NONBLOCK makes open() return at once on a FIFO (and on a device that
// would wait); on a regular file it changes nothing.
int openNonBlocking(const QString& path, int flags, int mode = 0) {
    int fd;
    do {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool isRegular(int fd, qint64* size = nullptr) {
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (size) *size = qint64(info.st_size);
    return true;
}

}  // namespace

Contents read(const QString& path, Links links, qint64 maxBytes) {
    Contents contents;
    const int fd = openNonBlocking(path, O_RDONLY | (links == Links::refuse ? O_NOFOLLOW : 0));
    if (fd < 0) {
        contents.error = errno;
        // ELOOP: a link where links are refused. ENXIO: a socket, or a
        // device with nothing behind it.
        contents.outcome = errno == ENOENT                    ? Outcome::absent
                           : errno == ELOOP || errno == ENXIO ? Outcome::notRegular
                                                              : Outcome::failed;
        return contents;
    }
    qint64 size = 0;
    if (!isRegular(fd, &size)) {
        ::close(fd);
        contents.outcome = Outcome::notRegular;
        return contents;
    }
    if (size > maxBytes) {
        ::close(fd);
        contents.outcome = Outcome::tooLarge;
        return contents;
    }
    QByteArray data;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            contents.error = errno;
            ::close(fd);
            return contents;
        }
        if (got == 0) break;
        if (qint64(data.size()) + got > maxBytes) {
            // It grew while it was read.
            ::close(fd);
            contents.outcome = Outcome::tooLarge;
            return contents;
        }
        data.append(buffer, qsizetype(got));
    }
    ::close(fd);
    contents.outcome = Outcome::read;
    contents.data = std::move(data);
    return contents;
}

int openToAppend(const QString& path, int mode) {
    // A FIFO with no reader fails here with ENXIO rather than waiting for one.
    const int fd = openNonBlocking(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW, mode);
    if (fd < 0) return -1;
    if (!isRegular(fd)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Appends to a regular file never wait; the flag is dropped only so
    // the descriptor reads as an ordinary one.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool appendLogLine(const QString& path, const QByteArray& line) {
    const int fd = openToAppend(path, 0600);
    if (fd < 0) return false;
    struct stat info {};
    bool whole = false;
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid()) {
        ssize_t written;
        do {
            written = ::write(fd, line.constData(), size_t(line.size()));
        } while (written < 0 && errno == EINTR);
        whole = written == ssize_t(line.size());
    }
    ::close(fd);
    return whole;
}

}  // namespace RegularFile
