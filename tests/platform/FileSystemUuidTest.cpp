// A drive is known by its file system wherever it is attached, also on a
// system without udev's listing of UUIDs: real ext4 images on loop devices,
// with the listing pointed at a folder that does not exist.
#include "platform/DestinationDrive.h"
#include "platform/FileSystemUuid.h"
#include "platform/MountTable.h"

#include "support/MountPointCleanup.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kLosetup = QStringLiteral("/usr/sbin/losetup");
const QString kMkfsExt4 = QStringLiteral("/usr/sbin/mkfs.ext4");

// Runs a tool and gives its standard output; nothing when it failed.
std::optional<QString> run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

// udev's listing hidden for as long as it lives.
class NoUdevListing {
public:
    NoUdevListing() : m_saved(FileSystemUuid::udevListingFolder()) {
        FileSystemUuid::setUdevListingFolder(QStringLiteral("/nonexistent/disk/by-uuid"));
    }
    ~NoUdevListing() { FileSystemUuid::setUdevListingFolder(m_saved); }

private:
    QString m_saved;
};

// An image attached to a loop node, detached when it goes.
class LoopNode {
public:
    // On the first free node, or on `node` when one is given.
    static std::optional<LoopNode> attach(const QString& image, const QString& node = {}) {
        if (node.isEmpty()) {
            const auto found = run(kLosetup, {"--find", "--show", image});
            if (!found || found->isEmpty()) return std::nullopt;
            return LoopNode(*found);
        }
        if (!run(kLosetup, {node, image})) return std::nullopt;
        return LoopNode(node);
    }
    LoopNode(LoopNode&& other) noexcept : m_node(std::exchange(other.m_node, {})) {}
    LoopNode& operator=(LoopNode&&) = delete;
    ~LoopNode() { detach(); }

    void detach() {
        if (!m_node.isEmpty()) run(kLosetup, {"-d", std::exchange(m_node, {})});
    }
    const QString& node() const { return m_node; }

private:
    explicit LoopNode(QString node) : m_node(std::move(node)) {}
    QString m_node;
};

bool mountExt4(const QString& node, const QString& mountPoint) {
    return ::mount(QFile::encodeName(node).constData(), QFile::encodeName(mountPoint).constData(), "ext4", 0,
                   nullptr) == 0;
}

void unmount(const QString& mountPoint) { ::umount2(QFile::encodeName(mountPoint).constData(), 0); }

quint64 deviceOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? quint64(info.st_dev) : 0;
}

class FileSystemUuidOnLoopDrives : public ::testing::Test {
protected:
    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "attaching loop devices needs root";
        if (!QFileInfo(kLosetup).isExecutable() || !QFileInfo(kMkfsExt4).isExecutable())
            GTEST_SKIP() << "losetup or mkfs.ext4 is not installed (packages mount, e2fsprogs)";
        ASSERT_TRUE(m_dir.isValid());
        m_mountPoint = m_dir.filePath("media/SHUTTLE");
        QDir().mkpath(m_mountPoint);
    }

    // An 8 MiB ext4 image whose file system has `uuid`.
    QString image(const QString& name, const QString& uuid) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(8 << 20)) return {};
        file.close();
        return run(kMkfsExt4, {"-q", "-F", "-U", uuid, path}) ? path : QString();
    }

    DriveRoots roots() const { return {{m_dir.filePath("media")}, {}}; }
    QString footage() const { return m_mountPoint + "/Footage"; }

    QTemporaryDir m_dir;
    QString m_mountPoint;
};

const QString kChosenUuid = QStringLiteral("4b1e7f2a-3c55-4d0e-9a61-0c2f8d7e5a10");
const QString kOtherUuid = QStringLiteral("91d0c3b4-7e2f-4a86-b5c1-2f6e0d9a8c37");

}  // namespace

// Without udev's listing the UUID comes from the drive's own superblock.
TEST_F(FileSystemUuidOnLoopDrives, IsReadFromTheDriveWhereUdevListsNone) {
    const NoUdevListing hidden;
    const QString chosen = image("chosen.img", kChosenUuid);
    ASSERT_FALSE(chosen.isEmpty()) << "mkfs.ext4 cannot make a drive image here";
    auto node = LoopNode::attach(chosen);
    if (!node) GTEST_SKIP() << "no loop device can be attached here";
    const MountPointCleanup cleanup(m_mountPoint);
    if (!mountExt4(node->node(), m_mountPoint)) GTEST_SKIP() << "cannot mount an ext4 image here";

    EXPECT_EQ(FileSystemUuid::ofDevice(deviceOf(m_mountPoint)).toStdString(), kChosenUuid.toStdString());
    EXPECT_TRUE(FileSystemUuid::ofDevice(0).isEmpty()) << "no device";
    EXPECT_TRUE(FileSystemUuid::ofDevice(deviceOf(QStringLiteral("/proc"))).isEmpty()) << "no block device";
}

// The drive chosen is the same drive on another node, and another drive on
// the chosen drive's node is not it.
TEST_F(FileSystemUuidOnLoopDrives, TheChosenDriveIsKnownOnAnyNodeAndAnotherDriveOnItsNodeIsNot) {
    const NoUdevListing hidden;
    const QString chosen = image("chosen.img", kChosenUuid);
    const QString other = image("other.img", kOtherUuid);
    ASSERT_FALSE(chosen.isEmpty() || other.isEmpty()) << "mkfs.ext4 cannot make a drive image here";
    const MountPointCleanup cleanup(m_mountPoint);

    auto first = LoopNode::attach(chosen);
    if (!first) GTEST_SKIP() << "no loop device can be attached here";
    ASSERT_TRUE(mountExt4(first->node(), m_mountPoint));
    QDir().mkpath(footage());
    DestinationDrive::forgetChoice(footage());
    ASSERT_TRUE(DestinationDrive::isConnected(footage(), MountTable::read(), roots()));
    EXPECT_EQ(DestinationDrive::rememberedMount(footage()).fsUuid.toStdString(), kChosenUuid.toStdString());
    EXPECT_EQ(DestinationDrive::rememberedMount(footage()).source.toStdString(), first->node().toStdString());
    unmount(m_mountPoint);

    // Another drive attached on the node the chosen one had.
    const QString sharedNode = first->node();
    first->detach();
    auto intruder = LoopNode::attach(other, sharedNode);
    if (!intruder) GTEST_SKIP() << "another mount took loop node " << sharedNode.toStdString() << " meanwhile";
    ASSERT_TRUE(mountExt4(intruder->node(), m_mountPoint));
    EXPECT_FALSE(DestinationDrive::isConnected(footage(), MountTable::read(), roots()))
        << "another drive on the chosen drive's node";
    unmount(m_mountPoint);

    // The chosen drive back, on another node (the intruder keeps its old one).
    auto back = LoopNode::attach(chosen);
    if (!back) GTEST_SKIP() << "no second loop device can be attached here";
    ASSERT_NE(back->node(), sharedNode);
    ASSERT_TRUE(mountExt4(back->node(), m_mountPoint));
    EXPECT_TRUE(DestinationDrive::isConnected(footage(), MountTable::read(), roots()))
        << "the chosen drive on " << back->node().toStdString();
    unmount(m_mountPoint);
    DestinationDrive::forgetChoice(footage());
}
