/*
 * Checks which mounts of a made-up table are listed as user volumes, and with what facts.
 * MountFixture builds the table, sysfs entries, labels and folders, list() turns them into
 * MountedVolume records, and the tests look these up by name. Single tests add GVfs folders, a
 * space probe that hangs, image files in place of drives or a fake UDisks2 client. A new
 * VolumeLister is made for each listing, so whatever must last from one to the next, such as the
 * check still running on a dead share, has to live outside the lister.
 */
#include "platform/VolumeLister.h"

#include "platform/MountWatcher.h"

#include "support/EventLoop.h"
#include "support/HungPaths.h"
#include "support/MountFixture.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The pointer leads into the given list, so callers keep that list in a variable and leave it
// unchanged while they use the result. Null means that no volume has the name; of several with the
// same name the first is returned.
const MountedVolume* byName(const QList<MountedVolume>& volumes, const QString& name) {
    for (const MountedVolume& volume : volumes)
        if (volume.name == name) return &volume;
    return nullptr;
}

}  // namespace

TEST(VolumeLister, ListsUserVolumesWithTheirFacts) {
    MountFixture fx;
    // A USB card reader, a built-in SD slot, eMMC, a system disk and a share.
    fx.addSysfsPartition(QStringLiteral("pci0000:00/0000:00:14.0/usb2/2-1/host6/block/sdb"), QStringLiteral("sdb1"),
                         QStringLiteral("8:17"), true);
    // This slot and the eMMC below share the mmcblk naming and the false flag. Only the type, SD
    // or MMC, tells them apart: the SD card must come out removable, the eMMC internal.
    fx.addSysfsPartition(QStringLiteral("platform/mmc0/mmc0:aaaa/block/mmcblk0"), QStringLiteral("mmcblk0p1"),
                         QStringLiteral("179:1"), false, QStringLiteral("SD"));
    fx.addSysfsPartition(QStringLiteral("platform/mmc1/mmc1:0001/block/mmcblk1"), QStringLiteral("mmcblk1p1"),
                         QStringLiteral("179:33"), false, QStringLiteral("MMC"));
    fx.addSysfsPartition(QStringLiteral("pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1"), QStringLiteral("nvme0n1p3"),
                         QStringLiteral("259:3"), false);
    // On USB like the card reader, but with the flag false. It must be neither removable nor
    // internal, so being on USB does not make a disk removable, and not being removable does not
    // make it internal.
    fx.addSysfsPartition(QStringLiteral("pci0000:00/0000:00:14.0/usb3/3-2/host7/block/sdc"), QStringLiteral("sdc1"),
                         QStringLiteral("8:33"), false);

    // In udev label names \x20 stands for a space. The returned path serves as the mount source,
    // so the lister meets a label here and not plain /dev/sdb1.
    const QString readerDevice = fx.addLabel(QStringLiteral("EOS\\x20DIGITAL"), QStringLiteral("sdb1"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("EOS DIGITAL")), QStringLiteral("exfat"), readerDevice,
                QStringLiteral("8:17"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("sdslot")), QStringLiteral("vfat"), QStringLiteral("/dev/mmcblk0p1"),
                QStringLiteral("179:1"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("emmc")), QStringLiteral("ext4"), QStringLiteral("/dev/mmcblk1p1"),
                QStringLiteral("179:33"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("internal")), QStringLiteral("ext4"),
                QStringLiteral("/dev/nvme0n1p3"), QStringLiteral("259:3"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("SSD")), QStringLiteral("ntfs3"), QStringLiteral("/dev/sdc1"),
                QStringLiteral("8:33"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("Media")), QStringLiteral("cifs"), QStringLiteral("//nas/Media"));
    // Memory-backed, so it is no volume a user would copy from and must be left out.
    fx.addMount(fx.makeMountPoint(QStringLiteral("scratch")), QStringLiteral("tmpfs"), QStringLiteral("tmpfs"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("gone")), QStringLiteral("ext4"), QStringLiteral("/dev/sdz1"));
    QDir(fx.volumesRoot()).rmdir(QStringLiteral("gone"));  // its facts cannot be read

    const QList<MountedVolume> volumes = VolumeLister(fx.options()).list();
    // Eight mounts were added. The tmpfs and the one whose folder was removed drop out, which
    // leaves six.
    ASSERT_EQ(volumes.size(), 6);

    const MountedVolume* card = byName(volumes, QStringLiteral("EOS DIGITAL"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->isRemovable);
    EXPECT_TRUE(card->isLocal);
    EXPECT_FALSE(card->isInternal);
    // The table's type exfat is turned into a name for display, just as cifs becomes SMB for the
    // share below.
    EXPECT_EQ(card->filesystemType, QStringLiteral("ExFAT"));
    EXPECT_GT(card->totalSize, 0);
    EXPECT_GE(card->totalSize, card->freeSize);

    const MountedVolume* slot = byName(volumes, QStringLiteral("sdslot"));
    ASSERT_TRUE(slot);
    EXPECT_TRUE(slot->isRemovable);

    const MountedVolume* emmc = byName(volumes, QStringLiteral("emmc"));
    ASSERT_TRUE(emmc);
    EXPECT_FALSE(emmc->isRemovable);
    EXPECT_TRUE(emmc->isInternal);

    const MountedVolume* internal = byName(volumes, QStringLiteral("internal"));
    ASSERT_TRUE(internal);
    EXPECT_FALSE(internal->isRemovable);
    EXPECT_TRUE(internal->isInternal);

    const MountedVolume* ssd = byName(volumes, QStringLiteral("SSD"));
    ASSERT_TRUE(ssd);
    EXPECT_FALSE(ssd->isRemovable);
    EXPECT_FALSE(ssd->isInternal);  // on USB

    const MountedVolume* share = byName(volumes, QStringLiteral("Media"));
    ASSERT_TRUE(share);
    EXPECT_FALSE(share->isLocal);
    EXPECT_FALSE(share->isRemovable);
    EXPECT_EQ(share->filesystemType, QStringLiteral("SMB"));
}

// Each folder of the GVfs mount is a volume of its own: a share is a network
// drive named by its share, a camera or phone on USB (gphoto2, MTP) a source
// like a card, named by its device with GVfs's escapes undone.
TEST(VolumeLister, GvfsFoldersAreSharesOrDevicesOfTheirOwn) {
    MountFixture fx;
    const QString gvfs = fx.root() + QStringLiteral("/run/user/1000/gvfs");
    QDir().mkpath(gvfs + QStringLiteral("/smb-share:server=nas.local,share=raw%20footage"));
    QDir().mkpath(gvfs + QStringLiteral("/sftp:host=example.org"));
    QDir().mkpath(gvfs + QStringLiteral("/gphoto2:host=Canon_EOS_R5"));
    QDir().mkpath(gvfs + QStringLiteral("/mtp:host=Google_Pixel%2C_7"));
    // Only the parent folder is in the mount table. Its four subfolders are not mounts themselves,
    // so the lister has to read the folder to find them.
    fx.addMount(gvfs, QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"));

    const QList<MountedVolume> volumes = VolumeLister(fx.options()).list();
    ASSERT_EQ(volumes.size(), 4);
    // Pairs the raw folder name with the name to be shown. Percent escapes are undone, so
    // raw%20footage becomes "raw footage", and in a device's host an underscore also turns into a
    // space. The sftp folder has no share field and keeps its whole name.
    struct Case {
        QString name;
        QString folder;
        bool isLocal;
        bool isRemovable;
    };
    const Case cases[] = {
        {QStringLiteral("raw footage"), QStringLiteral("smb-share:server=nas.local,share=raw%20footage"), false, false},
        {QStringLiteral("sftp:host=example.org"), QStringLiteral("sftp:host=example.org"), false, false},
        {QStringLiteral("Canon EOS R5"), QStringLiteral("gphoto2:host=Canon_EOS_R5"), true, true},
        {QStringLiteral("Google Pixel, 7"), QStringLiteral("mtp:host=Google_Pixel%2C_7"), true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        const MountedVolume* volume = byName(volumes, c.name);
        ASSERT_TRUE(volume);
        // The mount point keeps the escaped folder name, because the decoded text is not a path
        // that exists on disk.
        EXPECT_EQ(volume->mountPoint, gvfs + QLatin1Char('/') + c.folder);
        EXPECT_EQ(volume->isLocal, c.isLocal);
        EXPECT_EQ(volume->isRemovable, c.isRemovable);
        EXPECT_FALSE(volume->isInternal);
    }
}

// Only this session's GVfs folder holds our shares: another user's (or
// another session's) GVfs mount in the same mount table is not listed, and
// neither is its GVfs folder watched.
TEST(VolumeLister, ListsTheSharesOfThisSessionsGvfsFolderOnly) {
    MountFixture fx;
    const QString ours = fx.gvfsFolder();
    const QString theirs = fx.root() + QStringLiteral("/run/user/1001/gvfs");
    QDir().mkpath(ours + QStringLiteral("/smb-share:server=nas,share=footage"));
    QDir().mkpath(theirs + QStringLiteral("/smb-share:server=other,share=private"));
    fx.addMount(ours, QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"));
    // Both mounts have the same type and source, so only the path can tell this session's folder
    // from the other one.
    fx.addMount(theirs, QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"));

    const QList<MountedVolume> volumes = VolumeLister(fx.options()).list();
    ASSERT_EQ(volumes.size(), 1);
    EXPECT_EQ(volumes.first().name, QStringLiteral("footage"));
    EXPECT_EQ(volumes.first().mountPoint, ours + QStringLiteral("/smb-share:server=nas,share=footage"));

    MountWatcher watcher(fx.mountInfoPath(), nullptr, ours);
    ASSERT_TRUE(watcher.start());
    // The folder has no entry named x, but any answer, even "not listed", shows that the watcher
    // has read it. Waiting for this gives the next check its meaning, since an empty answer before
    // that could just mean "not yet".
    ASSERT_TRUE(waitUntil([&] { return watcher.isGvfsFolderListed(ours + QStringLiteral("/x")).has_value(); }));
    // Tests that the optional is empty, not that it holds false: the watcher knows nothing about a
    // folder it does not watch.
    EXPECT_FALSE(watcher.isGvfsFolderListed(theirs + QStringLiteral("/smb-share:server=other,share=private")));
}

// A share that stopped answering is left out of every listing, and however
// often it is listed, one check of it runs: the next listings do not wait on
// it again or start another. Once it answers, it is listed again.
TEST(VolumeLister, ADeadShareHoldsOneCheckHoweverOftenItIsListed) {
    MountFixture fx;
    const QString share = fx.makeMountPoint(QStringLiteral("Media"));
    fx.addMount(share, QStringLiteral("cifs"), QStringLiteral("//nas/Media"));
    const QString card = fx.addCard(QStringLiteral("A001"), 0);
    fx.mountCard(card, 0);
    ReleasePathsAtEnd release;
    const auto hung = release.make({share});
    auto probes = std::make_shared<std::atomic<int>>(0);
    VolumeLayerOptions options = fx.options();
    // Keeps the test short: a listing gives up on the silent share after about 0.3 seconds.
    options.factsTimeoutMs = 300;
    // The probe for the share is still waiting after the listing that started it has returned. The
    // counter and the hung paths are therefore captured as shared pointers, and the counter is
    // atomic.
    options.spaceProbe = [hung, probes](const QString& path) -> std::optional<VolumeSpace> {
        // Counted before the wait, so a probe that hangs is counted as well.
        ++*probes;
        hung->waitIfHung(path);
        return VolumeSpace{1000, 500};
    };

    for (int listing = 0; listing < 5; ++listing) {
        const QList<MountedVolume> volumes = VolumeLister(options).list();
        ASSERT_EQ(volumes.size(), 1) << listing;
        EXPECT_EQ(volumes.first().name, QStringLiteral("A001"));
    }
    // Counts the probes held on the share at this moment. If each of the five listings started its
    // own, this would be 5.
    EXPECT_EQ(hung->waiting.load(), 1);
    EXPECT_EQ(probes->load(), 5 + 1);  // the card each time, the share once

    hung->release();
    // The freed check needs a moment to finish, and a listing made before that may still lack the
    // share. Listing is repeated until both volumes appear.
    ASSERT_TRUE(waitUntil([&] { return VolumeLister(options).list().size() == 2; }, 10000));
}

// "fuseblk" is what the kernel calls exFAT and NTFS under FUSE alike: the
// drive's own first sector says which it is.
TEST(VolumeLister, AFuseDriveShowsTheFileSystemItHas) {
    MountFixture fx;
    // Writes a file of one 512-byte sector with the signature at byte 3, where a boot sector keeps
    // its eight-character OEM name after the jump instruction. The returned path is then used as
    // the mount source.
    auto drive = [&](const QString& name, const QByteArray& signature) {
        QByteArray sector(512, '\0');
        // Takes out as many bytes as it puts in, so the sector stays 512 bytes long. The
        // signatures are padded with spaces to eight characters.
        sector.replace(3, signature.size(), signature);
        QFile file(fx.root() + QLatin1Char('/') + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(sector) == sector.size());
        // The file closes when it goes out of scope here, which writes out buffered data before
        // the lister reads it.
        return file.fileName();
    };
    fx.addMount(fx.makeMountPoint(QStringLiteral("EXCARD")), QStringLiteral("fuseblk"),
                drive(QStringLiteral("exfat.img"), "EXFAT   "));
    fx.addMount(fx.makeMountPoint(QStringLiteral("WINDISK")), QStringLiteral("fuseblk"),
                drive(QStringLiteral("ntfs.img"), "NTFS    "));
    // This source does not exist, so no signature can be read and the type must stay as the mount
    // table gives it.
    fx.addMount(fx.makeMountPoint(QStringLiteral("UNREAD")), QStringLiteral("fuseblk"),
                fx.root() + QStringLiteral("/missing.img"));
    const QList<MountedVolume> volumes = VolumeLister(fx.options()).list();
    const MountedVolume* exfat = byName(volumes, QStringLiteral("EXCARD"));
    const MountedVolume* ntfs = byName(volumes, QStringLiteral("WINDISK"));
    const MountedVolume* unread = byName(volumes, QStringLiteral("UNREAD"));
    ASSERT_TRUE(exfat && ntfs && unread);
    EXPECT_EQ(exfat->filesystemType, QStringLiteral("ExFAT"));
    EXPECT_EQ(ntfs->filesystemType, QStringLiteral("NTFS"));
    EXPECT_EQ(unread->filesystemType, QStringLiteral("fuseblk"));  // never a guess
}

TEST(VolumeLister, IdentityKeyFollowsMountPointDeviceAndMount) {
    MountFixture fx;
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    fx.addMount(card, QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    // The key must hold still while the mount lasts, so two listings of an unchanged table are
    // compared first.
    const QString first = VolumeLister(fx.options()).list().value(0).identityKey;
    EXPECT_EQ(VolumeLister(fx.options()).list().value(0).identityKey, first);

    fx.removeMount(card);
    // Folder, type, device and number are the same as before. The key can therefore differ only
    // through something that belongs to the mount itself, such as its ID in the table.
    fx.addMount(card, QStringLiteral("vfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    EXPECT_NE(VolumeLister(fx.options()).list().value(0).identityKey, first);  // a new mount
}

TEST(VolumeLister, MountOptionsAreNeverKept) {
    MountFixture fx;  // every fixture line carries "password=hunter2" in its options
    fx.addMount(fx.makeMountPoint(QStringLiteral("Media")), QStringLiteral("cifs"), QStringLiteral("//nas/Media"));
    // Options of a network mount can contain a password. The test looks at two stages, the text
    // fields of the parsed entries and then the identity key that the lister hands out.
    for (const MountEntry& entry : MountTable::read(fx.mountInfoPath())) {
        for (const QString& field : {entry.device, entry.root, entry.mountPoint, entry.fsType, entry.source})
            EXPECT_FALSE(field.contains(QLatin1String("hunter2")));
    }
    for (const MountedVolume& volume : VolumeLister(fx.options()).list())
        EXPECT_FALSE(volume.identityKey.contains(QLatin1String("hunter2")));
}

TEST(VolumeFacts, DecodesUdevNamesAndGvfsFields) {
    // udev writes some characters as \x and two hex digits: \x20 is a space and \x2f a slash.
    // Since zz is not hex, the third text must come back unchanged.
    EXPECT_EQ(VolumeFacts::decodeUdevName(QStringLiteral("EOS\\x20DIGITAL")), QStringLiteral("EOS DIGITAL"));
    EXPECT_EQ(VolumeFacts::decodeUdevName(QStringLiteral("A\\x2fB")), QStringLiteral("A/B"));
    EXPECT_EQ(VolumeFacts::decodeUdevName(QStringLiteral("plain\\xzz")), QStringLiteral("plain\\xzz"));
    // A GVfs folder name is a scheme, a colon and then key=value pairs split by commas. The lookup
    // returns the value of one key.
    EXPECT_EQ(VolumeFacts::gvfsField(QStringLiteral("smb-share:server=nas,share=Media"), QStringLiteral("server")),
              QStringLiteral("nas"));
    // A missing key gives no text. QString treats null and empty as equal, so this check accepts
    // either.
    EXPECT_EQ(VolumeFacts::gvfsField(QStringLiteral("smb-share:server=nas"), QStringLiteral("share")), QString());
    struct Device {
        QString folder;
        bool isDevice;
        QString name;
    };
    // The scheme before the colon decides, so a share that is merely named gphoto2 is no device.
    // An escaped comma must not end the host field: %5Busb%3A001%2C004%5D gives [usb:001,004], and
    // not just the part before the comma.
    const Device devices[] = {
        {QStringLiteral("gphoto2:host=Canon_EOS_R5"), true, QStringLiteral("Canon EOS R5")},
        {QStringLiteral("gphoto2:host=%5Busb%3A001%2C004%5D"), true, QStringLiteral("[usb:001,004]")},
        {QStringLiteral("mtp:host=SAMSUNG_SAMSUNG_Android_R58N"), true, QStringLiteral("SAMSUNG SAMSUNG Android R58N")},
        {QStringLiteral("mtp:port=usb"), true, QStringLiteral("mtp:port=usb")},  // no host: the folder's own name
        {QStringLiteral("smb-share:server=cam,share=gphoto2"), false, QString()},
        {QStringLiteral("afc:host=00008030"), false, QString()},
    };
    for (const Device& d : devices) {
        SCOPED_TRACE(d.folder.toStdString());
        EXPECT_EQ(VolumeFacts::isGvfsDevice(d.folder), d.isDevice);
        // For folders that are not devices the name column is empty and is not compared.
        if (d.isDevice) {
            EXPECT_EQ(VolumeFacts::gvfsDeviceName(d.folder), d.name);
        }
    }
}

namespace {

// Knows the label of a single device. The drive path "/" is how UDisks2 says that a block device
// belongs to no drive. Other devices get no answer, so the lister must find their names elsewhere.
class LabelOnlyUDisks final : public UDisks2Client {
public:
    std::optional<BlockInfo> blockForDevice(const QString& devicePath) override {
        if (devicePath != QLatin1String("/dev/sdb1")) return std::nullopt;
        return BlockInfo{QStringLiteral("/block/sdb1"), QStringLiteral("A7S III"), QStringLiteral("/")};
    }
    std::optional<DriveInfo> drive(const QString&) override { return std::nullopt; }
    CallResult unmount(const QString&) override { return {}; }
    CallResult eject(const QString&) override { return {}; }
    CallResult powerOff(const QString&) override { return {}; }
};

}  // namespace

TEST(VolumeLister, TakesTheLabelFromUDisksWhereItAnswers) {
    MountFixture fx;
    // The folder is called sdb1, so the name expected below can have come only from the client's
    // label.
    fx.addMount(fx.makeMountPoint(QStringLiteral("sdb1")), QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"),
                QStringLiteral("8:17"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("other")), QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"),
                QStringLiteral("8:33"));
    VolumeLayerOptions options = fx.options();
    options.udisks = std::make_shared<LabelOnlyUDisks>();
    const QList<MountedVolume> volumes = VolumeLister(options).list();
    ASSERT_EQ(volumes.size(), 2);
    EXPECT_EQ(volumes.at(0).name, QStringLiteral("A7S III"));
    EXPECT_EQ(volumes.at(1).name, QStringLiteral("other"));  // no label anywhere: the folder's name
}
