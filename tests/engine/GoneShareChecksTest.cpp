// The network lock and the space check of a copy reach its destination
// through the bound root: a share that went between the scan and the lock
// gets no lock, no folder and no file written where its mount point was, and
// the space measured is the bound file system's, never the disk beneath.

#include "EngineTestSupport.h"

#include "engine/DestinationChecks.h"
#include "support/MountPointCleanup.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool mountTmpfs(const QString& at, const QByteArray& size) {
    QDir().mkpath(at);
    return ::mount("tmpfs", QFile::encodeName(at).constData(), "tmpfs", 0, ("size=" + size).constData()) == 0;
}

class GoneShareChecksTest : public EngineFixture {};

TEST_F(GoneShareChecksTest, AShareGoneAfterTheScanGetsNoLockAndNoFolderBeneathIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString media = dir.filePath("media");
    const QString share = media + "/nas";
    const MountPointCleanup cleanup(share);
    if (!mountTmpfs(share, "300m")) GTEST_SKIP() << "cannot mount a tmpfs here";
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(3000, 1));
    // A share: the copy takes the network lock. It goes once the card is
    // scanned, and its mount point goes with it (as GVfs and udisks remove theirs).
    tuning.isNetworkVolume = [](const QString&) { return true; };
    tuning.afterScan = [&](const QList<FileEntry>&) {
        ::umount2(QFile::encodeName(share).constData(), MNT_DETACH);
        QDir().rmdir(share);
    };
    retune();
    FileCopier::JobPtr finished;
    const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                             [&](FileCopier::JobPtr job) { finished = job; });
    copier->startCopy({.source = volume("A001", card()), .destination = share,
                       .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
    QObject::disconnect(connection);
    EXPECT_EQ(finished->status(), CopyJobStatus::failed);
    EXPECT_TRUE(finished->errorMessage().contains("The destination drive was disconnected"))
        << finished->errorMessage().toStdString();
    EXPECT_EQ(QDir(media).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList{});
}

TEST_F(GoneShareChecksTest, TheSpaceOfABoundRootIsItsOwnFileSystemsAfterItsMountWent) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs needs root";
    const QString share = dir.filePath("nas");
    const MountPointCleanup cleanup(share);
    if (!mountTmpfs(share, "64m")) GTEST_SKIP() << "cannot mount a tmpfs here";
    const int fd = ::open(QFile::encodeName(share).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const DestinationChecks::SpaceFigures bound = DestinationChecks::probeSpaceOf(fd);
    ASSERT_TRUE(bound.total.has_value());
    EXPECT_EQ(*bound.total, 64 * 1024 * 1024);
    ASSERT_EQ(::umount2(QFile::encodeName(share).constData(), MNT_DETACH), 0);
    // The mount point shows the disk beneath now; the descriptor still the share.
    const DestinationChecks::SpaceFigures beneath = DestinationChecks::probeSpace(share);
    const DestinationChecks::SpaceFigures after = DestinationChecks::probeSpaceOf(fd);
    ::close(fd);
    EXPECT_NE(beneath.device, bound.device);
    EXPECT_EQ(after.device, bound.device);
    EXPECT_EQ(after.total, bound.total);
}

}  // namespace
