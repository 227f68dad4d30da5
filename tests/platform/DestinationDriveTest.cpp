#include "platform/DestinationDrive.h"

#include <QJsonObject>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

MountEntry mountAt(const QString& mountPoint, const QString& fsType, const QString& source = QStringLiteral("none"),
                   const QString& device = QStringLiteral("0:99")) {
    MountEntry entry;
    entry.mountPoint = mountPoint;
    entry.fsType = fsType;
    entry.source = source;
    entry.device = device;
    entry.root = QStringLiteral("/");
    return entry;
}

// Each case's folders are its own: the mount remembered for one never
// answers for another.
QString unique(const QString& path) {
    return path + QStringLiteral("/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

const DriveRoots kRoots{{QStringLiteral("/media/ana"), QStringLiteral("/run/media/ana"), QStringLiteral("/mnt")},
                        {QStringLiteral("/mnt")}};
const QList<MountEntry> kSystem{mountAt("/", "ext4", "/dev/nvme0n1p2", "259:2"),
                                mountAt("/home", "ext4", "/dev/nvme0n1p3", "259:3"), mountAt("/run", "tmpfs")};

// A folder is on its drive while the mount that held it when it was first
// looked at is mounted there again, wherever that mount is; a folder of the
// system disk stays on it, and a share needs its mount wherever it is
// mounted.
TEST(DestinationDrive, AFolderIsOnItsDriveOnlyWhileTheMountThatHeldItIsThereAgain) {
    const struct {
        const char* what;
        QString mountPoint;  // empty: the folder is on the system disk
        QString fsType;
        QString source;
        QString folderBelow;  // the folder, below `mountPoint` (or absolute when no mount)
        bool whileMounted;
        bool onceGone;
    } cases[] = {
        {"a drive at /mnt itself", "/mnt", "ext4", "/dev/sdb1", "/mnt/Projects", true, false},
        {"a drive below /mnt", "/mnt/raid", "xfs", "/dev/md0", "/mnt/raid/2026", true, false},
        {"a drive below /media/$USER", "/media/ana/SHUTTLE", "exfat", "/dev/sdc1", "/media/ana/SHUTTLE/Day 1", true,
         false},
        {"a share below /media", "/media/nas", "cifs", "//nas/footage", "/media/nas/Day1", true, false},
        {"a share below /srv", "/srv/nas", "nfs4", "nas:/footage", "/srv/nas/Day1", true, false},
        {"an sshfs share in the home folder", "/home/ana/nas", "fuse.sshfs", "ana@nas:/footage",
         "/home/ana/nas/Day1", true, false},
        {"a plain folder under /mnt", "", "", "", "/mnt/archive", true, true},
        {"a plain folder in the home folder", "", "", "", "/home/ana/Footage", true, true},
        {"a drive outside the user roots", "/data", "ext4", "/dev/sdd1", "/data/Footage", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = unique(c.folderBelow);
        QList<MountEntry> mounted = kSystem;
        if (!c.mountPoint.isEmpty()) mounted << mountAt(c.mountPoint, c.fsType, c.source, "8:17");
        EXPECT_EQ(DestinationDrive::isConnected(folder, mounted, kRoots), c.whileMounted);
        EXPECT_EQ(DestinationDrive::isConnected(folder, kSystem, kRoots), c.onceGone);
        EXPECT_EQ(DestinationDrive::isConnected(folder, mounted, kRoots), c.whileMounted) << "mounted again";
        if (!c.onceGone) {
            // Another drive or share mounted in its place is not its drive.
            QList<MountEntry> other = kSystem;
            other << mountAt(c.mountPoint, c.fsType, "/dev/sdz9", "8:99");
            EXPECT_FALSE(DestinationDrive::isConnected(folder, other, kRoots));
        }
    }
}

// A folder the user chose, plain or on a drive, with a drive mounted over it
// since, or over a folder between it and the file system it was chosen on:
// the folder now shows that drive, which is not the place chosen, and the
// drive in the way is named. A mount below the folder changes nothing;
// chosen anew, the folder is held to the drive it is on then.
TEST(DestinationDrive, AFolderCoveredByADriveSinceItWasChosenIsNotTheDestination) {
    const struct {
        const char* what;
        QString chosenOn;  // a drive's mount point, "" for the system disk
        QString folderBelow;
        QString mountAt;  // "" for the folder itself, an absolute path, or one below the folder
        bool covered;
    } cases[] = {
        {"a drive over a folder under /mnt", "", "/mnt/archive", "", true},
        {"a drive at /mnt above a folder under it", "", "/mnt/archive", "/mnt", true},
        {"a drive over a folder in the home folder", "", "/home/ana/Footage", "", true},
        {"a drive over the home folder above it", "", "/home/ana/Footage", "/home/ana", true},
        {"a drive over a folder on a drive", "/media/ana/SHUTTLE", "/media/ana/SHUTTLE/Day1", "", true},
        {"a drive below a folder of the system disk", "", "/home/ana/Footage", "sub", false},
        {"a drive below a folder on a drive", "/media/ana/SHUTTLE", "/media/ana/SHUTTLE/Day1", "sub", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = unique(c.folderBelow);
        QList<MountEntry> chosen = kSystem;
        if (!c.chosenOn.isEmpty()) chosen << mountAt(c.chosenOn, "exfat", "/dev/sdc1", "8:33");
        EXPECT_TRUE(DestinationDrive::isConnected(folder, chosen, kRoots));
        const QString mountPoint = c.mountAt.isEmpty()         ? folder
                                   : c.mountAt.startsWith('/') ? c.mountAt
                                                               : folder + "/" + c.mountAt;
        QList<MountEntry> table = chosen;
        table << mountAt(mountPoint, "ext4", "/dev/loop7", "7:7");
        const DestinationDrive::Standing now = DestinationDrive::standing(folder, table, kRoots);
        EXPECT_EQ(now.kind, c.covered ? DestinationDrive::Standing::Kind::covered : DestinationDrive::Standing::Kind::there);
        if (c.covered) {
            EXPECT_EQ(now.inTheWay.mountPoint, mountPoint);
            EXPECT_EQ(DestinationDrive::driveName(now.inTheWay), QStringLiteral("/dev/loop7"));
        }
        EXPECT_TRUE(DestinationDrive::isConnected(folder, chosen, kRoots)) << "the drive gone again";
        DestinationDrive::forgetChoice(folder);
        EXPECT_TRUE(DestinationDrive::isConnected(folder, table, kRoots)) << "chosen anew";
        EXPECT_TRUE(DestinationDrive::isConnected(folder, table, kRoots));
    }
}

// The file system a folder of the system disk was chosen on is remembered
// with the choice, and stored with a preset, as a drive's is; a mount stored
// by an earlier version (no device) still holds its folder.
TEST(DestinationDrive, AFolderOfTheSystemDiskIsRememberedWithItsFileSystem) {
    const QString folder = unique(QStringLiteral("/home/ana/Footage"));
    EXPECT_TRUE(DestinationDrive::isConnected(folder, kSystem, kRoots));
    const DestinationMount chosen = DestinationDrive::rememberedMount(folder);
    EXPECT_EQ(chosen.mountPoint, QStringLiteral("/home"));
    EXPECT_EQ(chosen.device, QStringLiteral("259:3"));
    EXPECT_EQ(DestinationMount::fromJson(chosen.toJson()), chosen);

    QJsonObject earlier = chosen.toJson();
    earlier.remove(QStringLiteral("device"));
    const QString stored = unique(QStringLiteral("/home/ana/Footage"));
    DestinationDrive::rememberStored(stored, DestinationMount::fromJson(earlier));
    EXPECT_TRUE(DestinationDrive::isConnected(stored, kSystem, kRoots));
    QList<MountEntry> covered = kSystem;
    covered << mountAt(stored, "ext4", "/dev/loop7", "7:7");
    EXPECT_EQ(DestinationDrive::standing(stored, covered, kRoots).kind, DestinationDrive::Standing::Kind::covered);
    // The system disk's partition gone: the folder is no longer on it.
    QList<MountEntry> withoutHome{kSystem.first()};
    EXPECT_EQ(DestinationDrive::standing(stored, withoutHome, kRoots).kind,
              DestinationDrive::Standing::Kind::notConnected);
}

// A share that is not there is a share, not a drive, to the user.
TEST(DestinationDrive, AShareThatIsNotThereIsAShare) {
    const QString folder = unique(QStringLiteral("/srv/nas/Day1"));
    QList<MountEntry> mounted = kSystem;
    mounted << mountAt("/srv/nas", "cifs", "//nas/footage", "0:77");
    EXPECT_TRUE(DestinationDrive::isConnected(folder, mounted, kRoots));
    const DestinationDrive::Standing gone = DestinationDrive::standing(folder, kSystem, kRoots);
    EXPECT_EQ(gone.kind, DestinationDrive::Standing::Kind::notConnected);
    EXPECT_TRUE(gone.onShare());
    const QString onDrive = unique(QStringLiteral("/media/ana/SHUTTLE"));
    QList<MountEntry> drive = kSystem;
    drive << mountAt("/media/ana/SHUTTLE", "exfat", "/dev/sdc1", "8:33");
    EXPECT_TRUE(DestinationDrive::isConnected(onDrive, drive, kRoots));
    EXPECT_FALSE(DestinationDrive::standing(onDrive, kSystem, kRoots).onShare());
}

// Below a root that holds nothing but mounts, a folder with no mount of its
// own is a drive's bare mount point: no destination, until its drive is
// mounted, which it is then held to.
TEST(DestinationDrive, AFolderWithNoMountOfItsOwnBelowAMountOnlyRootIsNoDestination) {
    const QString folder = unique(QStringLiteral("/media/ana/SHUTTLE"));
    EXPECT_FALSE(DestinationDrive::isConnected(folder, kSystem, kRoots));
    EXPECT_FALSE(DestinationDrive::isConnected(unique(QStringLiteral("/run/media/ana/X")), kSystem, kRoots));
    QList<MountEntry> mounted = kSystem;
    mounted << mountAt("/media/ana/SHUTTLE", "exfat", "/dev/sdc1", "8:33");
    EXPECT_TRUE(DestinationDrive::isConnected(folder, mounted, kRoots));
    EXPECT_FALSE(DestinationDrive::isConnected(folder, kSystem, kRoots));
    EXPECT_TRUE(DestinationDrive::isConnected(QStringLiteral("/media/ana"), kSystem, kRoots)) << "the root itself";
}

// A GVfs share unmounted leaves the GVfs mount: its folder is what goes.
TEST(DestinationDrive, AGvfsShareIsThereWhileItsFolderIsListed) {
    const QString gvfs = DestinationDrive::gvfsFolder();
    const QString share = gvfs + "/smb-share:server=nas,share=" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<MountEntry> table = kSystem;
    table << mountAt(gvfs, "fuse.gvfsd-fuse", "gvfsd-fuse", "0:55");
    bool listed = true;
    const auto there = [&](const QString& folder) { return folder == share && listed; };
    EXPECT_TRUE(DestinationDrive::isConnected(share + "/Day1", table, kRoots, there));
    EXPECT_EQ(DestinationDrive::rememberedMount(share + "/Day1").mountPoint, share);
    listed = false;
    EXPECT_FALSE(DestinationDrive::isConnected(share + "/Day1", table, kRoots, there));
    listed = true;
    EXPECT_TRUE(DestinationDrive::isConnected(share + "/Day1", table, kRoots, there));
    EXPECT_FALSE(DestinationDrive::isConnected(share + "/Day1", kSystem, kRoots, there)) << "GVfs itself gone";
}

// A stored choice's mount is the one the folder is held to; a folder the user
// chooses anew is held to the mount it is on then.
TEST(DestinationDrive, AStoredMountHoldsUntilTheFolderIsChosenAnew) {
    const QString folder = unique(QStringLiteral("/mnt/Projects"));
    const DestinationMount stored{"/mnt", "ext4", "/dev/sdb1", QString(), QString()};
    DestinationDrive::rememberStored(folder, stored);
    DestinationDrive::rememberStored(folder, {"/mnt", "ext4", "/dev/sdq1", QString(), QString()});
    EXPECT_EQ(DestinationDrive::rememberedMount(folder), stored) << "a stored mount does not replace a remembered one";
    QList<MountEntry> other = kSystem;
    other << mountAt("/mnt", "ext4", "/dev/sdc1", "8:33");
    EXPECT_FALSE(DestinationDrive::isConnected(folder, other, kRoots));
    EXPECT_FALSE(DestinationDrive::isConnected(folder, kSystem, kRoots));
    DestinationDrive::forgetChoice(folder);
    EXPECT_TRUE(DestinationDrive::isConnected(folder, other, kRoots));
    EXPECT_EQ(DestinationDrive::rememberedMount(folder).source, QStringLiteral("/dev/sdc1"));

    const DestinationMount back = DestinationMount::fromJson(stored.toJson());
    EXPECT_EQ(back, stored);
    EXPECT_TRUE(DestinationMount::fromJson(QJsonValue()).isEmpty());
}

// A folder inside a card, or on the card's device mounted elsewhere, is on
// the card; a card that is no mount of its own holds only its inside.
TEST(DestinationDrive, AFolderIsOnTheCardInsideItOrOnItsDevice) {
    QList<MountEntry> table = kSystem;
    table << mountAt("/media/ana/A001", "exfat", "/dev/sdb1", "8:17") << mountAt("/mnt/again", "exfat", "/dev/sdb1", "8:17")
          << mountAt("/media/ana/SHUTTLE", "ext4", "/dev/sdc1", "8:33");
    EXPECT_TRUE(DestinationDrive::isOnCard("/media/ana/A001", "/media/ana/A001", table));
    EXPECT_TRUE(DestinationDrive::isOnCard("/media/ana/A001/BACKUP/", "/media/ana/A001", table));
    EXPECT_TRUE(DestinationDrive::isOnCard("/mnt/again/BACKUP", "/media/ana/A001", table));
    EXPECT_FALSE(DestinationDrive::isOnCard("/media/ana/A0012/BACKUP", "/media/ana/A001", table));
    EXPECT_FALSE(DestinationDrive::isOnCard("/media/ana/SHUTTLE/Footage", "/media/ana/A001", table));
    EXPECT_FALSE(DestinationDrive::isOnCard("/home/ana/Footage", "/home/ana/card", table)) << "a folder card";
    EXPECT_TRUE(DestinationDrive::isOnCard("/home/ana/card/x", "/home/ana/card", table));
}

}  // namespace
