// Copies onto FUSE file systems, which behave unlike a kernel drive: a FAT32
// image served by fusefat stamps a file with the time of its rename (as a
// share served by GVfs stamps it when it closes it), and a flush of the whole
// file system reaches no FUSE server, so a share's files are flushed one by one.

#include "engine/DestinationChecks.h"
#include "engine/FileTransfer.h"
#include "engine/ReportStore.h"
#include "model/CopyPlaceRecord.h"

#include "engine/EngineTestSupport.h"
#include "support/FuseFatDrive.h"
#include "support/MountPoint.h"

#include <QProcess>

#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

const QString kBindfs = QStringLiteral("/usr/bin/bindfs");
const QString kStrace = QStringLiteral("/usr/bin/strace");

}  // namespace

// The destination folder is a FAT32 image mounted through fusefat.
class FileCopierCardTimesTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        const QString missing = FuseFatDrive::missingPrerequisite();
        if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
        // fusefat reports no capacity at all: taken for a share, whose space
        // goes unchecked when it shows none, the copy goes on.
        tuning.isNetworkVolume = [](const QString&) { return true; };
        retune();
        // This machine can make the drive: any trouble now is a fault.
        drive.emplace(dir.filePath(QStringLiteral("fat32.img")), dest());
        ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
    }
    void TearDown() override {
        copier.reset();
        drive.reset();
    }

    std::optional<FuseFatDrive> drive;
};

// Small files (flushed and renamed in batches) and a large one (its own part
// file, renamed when whole) both end with the card's time on the drive itself,
// as the drive shows it after it was mounted again, and the time recorded for
// each verified copy is the one the drive shows.
TEST_F(FileCopierCardTimesTest, CopiesOnADriveThatStampsTheRenameKeepTheCardsTimes) {
    // Even seconds: FAT keeps times in steps of two.
    const QDateTime photoTime(QDate(2021, 3, 4), QTime(5, 6, 8), Qt::UTC);
    const QDateTime clipTime(QDate(2019, 11, 30), QTime(22, 40, 0), Qt::UTC);
    const struct {
        QString path;
        qsizetype size;
        QDateTime time;
    } files[] = {
        {QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), 3000, photoTime},
        {QStringLiteral("DCIM/100CANON/IMG_0002.JPG"), 5000, photoTime},
        {QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4"), 300 * 1024, clipTime},  // above the large-file threshold
    };
    for (const auto& file : files) {
        writeFile(card() + QLatin1Char('/') + file.path, bytes(file.size, quint32(file.size)));
        setModified(card() + QLatin1Char('/') + file.path, file.time);
    }

    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    ASSERT_EQ(copier->reports().size(), 1);
    const std::optional<CopyPlaceRecord> places =
        ReportStore::readCopyPlaces(copier->reportStore().reportsDirectory(), copier->reports().first());
    ASSERT_TRUE(places);
    copier.reset();

    // What the drive holds, not what this mount remembers of it.
    drive->unmount();
    ASSERT_TRUE(drive->mount()) << "fusefat did not mount again";
    for (const auto& file : files) {
        ASSERT_TRUE(places->targets.contains(file.path)) << file.path.toStdString();
        const QString copyPath = dest() + QLatin1Char('/') + places->targets.value(file.path);
        struct stat info {};
        ASSERT_EQ(::stat(QFile::encodeName(copyPath).constData(), &info), 0) << file.path.toStdString();
        EXPECT_EQ(info.st_mtim.tv_sec, file.time.toSecsSinceEpoch()) << file.path.toStdString();
        EXPECT_EQ(info.st_mtim.tv_nsec, 0) << file.path.toStdString();
        ASSERT_TRUE(places->verifiedCopies.contains(file.path)) << file.path.toStdString();
        // The size and time as the drive shows them after a new mount; its
        // inode numbers are the mount's own, so the identity is not compared.
        const CopyPlaceRecord::VerifiedCopy recorded = places->verifiedCopies.value(file.path);
        const CopyPlaceRecord::VerifiedCopy shown = CopyPlaceRecord::VerifiedCopy::of(info);
        EXPECT_EQ(recorded.size, shown.size) << file.path.toStdString();
        EXPECT_EQ(recorded.modifiedNs, shown.modifiedNs) << file.path.toStdString();
    }
}

// The destination folder is a bindfs mount of a folder beside it, its server
// run under strace, which notes every flush the server makes beneath.
class FileCopierShareFlushTest : public EngineFixture {
protected:
    QString backing() const { return dir.filePath(QStringLiteral("backing")); }
    QString flushLog() const { return dir.filePath(QStringLiteral("flushes.txt")); }

    void SetUp() override {
        EngineFixture::SetUp();
        if (::geteuid() != 0) GTEST_SKIP() << "mounting through bindfs needs root";
        if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
        if (!QFileInfo(kBindfs).isExecutable() || !QFileInfo(kStrace).isExecutable())
            GTEST_SKIP() << "bindfs or strace is not installed (packages bindfs, strace)";
        QDir().mkpath(backing());
        m_server.start(kStrace, {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"),
                                 QStringLiteral("-e"), QStringLiteral("trace=fsync,fdatasync,syncfs"),
                                 QStringLiteral("-o"), flushLog(), QStringLiteral("--"), kBindfs,
                                 QStringLiteral("-f"), backing(), dest()});
        ASSERT_TRUE(waitUntil([&] { return isMountPoint(dest()); }, 20000)) << "bindfs did not mount";
    }
    void TearDown() override {
        copier.reset();
        unmount();
    }
    // Unmounts the share; its server's log is complete once it has ended.
    void unmount() {
        if (m_server.state() == QProcess::NotRunning) return;
        ::umount2(QFile::encodeName(dest()).constData(), MNT_DETACH);
        if (!m_server.waitForFinished(20000)) m_server.kill();
        m_server.waitForFinished(5000);
    }

private:
    QProcess m_server;
};

// Small files are flushed in batches by one flush of the whole file system,
// which a FUSE server never sees: each is flushed by the share's server
// itself before its rename, as a large one is.
TEST_F(FileCopierShareFlushTest, EveryCopyOnAShareIsFlushedByItsServerBeforeItsRename) {
    const QStringList names{QStringLiteral("DCIM/100CANON/IMG_0001.JPG"), QStringLiteral("DCIM/100CANON/IMG_0002.JPG"),
                            QStringLiteral("DCIM/100CANON/IMG_0003.CR3"), QStringLiteral("CLIP/C0001.MP4")};
    for (qsizetype i = 0; i < names.size(); ++i)
        writeFile(card() + QLatin1Char('/') + names[i], bytes(i == 3 ? 200 * 1024 : 3000 + i, quint32(i)));
    const FileCopier::JobPtr job = copy(VerificationMode::quick);
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    copier.reset();
    unmount();

    QFile log(flushLog());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    QStringList flushedParts;
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (!line.contains("fsync(") && !line.contains("fdatasync(")) continue;
        const qsizetype open = line.indexOf('<');
        const qsizetype close = line.indexOf('>', open);
        if (open >= 0 && close > open) flushedParts << QFileInfo(QString::fromUtf8(line.mid(open + 1, close - open - 1))).fileName();
    }
    for (const QString& name : names)
        EXPECT_TRUE(flushedParts.contains(QFileInfo(name).fileName() + FileTransfer::kPartSuffix))
            << name.toStdString() << " flushed: " << flushedParts.join(QStringLiteral(", ")).toStdString();
}

// A FUSE FAT drive is a local drive whose file system reports no capacity at
// all: its room is unknown, as a share's that shows none, and a copy onto it
// is not refused for space.
class FuseFatSpaceTest : public EngineFixture {};

TEST_F(FuseFatSpaceTest, ACopyOntoAFuseFatDriveThatReportsNoCapacityIsNotRefusedForSpace) {
    const FuseFatDrive drive(dir.filePath(QStringLiteral("fat32.img")), dest());
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    const DestinationChecks::SpaceFigures figures = DestinationChecks::probeSpace(dest());
    ASSERT_EQ(figures.isLocal, std::optional<bool>(true)) << "fusefat is taken for a share";
    ASSERT_EQ(figures.total, std::optional<qint64>(0)) << "this fusefat reports a capacity";

    writeFile(card() + QStringLiteral("/DCIM/100CANON/IMG_0001.JPG"), bytes(3000, 1));
    writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), bytes(300 * 1024, 2));
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->copiedFileCount(), 2);
}
