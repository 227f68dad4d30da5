/*
 * Gathers a volume's facts through one descriptor of its root folder, so that they all describe
 * the same folder, and compares two such sets.
 */
#include "platform/MountIdentity.h"

#include "platform/FileSystemUuid.h"

#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

MountIdentity MountIdentity::probe(const QString& mountPoint) {
    MountIdentity identity;
    identity.mountPoint = mountPoint;
    const QByteArray native = QFile::encodeName(mountPoint);
    // With O_NOFOLLOW, a link as the last component fails to open and leaves the identity invalid.
    const int fd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return identity;
    struct stat info {};
    struct statfs fsInfo {};
    const bool ok = ::fstat(fd, &info) == 0 && ::fstatfs(fd, &fsInfo) == 0;
    ::close(fd);
    if (!ok) return identity;
    identity.device = quint64(info.st_dev);
    identity.rootInode = quint64(info.st_ino);
    quint64 fsid = 0;
    static_assert(sizeof(fsInfo.f_fsid) <= sizeof(fsid));
    // The id is an opaque struct, so its bytes are copied as they lie.
    std::memcpy(&fsid, &fsInfo.f_fsid, sizeof(fsInfo.f_fsid));
    identity.fsid = fsid;
    identity.fsType = qint64(fsInfo.f_type);
    identity.fsUuid = fsUuidOfDevice(info.st_dev);
    identity.valid = true;
    return identity;
}

QString MountIdentity::fsUuidOfDevice(quint64 device) { return FileSystemUuid::ofDevice(device); }

// Two failed probes of one place equal each other, hence the test of `valid` first.
bool MountIdentity::sameVolumeAs(const MountIdentity& other) const { return valid && other.valid && *this == other; }
