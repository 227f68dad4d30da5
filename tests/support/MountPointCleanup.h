#pragma once

#include <QFile>
#include <QString>

#include <sys/mount.h>

// Takes off every mount stacked on `mountPoint` when it goes, so a test that
// mounts and unmounts a drive there leaves nothing mounted, also when a check
// failed between a mount and its unmount.
class MountPointCleanup {
public:
    explicit MountPointCleanup(const QString& mountPoint) : m_mountPoint(QFile::encodeName(mountPoint)) {}
    ~MountPointCleanup() {
        for (int i = 0; i < 8; ++i)
            if (::umount2(m_mountPoint.constData(), MNT_DETACH) != 0) break;
    }
    MountPointCleanup(const MountPointCleanup&) = delete;
    MountPointCleanup& operator=(const MountPointCleanup&) = delete;

private:
    QByteArray m_mountPoint;
};
