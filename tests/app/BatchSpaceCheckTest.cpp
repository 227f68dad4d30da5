#include "app/BatchSpaceCheck.h"

#include "support/FuseFatDrive.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A card of `bytes` copied to a destination and to a backup, each on a drive
// of its own that reports the capacity given.
QList<BatchSpaceCheck::Folder> onTwoDrives(qint64 bytes, std::optional<qint64> destination,
                                           std::optional<qint64> backup) {
    BatchSpaceCheck::Folder first{.backup = false, .path = QStringLiteral("/d"), .device = 1, .available = destination,
                                  .total = std::nullopt, .cards = {QStringLiteral("A001")}, .copies = {bytes}};
    BatchSpaceCheck::Folder second = first;
    second.backup = true;
    second.path = QStringLiteral("/b");
    second.device = 2;
    second.available = backup;
    return {first, second};
}

}  // namespace

TEST(BatchSpaceCheck, NeedAddsFivePercentButAtLeastHundredMegabytes) {
    struct Case { QList<qint64> sizes; qint64 need; };
    const Case cases[] = {
        {{1'000'000'000}, 1'100'000'000},
        {{1'000'000'000, 1'000'000'000}, 2'100'000'000},
        {{48'000'000'000, 48'000'000'000}, 100'800'000'000},
        {{}, 100'000'000},                 // every selected card unmounted
        {{2'000'000'019}, 2'100'000'019},  // margin is an integer division
    };
    for (const Case& c : cases) EXPECT_EQ(BatchSpaceCheck::need(c.sizes), c.need);
}

// A destination and a backup on drives of their own, each copy writing a
// card of 1 GB: the destination is weighed first, and a capacity that is
// unknown, 0 or less is not weighed.
TEST(BatchSpaceCheck, DestinationThenBackupWithUnknownCapacitiesSkipped) {
    const qint64 need = 1'100'000'000;
    struct Case { std::optional<qint64> dest; std::optional<qint64> backup; std::optional<bool> shortBackup; qint64 available; };
    const Case cases[] = {
        {need, std::nullopt, std::nullopt, 0},               // exactly the need passes
        {need - 1, std::nullopt, false, need - 1},
        {std::nullopt, need - 1, true, need - 1},            // unknown destination skipped
        {0, need - 1, true, need - 1},                       // reported 0 skipped
        {-5, std::nullopt, std::nullopt, 0},
        {need - 1, need - 2, false, need - 1},               // only the destination message
        {need * 2, need, std::nullopt, 0},
        {need * 2, 0, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        const auto result = BatchSpaceCheck::firstShortfall(onTwoDrives(1'000'000'000, c.dest, c.backup));
        ASSERT_EQ(result.has_value(), c.shortBackup.has_value());
        if (!result) continue;
        EXPECT_EQ(result->folder.backup, *c.shortBackup);
        EXPECT_EQ(result->available, c.available);
        EXPECT_EQ(result->need, need);
    }
}

TEST(BatchSpaceCheck, ReadsTheCapacityOfARealFolder) {
    QTemporaryDir dir;
    const auto available = BatchSpaceCheck::availableCapacity(dir.path());
    ASSERT_TRUE(available.has_value());
    EXPECT_GT(*available, 0);
    EXPECT_FALSE(BatchSpaceCheck::availableCapacity(QString()).has_value());
}

// A FUSE FAT drive reports no capacity at all: what it answers is no room
// that a batch of any size could be refused for.
TEST(BatchSpaceCheck, AFuseFatDriveThatReportsNoCapacityTakesABatchOfAnySize) {
    QTemporaryDir dir;
    const QString mountPoint = dir.filePath("drive");
    const FuseFatDrive drive(dir.filePath("fat32.img"), mountPoint);
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    const std::optional<qint64> available = BatchSpaceCheck::availableCapacity(mountPoint);
    for (const qint64 cardBytes : {qint64(1'000), qint64(500'000'000'000)}) {
        EXPECT_FALSE(BatchSpaceCheck::firstShortfall(onTwoDrives(cardBytes, available, std::nullopt))) << cardBytes;
        EXPECT_FALSE(BatchSpaceCheck::firstShortfall(onTwoDrives(cardBytes, std::nullopt, available))) << cardBytes;
    }
}

// Each folder is held to what its own copies still write: a backup that
// already holds most of the card needs room only for the rest, however much
// the destination needs; folders of one drive are weighed together, with one
// margin; a drive that does not tell its room is not weighed.
TEST(BatchSpaceCheck, EachFolderIsHeldToWhatItsOwnCopiesStillWriteAndOneDriveToAllOfThem) {
    using BatchSpaceCheck::Folder;
    const auto folder = [](bool backup, quint64 device, std::optional<qint64> available, QList<qint64> copies) {
        Folder f;
        f.backup = backup;
        f.path = backup ? QStringLiteral("/backup") : QStringLiteral("/destination");
        f.device = device;
        f.available = available;
        f.cards = {QStringLiteral("A001")};
        f.copies = copies;
        return f;
    };
    struct Case {
        const char* what;
        QList<Folder> folders;
        std::optional<bool> shortBackup;  // none: every folder has room
        qint64 need = 0;
    };
    const Case cases[] = {
        {"a backup holding most of the card, room for the rest",
         {folder(false, 1, 1'200'000'000, {1'000'000'000}), folder(true, 2, 465'600'000, {314'600'000})},
         std::nullopt},
        {"the same backup without that room",
         {folder(false, 1, 1'200'000'000, {1'000'000'000}), folder(true, 2, 414'599'999, {314'600'000})},
         true, 414'600'000},
        {"the destination short names the destination",
         {folder(false, 1, 1'099'999'999, {1'000'000'000}), folder(true, 2, 2'000'000'000, {0})}, false,
         1'100'000'000},
        {"a backup on the destination's drive: both copies, one margin, the backup named",
         {folder(false, 1, 1'499'999'999, {700'000'000}), folder(true, 1, 1'499'999'999, {700'000'000})}, true,
         1'500'000'000},
        {"the same with room for both",
         {folder(false, 1, 1'500'000'000, {700'000'000}), folder(true, 1, 1'500'000'000, {699'999'999})},
         std::nullopt},
        {"a drive that does not tell, or tells 0, is not weighed",
         {folder(false, 1, std::nullopt, {1'000'000'000}), folder(true, 2, 0, {1'000'000'000})}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<BatchSpaceCheck::Shortfall> shortfall = BatchSpaceCheck::firstShortfall(c.folders);
        ASSERT_EQ(shortfall.has_value(), c.shortBackup.has_value());
        if (!shortfall) continue;
        EXPECT_EQ(shortfall->folder.backup, *c.shortBackup);
        EXPECT_EQ(shortfall->need, c.need);
        EXPECT_EQ(shortfall->available, *shortfall->folder.available);
    }

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("dest");
    EXPECT_TRUE(BatchSpaceCheck::shareOneDrive(dir.filePath("dest"), dir.filePath("backup/not/made/yet")));
    EXPECT_FALSE(BatchSpaceCheck::shareOneDrive(dir.filePath("dest"), QStringLiteral("/proc")));
}
