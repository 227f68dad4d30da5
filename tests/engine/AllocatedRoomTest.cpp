// The room a copy asks its drive for is what that drive will allocate: each
// file in whole blocks or clusters, with the folders the copy makes. A card
// of small files that fits by its bytes but not by its blocks is refused
// before anything is written, on ext4 and on an exFAT drive of large
// clusters, and the sheet, the window's look and the engine give one figure;
// a card that fits by its blocks copies. A drive pulled while its room is
// weighed is named as gone, never as short of room.

#include "EngineTestSupport.h"

#include "engine/PlacementPlan.h"
#include "l10n/OutcomeTexts.h"
#include "model/CopyRequest.h"
#include "platform/ByteFormatter.h"
#include "support/Ext4LoopDrive.h"
#include "support/FuseExfatDrive.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

class AllocatedRoomTest : public EngineFixture {
protected:
    void TearDown() override {
        EngineFixture::TearDown();
        for (const QString& path : std::as_const(mounted)) ::umount2(QFile::encodeName(path).constData(), MNT_DETACH);
    }

    static std::optional<struct statvfs> figuresOf(const QString& path) {
        struct statvfs info {};
        if (::statvfs(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
        return info;
    }
    static qint64 available(const QString& path) {
        const auto info = figuresOf(path);
        return info ? qint64(info->f_bavail) * qint64(info->f_frsize) : -1;
    }

    // Fills the drive at `root` with a file of its own until about `wanted`
    // bytes are left free.
    static bool leaveFree(const QString& root, qint64 wanted) {
        const qint64 filler = available(root) - wanted;
        if (filler <= 0) return false;
        const int fd = ::open(QFile::encodeName(root + "/filler.bin").constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd < 0) return false;
        const QByteArray block(1024 * 1024, '\0');
        qint64 written = 0;
        while (written < filler) {
            const ssize_t n = ::write(fd, block.constData(), size_t(std::min<qint64>(block.size(), filler - written)));
            if (n <= 0) break;
            written += n;
        }
        const bool done = written == filler && ::fsync(fd) == 0;
        ::close(fd);
        return done;
    }

    void makeCardOf(int files, qsizetype size) {
        for (int i = 1; i <= files; ++i)
            writeFile(card() + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                      bytes(size, quint32(i)));
    }

    CopyRequest requestTo(const QString& root) const {
        CopyRequest request;
        request.source = volume("A001", card());
        request.destination = root;
        request.verificationMode = VerificationMode::none;
        return request;
    }

    static QString firstLine(const QString& text) { return text.section(QLatin1Char('\n'), 0, 0); }

    QStringList mounted;
};

// 110 MB free, of which the margin keeps 100 MB: a card fits when the drive
// allocates it in about 10 MB. Files of 100 bytes take 4 KiB each on ext4 and
// 128 KiB each in exFAT clusters of that size.
TEST_F(AllocatedRoomTest, ACardOfSmallFilesIsWeighedByTheBlocksItsDriveAllocatesNotByItsBytes) {
    const qint64 kFree = 110'000'000;
    const qsizetype kFileBytes = 100;
    enum class Kind { ext4, exfat };
    const struct {
        const char* what;
        Kind kind;
        qint64 unit;
        int files;
        bool fits;
    } cases[] = {
        {"ext4 in 4 KiB blocks, 4,000 files (16 MB allocated)", Kind::ext4, 4096, 4000, false},
        {"ext4 in 4 KiB blocks, 1,000 files (4 MB allocated)", Kind::ext4, 4096, 1000, true},
        {"exFAT in 128 KiB clusters, 200 files (26 MB allocated)", Kind::exfat, 128 * 1024, 200, false},
        {"exFAT in 128 KiB clusters, 40 files (5 MB allocated)", Kind::exfat, 128 * 1024, 40, true},
    };
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        const QString root = dir.filePath(QStringLiteral("drive%1").arg(round));
        const QString image = dir.filePath(QStringLiteral("drive%1.img").arg(round));
        std::optional<Ext4LoopDrive> ext4;
        std::optional<FuseExfatDrive> exfat;
        QString skip;
        if (c.kind == Kind::ext4) {
            ext4.emplace(image, root, 192 * 1024 * 1024, QStringList{"-b", "4096"});
            skip = ext4->skipReason();
        } else {
            exfat.emplace(image, root, 256 * 1024 * 1024, QStringList{"-c", "128K"});
            skip = exfat->skipReason();
        }
        if (!skip.isEmpty()) GTEST_SKIP() << skip.toStdString();
        ASSERT_EQ(qint64(figuresOf(root)->f_frsize), c.unit);
        ASSERT_TRUE(leaveFree(root, kFree));
        QDir(card()).removeRecursively();
        makeCardOf(c.files, kFileBytes);
        // By its bytes every one of these cards fits with room to spare.
        ASSERT_LT(c.files * kFileBytes + 100'000'000, available(root));

        // The sheet's figure and the window's look, before the copy: the
        // same figure, at least each file's whole unit.
        const CopyRequest request = requestTo(root);
        const PlacementPlan plan = PlacementPlan::forCard(request, 1000);
        ASSERT_TRUE(plan.readable);
        EXPECT_FALSE(plan.roomInBytes);
        EXPECT_GE(plan.bytesStillToWrite, c.files * c.unit);
        std::atomic<bool> cancel{false};
        const std::optional<FileCopier::RoomStillNeeded> look = copier->roomStillNeeded(
            request, [](qint64) { return true; }, [](qint64) { return true; }, cancel, nullptr);
        ASSERT_TRUE(look);
        EXPECT_EQ(look->destination, plan.bytesStillToWrite);

        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy(request);
        ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        if (c.fits) {
            EXPECT_EQ(finished->status(), CopyJobStatus::completed) << finished->errorMessage().toStdString();
            EXPECT_EQ(finished->copiedFileCount(), c.files);
            EXPECT_EQ(readFile(root + "/A001/DCIM/100MEDIA/IMG_0001.JPG"), bytes(kFileBytes, 1));
        } else {
            EXPECT_EQ(finished->status(), CopyJobStatus::failed);
            const QString message = finished->errorMessage();
            EXPECT_EQ(firstLine(message), firstLine(OutcomeTexts::destinationLacksRoom({}, {}, {}, {})))
                << message.toStdString();
            // The refusal names the figure the sheet showed.
            EXPECT_TRUE(message.contains(ByteFormatter::format(plan.bytesStillToWrite))) << message.toStdString();
            // Refused before anything was written: no card folder, no record.
            QStringList left = QDir(root).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            left.removeAll("filler.bin");
            left.removeAll("lost+found");
            EXPECT_EQ(left, QStringList{});
        }
    }
}

// A drive pulled after the copy counted its room and before its free space
// was read: what the mount point shows is no longer the drive. The copy is
// refused as gone, wherever it was to go.
TEST_F(AllocatedRoomTest, ADrivePulledWhileItsRoomIsWeighedIsNamedAsGoneNotAsFull) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a tmpfs drive needs root";
    makeCardOf(20, 3000);
    const struct {
        const char* what;
        bool backup;
    } cases[] = {{"the destination", false}, {"the backup folder", true}};
    int round = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ++round;
        // 64 MiB: short of the margin alone, so a drive still there would be refused for room.
        const QString drive = dir.filePath(QStringLiteral("small%1").arg(round));
        QDir().mkpath(drive);
        ASSERT_EQ(::mount("tmpfs", QFile::encodeName(drive).constData(), "tmpfs", 0, "size=64m"), 0);
        mounted << drive;
        // The backup's destination is a drive of its own with room enough,
        // whatever the disk the test runs on has free.
        const QString roomy = dir.filePath(QStringLiteral("roomy%1").arg(round));
        if (c.backup) {
            QDir().mkpath(roomy);
            ASSERT_EQ(::mount("tmpfs", QFile::encodeName(roomy).constData(), "tmpfs", 0, "size=512m"), 0);
            mounted << roomy;
        }
        const QString destination = c.backup ? roomy : drive;
        std::atomic<bool> pulled{false};
        tuning.beforeRoomAsked = [&](const QString& root) {
            if (root == drive && !pulled.exchange(true))
                ::umount2(QFile::encodeName(drive).constData(), MNT_DETACH);
        };
        retune();
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        CopyRequest request = requestTo(destination);
        if (c.backup) request.backupURL = drive;
        copier->startCopy(request);
        ASSERT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        ASSERT_TRUE(pulled.load());
        EXPECT_EQ(finished->status(), CopyJobStatus::failed);
        const QString message = finished->errorMessage();
        EXPECT_TRUE(message.contains(OutcomeTexts::reasonDestinationDisconnected())) << message.toStdString();
        EXPECT_TRUE(message.contains(drive)) << message.toStdString();
        EXPECT_FALSE(message.contains(firstLine(OutcomeTexts::destinationLacksRoom({}, {}, {}, {}))))
            << message.toStdString();
        EXPECT_FALSE(message.contains(firstLine(OutcomeTexts::backupLacksRoom({}, {}, {}, {}))))
            << message.toStdString();
        // Nothing was written beneath the mount point the drive left.
        EXPECT_EQ(QDir(drive).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  QStringList{});
        ASSERT_FALSE(copier->reports().isEmpty());
        EXPECT_EQ(copier->reports().first().errorMessage.value_or(QString()), message);
    }
}

}  // namespace
