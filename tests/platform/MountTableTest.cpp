/*
 * Checks how lines in the form of the kernel's mountinfo table become a list of entries, and how
 * each entry is then judged. The tests hand literal text to parse(), so nothing has to be mounted
 * and the results do not depend on the machine. The parsed entries go on to classify(), which
 * weighs them against a set of places, or to visibleAt(), which looks one up by its mount point.
 * Several tests share the constants kTable and kPlaces, so a line added to kTable moves the
 * indexes and the count expected below.
 */
#include "platform/MountTable.h"

#include <QHash>

#include <gtest/gtest.h>

namespace {

// A table as a desktop system with a card, shares, GVfs and a few traps shows it.
const QByteArray kTable = QByteArrayLiteral(
    "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "24 22 0:22 / /sys rw - sysfs sysfs rw\n"
    "25 22 259:1 / /boot/efi rw - vfat /dev/nvme0n1p1 rw,fmask=0077\n"
    "26 22 259:3 / /boot rw - ext4 /dev/nvme0n1p3 rw\n"
    "27 22 7:0 / /snap/core/123 ro - squashfs /dev/loop0 ro\n"
    "28 22 0:50 / /run/user/1000 rw - tmpfs tmpfs rw,size=1G\n"
    "29 28 0:51 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
    "30 22 8:17 / /media/anna/EOS\\040DIGITAL rw - exfat /dev/sdb1 rw\n"
    "31 22 0:60 / /mnt/nas/Media rw - cifs //192.168.1.20/Media rw,username=anna,password=secret\n"
    "32 22 0:61 / /mnt/nas/Media\\040Backup rw - smb3 //nas.local/Media\\040Backup rw\n"
    "33 22 8:17 /DCIM /mnt/bound rw - exfat /dev/sdb1 rw\n"
    "34 22 0:62 / /srv/nfs rw - nfs4 fileserver:/export rw\n"
    "35 22 0:63 / /media/anna/tmp rw - tmpfs tmpfs rw\n"
    "36 22 8:33 / /data rw - ext4 /dev/sdc1 rw\n"
    "garbage line\n"
    "37 22 8:49 / /mnt/with\\134backslash rw shared:5 master:2 - ext4 /dev/sdd1 rw\n");

const QStringList kRoots = {QStringLiteral("/media/anna"), QStringLiteral("/run/media/anna"), QStringLiteral("/mnt")};
// Local volumes are expected only below the roots: /media/anna/EOS DIGITAL in the table counts and
// /data does not. The second member is this user's own GVfs mount point, which lies outside the
// roots and is matched separately.
const MountTable::UserVolumePlaces kPlaces{kRoots, QStringLiteral("/run/user/1000/gvfs")};

}  // namespace

// The literal doubles each backslash, so parse() sees the four characters \040, octal for 32, and
// must give a space. Mount IDs rise by one from 22 at index 0, which puts the card with ID 30 at
// index 8.
TEST(MountTable, ParsesFieldsAndUndoesEscapes) {
    const QList<MountEntry> entries = MountTable::parse(kTable);
    ASSERT_EQ(entries.size(), 16);  // the garbage line is passed over
    const MountEntry& card = entries.at(8);
    EXPECT_EQ(card.mountId, 30);
    EXPECT_EQ(card.parentId, 22);
    EXPECT_EQ(card.device, QStringLiteral("8:17"));
    EXPECT_EQ(card.mountPoint, QStringLiteral("/media/anna/EOS DIGITAL"));
    EXPECT_EQ(card.fsType, QStringLiteral("exfat"));
    EXPECT_EQ(card.source, QStringLiteral("/dev/sdb1"));
    EXPECT_EQ(entries.at(10).source, QStringLiteral("//nas.local/Media Backup"));
    // This mount has the same device, 8:17, and the same source as the card at index 8. Its root
    // field, /DCIM instead of /, shows that it is a sub-folder bound elsewhere, and the
    // classification below depends on it.
    EXPECT_EQ(entries.at(11).root, QStringLiteral("/DCIM"));
    // Optional fields before the separator do not shift the rest.
    EXPECT_EQ(entries.last().mountPoint, QStringLiteral("/mnt/with\\backslash"));
    // Two optional fields stand before the dash here, one on the first line and none on the
    // card's, so the type has to be found from the separator and not by a fixed column.
    EXPECT_EQ(entries.last().fsType, QStringLiteral("ext4"));
}

TEST(MountTable, UnescapeLeavesIncompleteEscapesAlone) {
    // An escape is a backslash with three octal digits: 040 is 32, a space, 011 is 9, a tab, and
    // 012 is 10, a line break.
    EXPECT_EQ(MountTable::unescape("a\\040b\\011c\\012d"), QStringLiteral("a b\tc\nd"));
    EXPECT_EQ(MountTable::unescape("tail\\04"), QStringLiteral("tail\\04"));
    // Three digits follow, but 9 is not an octal digit, so the text stays as written.
    EXPECT_EQ(MountTable::unescape("x\\999"), QStringLiteral("x\\999"));
    // Octal 303 and 251 are the bytes C3 and A9, which only together form é in UTF-8. Escapes have
    // to be undone as bytes before the text is decoded; made into characters one by one they would
    // give two wrong letters.
    EXPECT_EQ(MountTable::unescape("caf\\303\\251"), QStringLiteral("café"));
}

TEST(MountTable, ClassifiesUserVolumes) {
    using K = MountTable::MountKind;
    const QList<MountEntry> entries = MountTable::parse(kTable);
    QHash<QString, K> kinds;
    // Keyed by the unescaped mount point. Each one occurs once in kTable, so no entry overwrites
    // another; a lookup of a path that is not there would give a default K rather than fail.
    for (const MountEntry& entry : entries) kinds.insert(entry.mountPoint, MountTable::classify(entry, kPlaces));

    EXPECT_EQ(kinds.value(QStringLiteral("/")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/proc")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/boot")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/boot/efi")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/snap/core/123")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/run/user/1000")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/run/user/1000/gvfs")), K::gvfsRoot);
    EXPECT_EQ(kinds.value(QStringLiteral("/media/anna/EOS DIGITAL")), K::localVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/mnt/nas/Media")), K::networkVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/mnt/nas/Media Backup")), K::networkVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/mnt/bound")), K::notUserVolume);  // bind of a sub-folder
    EXPECT_EQ(kinds.value(QStringLiteral("/srv/nfs")), K::networkVolume);    // network, outside the roots
    // Lying below a root is not enough: a tmpfs there holds no drive or share of the user's.
    EXPECT_EQ(kinds.value(QStringLiteral("/media/anna/tmp")), K::notUserVolume);
    EXPECT_EQ(kinds.value(QStringLiteral("/data")), K::notUserVolume);  // outside the roots
    EXPECT_EQ(kinds.value(QStringLiteral("/mnt/with\\backslash")), K::localVolume);
}

TEST(MountTable, RootsMatchWholeFolderNames) {
    EXPECT_TRUE(MountTable::isAtOrBelow(QStringLiteral("/mnt"), QStringLiteral("/mnt/")));
    EXPECT_TRUE(MountTable::isAtOrBelow(QStringLiteral("/mnt/x"), QStringLiteral("/mnt")));
    // The path begins with the text of the root, but no slash follows it, so a plain prefix
    // comparison would wrongly accept it.
    EXPECT_FALSE(MountTable::isAtOrBelow(QStringLiteral("/mntx"), QStringLiteral("/mnt")));
    EXPECT_FALSE(MountTable::isAtOrBelow(QStringLiteral("/bootleg"), QStringLiteral("/boot")));
}

TEST(MountTable, VisibleEntryIsTheLastMountedThere) {
    const QList<MountEntry> entries = MountTable::parse(
        "40 22 8:1 / /mnt/card rw - vfat /dev/sdb1 rw\n"
        "41 40 8:2 / /mnt/card rw - exfat /dev/sdc1 rw\n");
    // Mount 41 has 40 as its parent and covers it at the same place, so the later line must win.
    // The trailing slash of the question must not prevent the match.
    const MountEntry* top = MountTable::visibleAt(entries, QStringLiteral("/mnt/card/"));
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->mountId, 41);
    EXPECT_EQ(MountTable::visibleAt(entries, QStringLiteral("/mnt/car")), nullptr);
}

// Where a copy writes as onto a drive of this machine and where as onto a
// share (the lock file, one card at a time): a drive a FUSE driver serves is
// a local drive, every other FUSE mount a share.
TEST(MountTable, ClassifiesDrivesAndSharesFromTheirMountLines) {
    using K = MountTable::MountKind;
    // The kind and the remote flag are separate answers: classify() also weighs the place, while
    // isRemoteFileSystem() is given the type alone. An sshfs mount in the home folder is therefore
    // remote and yet not a user volume.
    const struct {
        const char* line;
        K kind;
        bool remote;
    } cases[] = {
        {"40 22 0:41 / /media/anna/FAT32 rw - fuse.fusefat fusefat rw,user_id=0", K::localVolume, false},
        {"41 22 0:42 / /media/anna/EXFAT rw - fuseblk /dev/sdb1 rw,user_id=0,allow_other,blksize=4096",
         K::localVolume, false},
        {"42 22 0:43 / /mnt/exfat rw - fuse.exfat /dev/sdc1 rw,user_id=0", K::localVolume, false},
        {"43 22 0:44 / /mnt/ntfs rw - fuse.ntfs-3g /dev/sdd1 rw", K::localVolume, false},
        {"44 22 8:17 / /media/anna/CARD rw - exfat /dev/sde1 rw", K::localVolume, false},
        {"45 22 0:60 / /mnt/nas rw - cifs //127.0.0.1/footage rw,username=smbtest", K::networkVolume, true},
        {"46 22 0:61 / /srv/nfs rw - nfs4 server:/export rw", K::networkVolume, true},
        {"47 28 0:51 / /run/user/1000/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000", K::gvfsRoot, true},
        {"48 22 0:62 / /mnt/remote rw - fuse.sshfs anna@host:/srv rw", K::networkVolume, true},
        {"49 22 0:63 / /mnt/unknown rw - fuse something rw", K::networkVolume, true},
        {"50 22 0:64 / /home/anna/remote rw - fuse.sshfs anna@host:/srv rw", K::notUserVolume, true},
        // Another user's, or another session's, GVfs mount holds their shares, not ours.
        {"51 28 0:52 / /run/user/1001/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1001", K::notUserVolume, true},
        {"52 28 0:53 / /root/.cache/gvfs rw - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=0", K::notUserVolume, true},
    };
    for (const auto& c : cases) {
        const QList<MountEntry> entries = MountTable::parse(c.line);
        // Stops before first() is called on an empty list, should a line not parse.
        ASSERT_EQ(entries.size(), 1) << c.line;
        EXPECT_EQ(MountTable::classify(entries.first(), kPlaces), c.kind) << c.line;
        EXPECT_EQ(MountTable::isRemoteFileSystem(entries.first().fsType), c.remote) << c.line;
    }
}

// Confined to its roots (as a test over the real mount table is), a kernel
// share mounted elsewhere is not listed; below the roots it still is.
TEST(MountTable, KernelSharesOutsideTheRootsCanBeLeftOut) {
    using K = MountTable::MountKind;
    // A copy with one member changed, so the two sets differ only in how they treat kernel shares
    // and the expectations below can be put down to that.
    MountTable::UserVolumePlaces confined = kPlaces;
    confined.kernelSharesAnywhere = false;
    const QList<MountEntry> elsewhere = MountTable::parse("46 22 0:61 / /srv/nfs rw - nfs4 server:/export rw");
    const QList<MountEntry> below = MountTable::parse("45 22 0:60 / /mnt/nas rw - cifs //nas/footage rw");
    ASSERT_EQ(elsewhere.size(), 1);
    ASSERT_EQ(below.size(), 1);
    EXPECT_EQ(MountTable::classify(elsewhere.first(), kPlaces), K::networkVolume);
    EXPECT_EQ(MountTable::classify(elsewhere.first(), confined), K::notUserVolume);
    EXPECT_EQ(MountTable::classify(below.first(), confined), K::networkVolume);
}
