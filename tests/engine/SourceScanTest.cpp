/*
 * Builds small cards in a temporary folder and checks what SourceScan::scan lists from them. Tests
 * lay out files through the fixture, scan the card folder and compare relative paths in sorted
 * order, so they do not depend on the order in which the file system lists entries. The cases
 * cover hidden entries and links, the media and day filters, a cancel flag, and folders that fail
 * to open or break off, simulated by a callback handed to the scan.
 */
#include "engine/SourceScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

class SourceScanTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString card() const { return dir.filePath("card"); }
    // The file gets its size from resize alone, so a 3 MB photo needs no content written. Without
    // a valid `modified` it keeps the time of its creation. A failed open ends only this helper,
    // not the test that called it.
    void put(const QString& relative, qint64 size = 10, const QDateTime& modified = {}) {
        const QString path = card() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.resize(size);
        file.close();
        if (modified.isValid()) {
            const struct timespec times[2] = {{modified.toSecsSinceEpoch(), 0}, {modified.toSecsSinceEpoch(), 0}};
            ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
        }
    }
    // QString sorting compares code units, so capitals come before small letters: "X/DSC0003.ARW"
    // stands before "X/dsc0003.jpg" in the expected lists.
    QStringList paths(const QList<FileEntry>& files) {
        QStringList list;
        for (const FileEntry& entry : files) list << entry.relativePath;
        list.sort();
        return list;
    }
};

TEST_F(SourceScanTest, ListsRegularFilesByRelativePathSkippingHiddenEntriesAndLinks) {
    put("DCIM/100MEDIA/IMG_0001.CR3", 1234);
    put("README");
    put(".hidden");
    put(".Trashes/501/gone.MOV");
    // Nothing is ever made at "outside", so this link dangles; the one below leads to a real
    // folder.
    ASSERT_TRUE(QFile::link(dir.filePath("outside"), card() + "/DCIM/link.MOV"));
    QDir().mkpath(dir.filePath("elsewhere"));
    ASSERT_TRUE(QFile::link(dir.filePath("elsewhere"), card() + "/linkedFolder"));
    const SourceScan::Result result = SourceScan::scan(card(), false, false, nullptr);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(paths(result.files), (QStringList{"DCIM/100MEDIA/IMG_0001.CR3", "README"}));
    for (const FileEntry& entry : result.files)
        if (entry.relativePath == QLatin1String("DCIM/100MEDIA/IMG_0001.CR3")) {
            EXPECT_EQ(entry.size, 1234);
            EXPECT_EQ(entry.sourceURL, card() + "/DCIM/100MEDIA/IMG_0001.CR3");
            EXPECT_TRUE(entry.modificationDate.has_value());
        }
}

TEST_F(SourceScanTest, MediaOnlyDropsOtherFilesAndSmallPreviewsOfRawPhotosInTheSameFolder) {
    put("X/A001.MOV");
    put("X/README");
    put("X/clip.thm");
    put("X/DSC0001.ARW");
    // One byte under the limit: at 2,999,999 bytes the JPG beside its ARW is dropped, while the
    // JPEG of exactly 3,000,000 stays.
    put("X/DSC0001.JPG", 2'999'999);
    put("X/DSC0002.ARW");
    put("X/DSC0002.JPEG", 3'000'000);
    // Kept despite its 10 bytes: its name differs in case from DSC0003.ARW, so it does not count
    // as that photo's preview.
    put("X/dsc0003.jpg", 10);
    put("X/DSC0003.ARW");
    put("Y/DSC0001.JPG", 10);
    const auto media = SourceScan::scan(card(), true, false, nullptr);
    EXPECT_EQ(paths(media.files), (QStringList{"X/A001.MOV", "X/DSC0001.ARW", "X/DSC0002.ARW", "X/DSC0002.JPEG",
                                               "X/DSC0003.ARW", "X/dsc0003.jpg", "Y/DSC0001.JPG"}));
    const auto all = SourceScan::scan(card(), false, false, nullptr);
    EXPECT_EQ(all.files.size(), 10);
}

TEST_F(SourceScanTest, TodayOnlyKeepsFilesOfTheGivenDay) {
    const QDate today(2026, 3, 14);
    // The two times lie a minute apart on either side of midnight, so the day decides, not the
    // age; midnight itself belongs to the new day.
    put("old.MOV", 1, QDateTime(today.addDays(-1), QTime(23, 59)));
    put("new.MOV", 1, QDateTime(today, QTime(0, 0)));
    EXPECT_EQ(paths(SourceScan::scan(card(), false, true, nullptr, today).files), QStringList{"new.MOV"});
}

TEST_F(SourceScanTest, CancelGivesAShortListWithoutError) {
    put("a.MOV");
    // Set before the scan starts, so nothing is listed. The result looks like that of an empty
    // card: a caller has to consult its own flag to tell them apart.
    std::atomic<bool> cancel{true};
    const auto cancelled = SourceScan::scan(card(), false, false, &cancel);
    EXPECT_FALSE(cancelled.error);
    EXPECT_TRUE(cancelled.files.isEmpty());
}

// A card that cannot be read whole is never an empty or a complete card: a
// missing root is an error, and folders that cannot be opened or whose
// listing breaks off are named while the rest is still listed.
TEST_F(SourceScanTest, WhatCannotBeReadIsReportedNeverPassedOver) {
    const auto missing = SourceScan::scan(dir.filePath("nothing"), false, false, nullptr);
    ASSERT_TRUE(missing.error);
    EXPECT_TRUE(missing.error->description.contains(dir.filePath("nothing")));

    put("DCIM/100/A.MOV");
    put("DCIM/101/B.MOV");
    put("DCIM/101/C.MOV");
    put("PRIVATE/D.XML");
    const QString broken = card() + "/DCIM/101";
    const QString closed = card() + "/PRIVATE";
    const auto scan = SourceScan::scan(card(), false, false, nullptr, QDate::currentDate(),
                                       [&](const QString& folder, int entriesRead) {
                                           // A negative count stands for the opening of the
                                           // folder, a positive one for the entries read so far;
                                           // the errno returned is the simulated failure, and 0
                                           // lets the scan go on.
                                           if (folder == closed && entriesRead < 0) return EACCES;
                                           if (folder == broken && entriesRead == 1) return EIO;
                                           return 0;
                                       });
    EXPECT_FALSE(scan.error);
    EXPECT_EQ(scan.files.size(), 2);  // A.MOV and the one entry of DCIM/101 read before the error
    EXPECT_TRUE(paths(scan.files).contains("DCIM/100/A.MOV"));
    ASSERT_EQ(scan.unreadable.size(), 2);
    QStringList unreadable = scan.unreadable;
    unreadable.sort();
    EXPECT_TRUE(unreadable[0].startsWith(broken + " (")) << unreadable[0].toStdString();
    EXPECT_TRUE(unreadable[1].startsWith(closed + " (")) << unreadable[1].toStdString();

    // The same refusal that only names a subfolder as unreadable fails the whole scan when it hits
    // the root.
    const auto rootClosed = SourceScan::scan(card(), false, false, nullptr, QDate::currentDate(),
                                             [&](const QString& folder, int) { return folder == card() ? EACCES : 0; });
    EXPECT_TRUE(rootClosed.error);
}

}  // namespace
