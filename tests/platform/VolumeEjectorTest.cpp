#include "platform/VolumeEjector.h"

#include "support/EventLoop.h"
#include "support/MountFixture.h"

#include <gtest/gtest.h>

namespace {

// Answers as UDisks2 would and records what was asked.
class FakeUDisks final : public UDisks2Client {
public:
    std::optional<BlockInfo> blockForDevice(const QString& devicePath) override {
        calls << QStringLiteral("resolve ") + devicePath;
        return BlockInfo{QStringLiteral("/block/") + devicePath.section(QLatin1Char('/'), -1), QString(),
                         QStringLiteral("/drive/reader")};
    }
    std::optional<DriveInfo> drive(const QString&) override { return DriveInfo{true, true, true, QStringLiteral("usb")}; }
    CallResult unmount(const QString& blockPath) override {
        calls << QStringLiteral("unmount ") + blockPath;
        return unmountResult;
    }
    CallResult eject(const QString& drivePath) override {
        calls << QStringLiteral("eject ") + drivePath;
        return {true, {}, {}};
    }
    CallResult powerOff(const QString& drivePath) override {
        calls << QStringLiteral("poweroff ") + drivePath;
        return {true, {}, {}};
    }

    QStringList calls;
    CallResult unmountResult{true, {}, {}};
};

}  // namespace

TEST(VolumeEjector, UnmountsThenEjectsTheDrive) {
    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb2/2-1/block/sdb"), QStringLiteral("sdb1"),
                         QStringLiteral("8:17"), true);
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    auto udisks = std::make_shared<FakeUDisks>();
    VolumeLayerOptions options = fx.options();
    options.udisks = udisks;
    VolumeEjector ejector(options);

    std::optional<EjectResult> result;
    ejector.eject(card + QLatin1Char('/'), [&](const EjectResult& r) { result = r; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    EXPECT_EQ(udisks->calls, (QStringList{QStringLiteral("resolve /dev/sdb1"), QStringLiteral("unmount /block/sdb1"),
                                          QStringLiteral("eject /drive/reader")}));
}

TEST(VolumeEjector, LeavesTheDriveAloneWhileASiblingIsMounted) {
    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb2/2-1/block/sdb"), QStringLiteral("sdb1"),
                         QStringLiteral("8:17"), true);
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb2/2-1/block/sdb"), QStringLiteral("sdb2"),
                         QStringLiteral("8:18"), true);
    const QString first = fx.makeMountPoint(QStringLiteral("ONE"));
    fx.addMount(first, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("TWO")), QStringLiteral("exfat"), QStringLiteral("/dev/sdb2"),
                QStringLiteral("8:18"));
    auto udisks = std::make_shared<FakeUDisks>();
    VolumeLayerOptions options = fx.options();
    options.udisks = udisks;

    const EjectResult result = VolumeEjector(options).ejectNow(first);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(udisks->calls.contains(QStringLiteral("unmount /block/sdb1")));
    EXPECT_FALSE(udisks->calls.filter(QStringLiteral("eject")).size() + udisks->calls.filter(QStringLiteral("poweroff")).size());
}

TEST(VolumeEjector, ReportsABusyVolumeWithTheReason) {
    MountFixture fx;
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    auto udisks = std::make_shared<FakeUDisks>();
    udisks->unmountResult = {false, QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                             QStringLiteral("Error unmounting /dev/sdb1: target is busy")};
    VolumeLayerOptions options = fx.options();
    options.udisks = udisks;

    const EjectResult result = VolumeEjector(options).ejectNow(card);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.busy);
    EXPECT_TRUE(result.reason.contains(QLatin1String("target is busy")));
    EXPECT_TRUE(udisks->calls.filter(QStringLiteral("eject")).isEmpty());
}

TEST(VolumeEjector, AVolumeThatIsNotMountedCountsAsEjected) {
    MountFixture fx;
    const EjectResult result = VolumeEjector(fx.options()).ejectNow(fx.volumesRoot() + QStringLiteral("/nothing"));
    EXPECT_TRUE(result.ok);
    // An empty or relative path names no volume: never reported as ejected.
    EXPECT_FALSE(VolumeEjector(fx.options()).ejectNow(QString()).ok);
    EXPECT_FALSE(VolumeEjector(fx.options()).ejectNow(QStringLiteral("media/x")).ok);
}

TEST(VolumeEjector, FallsBackToTheToolAndReportsItsWords) {
    if (!QFileInfo(QStringLiteral("/usr/bin/umount")).isExecutable() && !QFileInfo(QStringLiteral("/bin/umount")).isExecutable())
        FAIL() << "no umount on this system (package mount, listed in scripts/packages.txt)";
    MountFixture fx;
    // Listed in the fixture table but not really mounted: umount refuses with its own message.
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    const EjectResult result = VolumeEjector(fx.options()).ejectNow(card);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
}
