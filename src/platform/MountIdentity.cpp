#include "platform/MountIdentity.h"

#include <QDir>
#include <QFile>

#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

// The entry of /dev/disk/by-uuid whose block device is `device`.
QString uuidOfDevice(dev_t device) {
    const QDir folder(QStringLiteral("/dev/disk/by-uuid"));
    const QStringList names = folder.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        struct stat info {};
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        if (::stat(path.constData(), &info) == 0 && S_ISBLK(info.st_mode) && info.st_rdev == device) return name;
    }
    return {};
}

}  // namespace

MountIdentity MountIdentity::probe(const QString& mountPoint) {
    MountIdentity identity;
    identity.mountPoint = mountPoint;
    const QByteArray native = QFile::encodeName(mountPoint);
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
    std::memcpy(&fsid, &fsInfo.f_fsid, sizeof(fsInfo.f_fsid));
    identity.fsid = fsid;
    identity.fsType = qint64(fsInfo.f_type);
    identity.fsUuid = fsUuidOfDevice(info.st_dev);
    identity.valid = true;
    return identity;
}

QString MountIdentity::fsUuidOfDevice(quint64 device) { return uuidOfDevice(dev_t(device)); }

bool MountIdentity::sameVolumeAs(const MountIdentity& other) const { return valid && other.valid && *this == other; }
