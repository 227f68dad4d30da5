#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

// A file or folder marked as `chattr +i` marks it: nobody, root included,
// can remove it, rename it or (for a folder) remove anything inside it.
// Needs a file system that keeps the mark and the right to set it; isSet()
// says whether it took, so a test can skip where it did not. The mark is
// taken off again when it goes, so the entry can be cleaned up.
class ImmutableEntry {
public:
    explicit ImmutableEntry(const QString& path) : m_path(QFile::encodeName(path)) { m_set = setImmutable(true); }
    ~ImmutableEntry() {
        if (m_set) setImmutable(false);
    }
    ImmutableEntry(const ImmutableEntry&) = delete;
    ImmutableEntry& operator=(const ImmutableEntry&) = delete;

    bool isSet() const { return m_set; }

private:
    bool setImmutable(bool on) const {
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QByteArray m_path;
    bool m_set = false;
};
