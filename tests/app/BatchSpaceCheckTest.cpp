#include "app/BatchSpaceCheck.h"

#include "support/FuseFatDrive.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using BatchSpaceCheck::Verdict;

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

TEST(BatchSpaceCheck, DestinationThenBackupWithUnknownCapacitiesSkipped) {
    const qint64 need = 1'100'000'000;
    struct Case { std::optional<qint64> dest; std::optional<qint64> backup; Verdict verdict; qint64 available; };
    const Case cases[] = {
        {need, std::nullopt, Verdict::ok, 0},                       // exactly the need passes
        {need - 1, std::nullopt, Verdict::destinationShort, need - 1},
        {std::nullopt, need - 1, Verdict::backupShort, need - 1},   // unknown destination skipped
        {0, need - 1, Verdict::backupShort, need - 1},              // reported 0 skipped
        {-5, std::nullopt, Verdict::ok, 0},
        {need - 1, need - 2, Verdict::destinationShort, need - 1},  // only the destination message
        {need * 2, need, Verdict::ok, 0},
        {need * 2, 0, Verdict::ok, 0},
    };
    for (const Case& c : cases) {
        const auto result = BatchSpaceCheck::check(need, c.dest, c.backup);
        EXPECT_EQ(result.verdict, c.verdict);
        EXPECT_EQ(result.available, c.available);
        EXPECT_EQ(result.need, need);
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
        const qint64 need = BatchSpaceCheck::need({cardBytes});
        EXPECT_EQ(BatchSpaceCheck::check(need, available, std::nullopt).verdict, Verdict::ok) << cardBytes;
        EXPECT_EQ(BatchSpaceCheck::check(need, std::nullopt, available).verdict, Verdict::ok) << cardBytes;
    }
}

// A backup folder on the destination's drive needs room for its own copy on
// top of the destination's: the check holds it to its own need, once the
// destination passed.
TEST(BatchSpaceCheck, ABackupOnTheDestinationsDriveIsHeldToItsOwnNeed) {
    const qint64 need = 1'100'000'000;
    BatchSpaceCheck::Answers answers;
    answers.hasBackup = true;
    answers.destination = std::optional<qint64>(1'500'000'000);
    EXPECT_FALSE(BatchSpaceCheck::decide(need, answers));  // the backup's answer is still out
    answers.backup = std::optional<qint64>(1'500'000'000);
    EXPECT_EQ(BatchSpaceCheck::decide(need, answers)->verdict, Verdict::ok);
    answers.backupNeed = need + 1'000'000'000;
    const auto both = BatchSpaceCheck::decide(need, answers);
    ASSERT_TRUE(both);
    EXPECT_EQ(both->verdict, Verdict::backupShort);
    EXPECT_EQ(both->need, need + 1'000'000'000);
    EXPECT_EQ(both->available, 1'500'000'000);

    QTemporaryDir dir;
    QDir(dir.path()).mkpath("dest");
    EXPECT_TRUE(BatchSpaceCheck::shareOneDrive(dir.filePath("dest"), dir.filePath("backup/not/made/yet")));
    EXPECT_FALSE(BatchSpaceCheck::shareOneDrive(dir.filePath("dest"), QStringLiteral("/proc")));
}
