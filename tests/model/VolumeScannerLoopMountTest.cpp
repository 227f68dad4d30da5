/*
 * Runs the volume scanner against the real kernel: an ext4 image is attached to a loop device,
 * mounted, listed and ejected, with the system's own tools run as child processes. The steps build
 * on each other, from image to loop device, label link, scanner and mount, and the loop device and
 * mount point go into a cleanup struct once each exists. The scanner finishes an empty scan and
 * starts monitoring before the mount, so that the listing has to come from noticing a change. The
 * test needs root, and skips where the machine refuses a loop device or a mount.
 */
#include "model/VolumeScanner.h"

#include "platform/VolumeEjector.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The first executable candidate wins; an empty string says that none was found.
QString tool(const QStringList& candidates) {
    for (const QString& path : candidates)
        if (QFileInfo(path).isExecutable()) return path;
    return {};
}

struct ToolRun {
    // Stays -1 for a run with no normal exit, whether it never started, timed out or crashed, so
    // callers need only compare with 0.
    int exitCode = -1;
    QString output;
};

ToolRun run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    if (!process.waitForFinished(30000)) {
        // The second wait lets the killed child be collected before the QProcess is destroyed.
        process.kill();
        process.waitForFinished(2000);
        return {};
    }
    // The exit code means nothing after a crash, hence -1. Trimming drops the newline after the
    // device name losetup prints, so the output can be used as a path.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll()).trimmed()};
}

// Reads the mount table anew on each call, so it sees an unmount made just before.
bool isMounted(const QString& mountPoint) {
    return MountTable::visibleAt(MountTable::read(), mountPoint) != nullptr;
}

// Unmounts and detaches whatever the test set up, whatever happened.
struct LoopCleanup {
    QString umount, losetup, mountPoint, loopDevice;
    ~LoopCleanup() {
        // An empty field means its step was never reached. The unmount comes before the detach
        // because a mounted file system keeps its loop device busy, and the lazy unmount is tried
        // only if the plain one left the mount in place.
        if (!mountPoint.isEmpty() && isMounted(mountPoint)) run(umount, {mountPoint});
        if (!mountPoint.isEmpty() && isMounted(mountPoint)) run(umount, {QStringLiteral("-l"), mountPoint});
        if (!loopDevice.isEmpty()) run(losetup, {QStringLiteral("-d"), loopDevice});
    }
};

}  // namespace

TEST(VolumeScannerLoopMount, ListsARealVolumeWithItsLabelAndCapacityThenSeesItGo) {
    const QString losetup = tool({QStringLiteral("/usr/sbin/losetup"), QStringLiteral("/sbin/losetup")});
    const QString mkfs = tool({QStringLiteral("/usr/sbin/mkfs.ext4"), QStringLiteral("/sbin/mkfs.ext4")});
    const QString mount = tool({QStringLiteral("/usr/bin/mount"), QStringLiteral("/bin/mount")});
    const QString umount = tool({QStringLiteral("/usr/bin/umount"), QStringLiteral("/bin/umount")});
    // Asked before the tools are checked, so an ordinary user gets a skip and not a failure over a
    // missing tool.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to attach a loop device and mount it";
    if (losetup.isEmpty() || mkfs.isEmpty() || mount.isEmpty() || umount.isEmpty())
        FAIL() << "losetup, mkfs.ext4, mount or umount is missing (util-linux, e2fsprogs, mount are listed in scripts/packages.txt)";

    TempHome home;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString image = work.filePath(QStringLiteral("card.img"));
    {
        // The inner block closes the file before mkfs opens it by name.
        QFile file(image);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(16 * 1024 * 1024));
    }
    const ToolRun made = run(mkfs, {QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("-L"),
                                QStringLiteral("REDO CARD"), image});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();

    // Declared after the temporary folder and so destroyed before it: the image and the mount
    // folder still exist while the volume is unmounted and detached.
    LoopCleanup cleanup{umount, losetup, {}, {}};
    const ToolRun attached = run(losetup, {QStringLiteral("--find"), QStringLiteral("--show"), image});
    if (attached.exitCode != 0 || !attached.output.startsWith(QLatin1String("/dev/loop")))
        GTEST_SKIP() << "no loop device available here: " << attached.output.toStdString();
    cleanup.loopDevice = attached.output;

    const QString roots = work.filePath(QStringLiteral("media"));
    const QString mountPoint = roots + QStringLiteral("/mountpoint");
    ASSERT_TRUE(QDir().mkpath(mountPoint));

    // The scanner is given its own by-label folder: udev may be missing or late here.
    const QString labels = work.filePath(QStringLiteral("by-label"));
    QDir().mkpath(labels);
    // The file name holds the four characters \x20, udev's way of writing a space in a label, so
    // the scanner has to decode it to report "REDO CARD".
    QFile::link(cleanup.loopDevice, labels + QStringLiteral("/REDO\\x20CARD"));

    VolumeLayerOptions options;
    options.userVolumeRoots = {roots};
    options.labelDir = labels;
    options.udisks = nullptr;
    // The scanner reads the machine's real mount table: the developer's own
    // shares and drives must not be listed beside the test's one mount.
    options.gvfsFolder = work.filePath(QStringLiteral("gvfs"));
    options.kernelSharesAnywhere = false;
    options.factsTimeoutMs = 60000;  // the test's own loop mount never hangs; a loaded machine is only slow
    VolumeScanner scanner(options);
    ASSERT_TRUE(waitUntil([&] { return scanner.completedScanCount() >= 1; }));
    EXPECT_TRUE(scanner.volumes().isEmpty());
    scanner.startMonitoring();

    const ToolRun mounted = run(mount, {cleanup.loopDevice, mountPoint});
    if (mounted.exitCode != 0) GTEST_SKIP() << "mount refused here: " << mounted.output.toStdString();
    cleanup.mountPoint = mountPoint;

    // The kernel's notice on the mount table brings it in.
    ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 1; }, 30000))
        << "the scanner did not list the mounted volume";
    const VolumeInfo volume = scanner.volumes().first();
    EXPECT_EQ(volume.url, mountPoint);
    EXPECT_EQ(volume.name, QStringLiteral("REDO CARD"));
    // The file system keeps part of the 16 MiB image for its own tables, so the capacity is
    // checked against a range and not an exact figure.
    EXPECT_GT(volume.totalSize, 8 * 1024 * 1024);
    EXPECT_LE(volume.totalSize, 16 * 1024 * 1024);
    EXPECT_GT(volume.freeSize, 0);
    EXPECT_LE(volume.freeSize, volume.totalSize);
    EXPECT_TRUE(volume.isLocal);
    EXPECT_EQ(volume.filesystemType, QStringLiteral("ext4"));

    // Empty until the callback runs, which keeps "no answer yet" apart from an answer that says
    // the eject failed.
    std::optional<EjectResult> ejected;
    scanner.ejectVolume(volume, [&](const EjectResult& result) { ejected = result; });
    ASSERT_TRUE(waitUntil([&] { return ejected.has_value(); }, 30000));
    EXPECT_TRUE(ejected->ok) << ejected->reason.toStdString();
    // The kernel's table is asked as well, so the scanner's own word is not the only evidence.
    EXPECT_FALSE(isMounted(mountPoint));
    EXPECT_TRUE(waitUntil([&] { return scanner.volumes().isEmpty(); }, 30000));
}
