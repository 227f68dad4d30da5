/*
 * Checks the records that describe a mounted volume and the media found on it. VolumeInfo derives
 * its icon, type label and used size from the flags and sizes it is built with, and compares by
 * id. VolumeMediaInfo is filled file by file through addFile; finalize then turns the per-folder
 * tallies into one top folder per category and drops them.
 */
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "model/VolumeInfo.h"
#include "model/VolumeMediaInfo.h"
#include "platform/ByteFormatter.h"

#include <gtest/gtest.h>

namespace {

// The default sizes leave 750 of 1000 used. No id is passed in: each call yields a volume with an
// id of its own.
VolumeInfo volume(bool removable, bool local, bool internal, qint64 total = 1000, qint64 free = 250) {
    return VolumeInfo(QStringLiteral("/media/u/CARD"), QStringLiteral("CARD"), total, free, removable, local, internal,
                      std::nullopt, std::nullopt);
}

}  // namespace

TEST(VolumeInfo, IconKindFollowsTheFirstRuleThatHolds) {
    // Removable is tested first, then not local, then internal. This volume meets all three
    // conditions and still counts as a memory card; the next one meets the last two and is a
    // network drive.
    EXPECT_EQ(volume(true, false, true).iconKind(), VolumeIconKind::memoryCard);
    EXPECT_EQ(volume(false, false, true).iconKind(), VolumeIconKind::networkDrive);
    EXPECT_EQ(volume(false, true, true).iconKind(), VolumeIconKind::internalDrive);
    EXPECT_EQ(volume(false, true, false).iconKind(), VolumeIconKind::externalDrive);
    EXPECT_EQ(volume(false, false, false).volumeTypeLabel(), QStringLiteral("Network Drive"));
    EXPECT_EQ(volume(true, true, false).icon(), QStringLiteral("camera.fill"));
}

TEST(VolumeInfo, SizesAreNotClamped) {
    EXPECT_DOUBLE_EQ(volume(true, true, false).usedFraction(), 0.75);
    // Used size is total minus free, so 0 - 40 gives -40. A total of zero yields a fraction of 0.0
    // instead of a division by zero.
    const VolumeInfo empty = volume(true, true, false, 0, 40);
    EXPECT_EQ(empty.usedSize(), -40);
    EXPECT_DOUBLE_EQ(empty.usedFraction(), 0.0);
    const VolumeInfo overfull = volume(true, true, false, 100, 200);
    EXPECT_EQ(overfull.usedSize(), -100);
    // -100 used of 100 in total; the negative fraction is passed on as it is.
    EXPECT_DOUBLE_EQ(overfull.usedFraction(), -1.0);
}

// Mend: a FAT card through fusefat, whose file system reports no blocks,
// showed a capacity of "Zero KB": its size is unknown, in both languages.
TEST(VolumeInfo, ASizeTheFileSystemDoesNotTellReadsAsUnknown) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        const VolumeInfo unknown = volume(true, true, false, 0, 0);
        for (const QString& text : {unknown.formattedTotalSize(), unknown.formattedUsedSize(), unknown.formattedFreeSize()})
            EXPECT_EQ(text, CountText::sizeUnknown());
        EXPECT_EQ(volume(true, true, false, 2'000'000, 500'000).formattedTotalSize(), ByteFormatter::format(2'000'000));
    }
    // The loop ended on Chinese, which is still the current language here.
    EXPECT_EQ(CountText::sizeUnknown(), QStringLiteral("容量未知"));
    // The language outlasts the test, so it is not left on Chinese for tests run later in the same
    // process.
    L10n::setCurrent(AppLanguage::system);
}

TEST(VolumeInfo, IdentityIsTheIdAlone) {
    const VolumeInfo a = volume(true, true, false);
    const VolumeInfo b = volume(true, true, false);
    // All the arguments are the same, yet the two differ, because their ids do.
    EXPECT_NE(a, b);
    const VolumeInfo sameId(a.id, QStringLiteral("/elsewhere"), QStringLiteral("OTHER"), 1, 1, false, false, false,
                            QStringLiteral("ext4"), std::nullopt);
    EXPECT_EQ(a, sameId);
    // Equal volumes must hash alike, or lookups in Qt's hash containers would miss them.
    EXPECT_EQ(qHash(a), qHash(sameId));
}

TEST(VolumeMediaInfo, FillsAndFinalizesTopFolders) {
    VolumeMediaInfo info;
    info.addFile(QStringLiteral("/v/DCIM/100/A.JPG"), QStringLiteral("JPG"), 10);
    info.addFile(QStringLiteral("/v/DCIM/100/B.ARW"), QStringLiteral("ARW"), 20);
    // The extension's case does not matter: "jpg" counts with "JPG", and ARW is an image too,
    // giving 3 images and 10 + 20 + 5 = 35 bytes.
    info.addFile(QStringLiteral("/v/DCIM/101/C.JPG"), QStringLiteral("jpg"), 5);
    info.addFile(QStringLiteral("/v/CLIPS/X.MXF"), QStringLiteral("MXF"), 100);
    info.finalize(QStringLiteral("/v"));
    EXPECT_EQ(info.imageCount, 3);
    EXPECT_EQ(info.imageTotalSize, 35);
    // DCIM/100 holds two of the three images, DCIM/101 only one.
    EXPECT_EQ(info.topImageFolder, QStringLiteral("/v/DCIM/100"));
    EXPECT_EQ(info.topVideoFolder, QStringLiteral("/v/CLIPS"));
    EXPECT_FALSE(info.topAudioFolder.has_value());
    EXPECT_TRUE(info.imageFolderCounts.isEmpty());
    EXPECT_EQ(info.totalFileCount(), 4);
    EXPECT_EQ(info.totalSize(), 135);

    // A second finalize has no tallies left: categories with files get the root.
    info.finalize(QStringLiteral("/v"));
    EXPECT_EQ(info.topImageFolder, QStringLiteral("/v"));
    EXPECT_EQ(info.topVideoFolder, QStringLiteral("/v"));
    // Audio has no files, so it does not get the root either.
    EXPECT_FALSE(info.topAudioFolder.has_value());
}

TEST(VolumeMediaInfo, OtherFilesMakeARecordNonEmptyWithoutTopFolder) {
    VolumeMediaInfo info;
    EXPECT_TRUE(info.isEmpty());
    info.addFile(QStringLiteral("/v/readme.txt"), QStringLiteral("txt"), 7);
    info.finalize(QStringLiteral("/v"));
    EXPECT_FALSE(info.isEmpty());
    EXPECT_EQ(info.totalFileCount(), info.otherCount);
    EXPECT_FALSE(info.topImageFolder || info.topVideoFolder || info.topAudioFolder);

    VolumeMediaInfo same;
    same.addFile(QStringLiteral("/v/other.txt"), QStringLiteral("txt"), 7);
    same.finalize(QStringLiteral("/v"));
    // The file names differ, but count and size match, and that is enough for the records to be
    // equal.
    EXPECT_EQ(info, same);
}
