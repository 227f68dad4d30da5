#include "platform/DestinationDrive.h"

#include <gtest/gtest.h>

namespace {

MountEntry mountAt(const QString& mountPoint, const QString& fsType) {
    MountEntry entry;
    entry.mountPoint = mountPoint;
    entry.fsType = fsType;
    return entry;
}

// Which drive a destination needs, and whether the table holds it: a folder
// on no user volume needs none; a drive's folder is on it only while a mount
// at or below the drive's mount point holds it, not the disk beneath.
TEST(DestinationDrive, AFolderOnADriveIsThereOnlyWhileTheDriveIsMounted) {
    const QStringList roots{QStringLiteral("/media/ana"), QStringLiteral("/mnt")};
    const QString gvfs = DestinationDrive::gvfsFolder();
    const QList<MountEntry> system{mountAt("/", "ext4"), mountAt("/home", "ext4"), mountAt("/run", "tmpfs")};
    QList<MountEntry> drives = system;
    drives << mountAt("/media/ana/SHUTTLE", "exfat") << mountAt("/mnt/raid", "ext4")
           << mountAt("/mnt/raid/archive", "xfs") << mountAt(gvfs, "fuse.gvfsd-fuse");
    const struct {
        QString path;
        QString drive;
        bool withDrives;
        bool withoutDrives;
    } cases[] = {
        {"/home/ana/Footage", "", true, true},
        {"/media/ana", "", true, true},  // the root itself is no drive's
        {"/media/ana/SHUTTLE", "/media/ana/SHUTTLE", true, false},
        {"/media/ana/SHUTTLE/Day 1/", "/media/ana/SHUTTLE", true, false},
        {"/media/ana/SHUTTLE2/Day 1", "/media/ana/SHUTTLE2", false, false},  // a name sharing a prefix
        {"/mnt/raid/archive/2026", "/mnt/raid", true, false},
        {"/mnt/raid/../raid/x", "/mnt/raid", true, false},
        {gvfs + "/smb-share:server=nas,share=footage/Day1", gvfs, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DestinationDrive::expectedMountPoint(c.path, roots), c.drive) << c.path.toStdString();
        EXPECT_EQ(DestinationDrive::isConnected(c.path, drives, roots), c.withDrives) << c.path.toStdString();
        EXPECT_EQ(DestinationDrive::isConnected(c.path, system, roots), c.withoutDrives) << c.path.toStdString();
    }
}

}  // namespace
