/*
 * Checks how a mounted volume is ejected, using a made-up mount table and fakes in place of the
 * UDisks2 service. MountFixture supplies mounts and options, the fake goes in through
 * options.udisks, and the tests read the EjectResult and the calls the fake recorded. With a null
 * client the unmount goes to an external program, which setPrograms can replace. eject() reports
 * through a callback, so the test must run the event loop, while ejectNow() returns its result
 * directly. The last two tests hold an unmount open and stop it by destroying the ejector or by
 * raising a flag.
 */
#include "platform/VolumeEjector.h"

#include "support/EventLoop.h"
#include "support/HangingChild.h"
#include "support/MountFixture.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Answers as UDisks2 would and records what was asked.
class FakeUDisks final : public UDisks2Client {
public:
    // The last path segment becomes the block path, so /dev/sdb1 gives /block/sdb1. The drive path
    // is the same for all devices, which makes sdb1 and sdb2 partitions of one drive.
    std::optional<BlockInfo> blockForDevice(const QString& devicePath) override {
        calls << QStringLiteral("resolve ") + devicePath;
        return BlockInfo{QStringLiteral("/block/") + devicePath.section(QLatin1Char('/'), -1), QString(),
                         QStringLiteral("/drive/reader")};
    }
    // Not recorded in calls, so the expected lists hold no entry for this question.
    std::optional<DriveInfo> drive(const QString&) override { return DriveInfo{true, true, true, QStringLiteral("usb")}; }
    // Recorded before answering, so a refused unmount shows up in calls too.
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

    // One entry per recorded call, in order, as a verb and a path. Comparing the whole list checks
    // order, targets and the absence of further calls at once.
    QStringList calls;
    // Succeeds unless a test replaces it before ejecting. The fields are the outcome, the D-Bus
    // error name and the message.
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
    // The mount table has this path without the slash at the end, and the volume must still be
    // found.
    ejector.eject(card + QLatin1Char('/'), [&](const EjectResult& r) { result = r; });
    // The callback needs a running event loop. ASSERT ends the test on a time-out, since result
    // would be empty and must not be read below.
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(result->ok);
    // Resolving comes first because its answer holds both the block path to unmount and the drive
    // path to eject. No power-off may follow an eject that worked.
    EXPECT_EQ(udisks->calls, (QStringList{QStringLiteral("resolve /dev/sdb1"), QStringLiteral("unmount /block/sdb1"),
                                          QStringLiteral("eject /drive/reader")}));
}

TEST(VolumeEjector, LeavesTheDriveAloneWhileASiblingIsMounted) {
    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb2/2-1/block/sdb"), QStringLiteral("sdb1"),
                         QStringLiteral("8:17"), true);
    // A second partition of the same disk: ejecting the drive would take this mounted volume away
    // too.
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
    // The two counts are added and must come to zero, so neither an eject nor a power-off was
    // sent.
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
    // A failed unmount must end the sequence, because the volume is still in use.
    EXPECT_TRUE(udisks->calls.filter(QStringLiteral("eject")).isEmpty());
}

TEST(VolumeEjector, AVolumeThatIsNotMountedCountsAsEjected) {
    MountFixture fx;
    // No mount was added for this path, so there is nothing to unmount and the goal is already
    // reached.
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
    // The tool's wording depends on the system, so the test asks only for some text.
    const EjectResult result = VolumeEjector(fx.options()).ejectNow(card);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.reason.isEmpty());
}

// UDisks2 that takes the unmount and never answers, until the test ends.
class StuckUDisks final : public UDisks2Client {
public:
    std::optional<BlockInfo> blockForDevice(const QString&) override {
        return BlockInfo{QStringLiteral("/block/sdb1"), QString(), QStringLiteral("/drive/reader")};
    }
    std::optional<DriveInfo> drive(const QString&) override { return std::nullopt; }
    // Counts the request before blocking, so a test that sees 1 knows the call is under way. The
    // wait gives the mutex back while it sleeps, which lets timesAsked() and release() run
    // meanwhile. The predicate handles spurious wake-ups and a release() that came first.
    CallResult unmount(const QString&) override {
        std::unique_lock<std::mutex> lock(mutex);
        ++asked;
        answer.wait(lock, [&] { return released; });
        return {true, {}, {}};
    }
    CallResult eject(const QString&) override { return {true, {}, {}}; }
    CallResult powerOff(const QString&) override { return {true, {}, {}}; }
    int timesAsked() {
        std::lock_guard<std::mutex> lock(mutex);
        return asked;
    }
    // The flag changes under the mutex, so a waiter cannot miss it between its check and its
    // sleep. It stays set, and later unmounts return at once.
    void release() {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        answer.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable answer;
    int asked = 0;
    bool released = false;
};

// Quitting while an eject waits for an unmount that does not end: the
// ejector stops it (the tool is killed, UDisks2 no longer waited for) and
// reports nothing to a window that is gone.
TEST(VolumeEjector, GoingAwayStopsAnUnmountThatDoesNotEnd) {
    for (const bool throughTool : {true, false}) {
        SCOPED_TRACE(throughTool ? "umount never ends" : "UDisks2 never answers");
        MountFixture fx;
        const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
        fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
        HangingChild tool;
        auto udisks = std::make_shared<StuckUDisks>();
        VolumeLayerOptions options = fx.options();
        options.udisks = throughTool ? nullptr : udisks;
        // Held by pointer so that the test can destroy it while the unmount is still pending.
        auto ejector = std::make_unique<VolumeEjector>(options);
        ejector->setPrograms({tool.program()}, {tool.program()});
        bool reported = false;
        ejector->eject(card, [&](const EjectResult&) { reported = true; });
        // The unmount must be under way before the ejector goes: either the child has a process id
        // or the fake has counted one request.
        const bool asked = throughTool ? waitUntil([&] { return tool.pid() > 0; }, 20000)
                                       : waitUntil([&] { return udisks->timesAsked() == 1; }, 20000);
        ASSERT_TRUE(asked) << "the unmount was never asked for";

        const auto before = std::chrono::steady_clock::now();
        ejector.reset();
        // The bound is wide to allow for slow machines. An ejector that waited for UDisks2 would
        // never return here, as release() is called only afterwards.
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
        if (throughTool) {
            EXPECT_TRUE(tool.gone()) << "umount was left running";
        }
        // Lets the held call return after the ejector is gone. Events are then processed so that a
        // report queued by that time would reach the callback and set the flag.
        udisks->release();
        QCoreApplication::processEvents();
        EXPECT_FALSE(reported);
    }
}

// A job that ejects its card after the copy passes its engine's end as the
// stop: the wait for the tool ends with it.
TEST(VolumeEjector, AStopEndsTheWaitForTheTool) {
    MountFixture fx;
    const QString card = fx.makeMountPoint(QStringLiteral("CARD"));
    fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    HangingChild tool;
    VolumeLayerOptions options = fx.options();
    options.udisks = nullptr;
    VolumeEjector ejector(options);
    ejector.setPrograms({tool.program()}, {});
    // Atomic because this thread sets it while the worker reads it inside ejectNow().
    std::atomic<bool> stop{false};
    std::optional<EjectResult> result;
    // ejectNow() blocks its caller, so it gets its own thread. The worker writes result and this
    // thread reads it only after join(), which orders the two accesses.
    std::thread worker([&] { result = ejector.ejectNow(card, &stop); });
    ASSERT_TRUE(waitUntil([&] { return tool.pid() > 0; }, 20000));
    stop = true;
    worker.join();
    ASSERT_TRUE(result.has_value());
    // A stopped wait counts as a failure, as the unmount did not finish.
    EXPECT_FALSE(result->ok);
    EXPECT_TRUE(tool.gone());
}
