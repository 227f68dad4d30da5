/*
 * Checks the card walk, the trash readers and the trace log against real files, and the preview
 * and ordering rules against plain values. The walk and trash tests build a folder tree through a
 * FixtureCard, run the engine code on its path, and compare the returned lists, counts and sizes
 * with what was written. Each of them has its own card, so none depends on another having run.
 * Lists are sorted before comparison where their order is not part of the rule. The unreadable
 * trash case runs the engine in a child process and checks the text it prints.
 */
#include "engine/CleanupScan.h"
#include "engine/CleanupTrace.h"
#include "engine/CleanupTrash.h"
#include "engine/SourceScan.h"
#include "model/MediaCategory.h"
#include "platform/AppPaths.h"

#include "CleanupFixture.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The result points into walk.mediaFolders, so the walk must outlive it and stay unchanged. Paths
// are compared exactly, an empty path finds the card root, and nullptr means the walk listed no
// such folder. Callers ASSERT on that before they read through the pointer.
const CleanupScan::ScannedFolder* findFolder(const CleanupScan::CardWalkResult& walk, const QString& relative) {
    for (const CleanupScan::ScannedFolder& folder : walk.mediaFolders) {
        if (folder.relativePath == relative) return &folder;
    }
    return nullptr;
}

// Keeps the order of the walk, so a comparison with this list checks the order too.
QStringList relativePaths(const QList<CleanupScan::ScannedEmptyFolder>& folders) {
    QStringList paths;
    for (const auto& folder : folders) paths.append(folder.relativePath);
    return paths;
}

// Sorted because the order in which a folder yields its files is not fixed. The sort is
// case-sensitive, which puts "DSC_0002.NEF" before "dsc_0002.jpg".
QStringList fileNames(const QList<CleanupScan::ScannedFile>& files) {
    QStringList names;
    for (const auto& file : files) names.append(QFile::decodeName(file.name));
    names.sort();
    return names;
}

TEST(CleanupScan, WalkFindsMediaFoldersWithCountsAndPreviews) {
    FixtureCard card;
    card.file("DCIM/100CANON/DSC_0001.NEF", 4000);
    card.file("DCIM/100CANON/DSC_0001.JPG", 2500);       // preview beside its RAW
    card.file("DCIM/100CANON/dsc_0002.jpg", 100);        // no RAW partner (case differs)
    card.file("DCIM/100CANON/DSC_0002.NEF", 4000);
    card.file("DCIM/100CANON/notes.txt", 5);             // not media
    card.file("DCIM/100CANON/IMG_0001.THM", 5);          // thumbnail, not media
    card.file("PRIVATE/M4ROOT/CLIP/C0001.MP4", 300);
    card.file("PRIVATE/M4ROOT/CLIP/C0001M01.XML", 7);
    card.file("MIXED/a.mov", 10);
    card.file("MIXED/b.heic", 10);
    card.file("MIXED/c.3fr", 10);                        // a RAW the copy files as a photo
    card.file("root.jpg", 10);                           // the root holds media: it is a folder too
    card.file(".hidden/inside.jpg", 10);                 // hidden folders are never walked

    const CleanupScan::CardWalkResult walk = CleanupScan::walkCard(card.root());
    ASSERT_TRUE(walk.rootReadable);
    // The four are the root, DCIM/100CANON, PRIVATE/M4ROOT/CLIP and MIXED. Folders that hold only
    // sub-folders, such as DCIM, are not listed, and .hidden would make a fifth if it were walked.
    ASSERT_EQ(walk.mediaFolders.size(), 4);
    const auto* root = findFolder(walk, QString());
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->components.isEmpty());
    EXPECT_EQ(root->path, card.root());
    EXPECT_EQ(fileNames(root->files), QStringList{"root.jpg"});

    const auto* canon = findFolder(walk, QStringLiteral("DCIM/100CANON"));
    ASSERT_NE(canon, nullptr);
    // Four images and no video; 4000 + 2500 + 100 + 4000 = 10600 bytes, without the two 5-byte
    // files that are not media. Only DSC_0001.JPG counts as a preview, so the preview size is its
    // 2500 bytes.
    EXPECT_EQ(canon->stats, (CleanupScan::FolderScanStats{4, 0, 10600, 1, 2500}));
    EXPECT_EQ(fileNames(canon->files), (QStringList{"DSC_0001.JPG", "DSC_0001.NEF", "DSC_0002.NEF", "dsc_0002.jpg"}));
    EXPECT_EQ(canon->components, (QList<QByteArray>{"DCIM", "100CANON"}));

    const auto* clip = findFolder(walk, QStringLiteral("PRIVATE/M4ROOT/CLIP"));
    ASSERT_NE(clip, nullptr);
    // The 7-byte XML beside the clip adds to neither the count nor the size.
    EXPECT_EQ(clip->stats, (CleanupScan::FolderScanStats{0, 1, 300, 0, 0}));

    const auto* mixed = findFolder(walk, QStringLiteral("MIXED"));
    ASSERT_NE(mixed, nullptr);
    EXPECT_EQ(mixed->stats.images, 2);
    EXPECT_EQ(mixed->stats.videos, 1);
    EXPECT_EQ(mixed->stats.totalSize, 30);
    // M4ROOT has a digit in its name but holds the CLIP folder, so it is not offered as empty.
    EXPECT_TRUE(walk.emptyFolders.isEmpty());
}

// The cleanup and the copy take the same files as media, each of the same
// kind: one file of every media extension the copy knows (in upper and in
// lower case) beside files it does not copy as media. A card the copy
// verified is never a card whose clips the cleanup cannot see.
TEST(CleanupScan, SeesEveryMediaKindTheCopyCopies) {
    FixtureCard card;
    // Indexed by the category value itself, so every value that category() returns must be below
    // 4.
    int expected[4] = {};
    bool upper = false;
    for (const QString& extension : MediaCategory::allMediaExtensions()) {
        // The case flips from one extension to the next, so each extension is tried in one of the
        // two cases. Having the extension in the base name as well keeps the names distinct and
        // leaves no JPEG with a RAW partner.
        const QString name = QStringLiteral("f_%1.%2").arg(extension, upper ? extension.toUpper() : extension);
        upper = !upper;
        card.file("CARD/" + QFile::encodeName(name), 10);
        expected[MediaCategory::category(extension)] += 1;
    }
    for (const QByteArray& other : {QByteArray("C0001M01.XML"), QByteArray("IMG_0001.THM"), QByteArray("notes.txt"),
                                    QByteArray("A001.RTN"), QByteArray("noextension")})
        card.file("CARD/" + other, 10);

    const CleanupScan::CardWalkResult walk = CleanupScan::walkCard(card.root());
    const auto* folder = findFolder(walk, QStringLiteral("CARD"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->stats.images, expected[MediaCategory::image]);
    EXPECT_EQ(folder->stats.videos, expected[MediaCategory::video]);
    EXPECT_EQ(folder->stats.audios, expected[MediaCategory::audio]);
    // There is one file per extension, so the total must equal the length of the list. This also
    // catches an extension whose category is none of the three compared above.
    EXPECT_EQ(folder->stats.mediaFiles(), int(MediaCategory::allMediaExtensions().size()));

    QStringList copied;
    // The copy's paths start at the card root, so dropping the first part turns "CARD/f_mov.mov"
    // into "f_mov.mov", the form fileNames() gives.
    for (const FileEntry& entry : SourceScan::scan(card.root(), true, false, nullptr).files)
        copied << entry.relativePath.section(QLatin1Char('/'), 1);
    copied.sort();
    EXPECT_EQ(fileNames(folder->files), copied);
}

TEST(CleanupScan, PreviewNeedsRawPartnerAndStaysBelowThreeMegabytes) {
    using Entry = CleanupScan::RawFileEntry;
    // Pairs one RAW of 1000 bytes with one JPEG in the same folder. No disk is involved, as
    // statsFor() works on the entries alone.
    const auto stats = [](qint64 jpegSize, const QString& jpegBase, const QString& rawExt) {
        return CleanupScan::statsFor({Entry{"/c/d", rawExt, 1000, "DSC_0001"}, Entry{"/c/d", "jpg", jpegSize, jpegBase}});
    };
    // The limit is exclusive and counts decimal megabytes: 2999999 bytes is still a preview,
    // 3000000 is not.
    EXPECT_EQ(stats(2999999, "DSC_0001", "nef").previewCount, 1);
    EXPECT_EQ(stats(3000000, "DSC_0001", "nef").previewCount, 0);
    // Base names must match in case too, so "dsc_0001" is no partner of "DSC_0001".
    EXPECT_EQ(stats(100, "dsc_0001", "nef").previewCount, 0);
    // The preview size is the JPEG's 100 bytes, without the RAW's 1000.
    EXPECT_EQ(stats(100, "DSC_0001", "dng").previewSize, 100);
}

TEST(CleanupScan, EmptyFoldersAreNumberedAndHoldNothingVisible) {
    FixtureCard card;
    card.folder("DCIM/101CANON");                // empty, numbered
    card.file("DCIM/102CANON/.DS_Store", 3);     // only a hidden file: still offered
    card.folder("MISC");                         // empty, no digit: not offered
    card.folder("OUTER1/INNER2");                // only the inner one is empty
    card.file("DCIM/100CANON/IMG_1.JPG", 10);    // holds media: never empty
    card.file("DOCS3/readme.txt", 10);           // holds a file: not empty
    // The target does not exist, so the link itself has to count as content, whatever it leads to.
    card.link("LINK4/target", QStringLiteral("/nonexistent"));  // holds a link: not empty

    const CleanupScan::CardWalkResult walk = CleanupScan::walkCard(card.root());
    EXPECT_EQ(relativePaths(walk.emptyFolders),
              (QStringList{"DCIM/101CANON", "DCIM/102CANON", "OUTER1/INNER2"}));
}

TEST(CleanupScan, LinksAreNeitherFollowedNorCounted) {
    FixtureCard card;
    QTemporaryDir outside;
    FixtureCard::writeAt(QFile::encodeName(outside.filePath("victim.jpg")), 10);
    FixtureCard::writeAt(QFile::encodeName(outside.filePath("more/clip.mp4")), 10);
    card.file("DCIM/100CANON/IMG_1.JPG", 10);
    card.link("DCIM/100CANON/outside.jpg", outside.filePath("victim.jpg"));
    card.link("LinkedDir", outside.filePath("more"));

    const CleanupScan::CardWalkResult walk = CleanupScan::walkCard(card.root());
    // A second folder here would mean that the walk had gone through LinkedDir to more/clip.mp4.
    ASSERT_EQ(walk.mediaFolders.size(), 1);
    EXPECT_EQ(fileNames(walk.mediaFolders.first().files), QStringList{"IMG_1.JPG"});
}

TEST(CleanupScan, OddNamesAreKeptByteForByte) {
    FixtureCard card;
    const QList<QByteArray> names{"it's \"quoted\".jpg", "-rf.jpg", "line\nbreak.mov", "$(touch x).mp4",
                                  "with space.JPG", "bad\xff.jpg"};
    for (const QByteArray& name : names) card.file("Weird 1/" + name, 10);

    const CleanupScan::CardWalkResult walk = CleanupScan::walkCard(card.root());
    ASSERT_EQ(walk.mediaFolders.size(), 1);
    QList<QByteArray> found;
    // Compares the raw bytes instead of using fileNames(), because the byte 0xff is not valid
    // UTF-8 and may not survive decoding.
    for (const auto& file : walk.mediaFolders.first().files) found.append(file.name);
    std::sort(found.begin(), found.end());
    QList<QByteArray> expected = names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected);
}

TEST(CleanupScan, OrderingHelpers) {
    // Runs of digits compare as numbers, 2 before 10; compared as plain text, "clip10" would come
    // first.
    EXPECT_LT(CleanupScan::naturalCompare("clip2.mp4", "clip10.mp4"), 0);
    EXPECT_LT(CleanupScan::naturalCompare("A.jpg", "b.jpg"), 0);
    EXPECT_GT(CleanupScan::naturalCompare("b.jpg", "A.jpg"), 0);
    // Code-point order: a character beyond the basic plane sorts after U+FFFD.
    EXPECT_LT(CleanupScan::compareCodePoints(QString(QChar(0xFFFD)), QString::fromUcs4(U"\U0001F600")), 0);
    // Only the last dot separates the extension, so "clip.mp4" stays whole as the base name. A
    // name without a dot has an empty extension.
    EXPECT_EQ(CleanupScan::lowerExtension("clip.mp4.MOV"), "mov");
    EXPECT_EQ(CleanupScan::baseName("clip.mp4.mov"), "clip.mp4");
    EXPECT_EQ(CleanupScan::lowerExtension("README"), "");
}

// Gives each test a fresh card whose trash mixes files to be listed with one that must be left
// out. One name holds a pipe and a line feed, so a reader that splits its input at either would
// return wrong entries.
class CleanupTrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        card.file(".Trashes/501/DSC_0001.JPG", 100);
        card.file(".Trashes/.DS_Store", 5);        // hidden files of other names are listed
        card.file(".Trashes/._DSC_0001.JPG", 4);   // metadata companions are not
        card.file(".Trashes/odd|name\nwith break.mov", 7);
        trash = card.root() + QStringLiteral("/.Trashes");
    }

    // Sorted so that the two readers can be compared even if they list the files in different
    // orders.
    static QStringList relatives(const CleanupTrash::ReadResult& result) {
        QStringList list;
        for (const auto& item : result.files) list.append(item.relativePath);
        list.sort();
        return list;
    }

    FixtureCard card;
    QString trash;
};

TEST_F(CleanupTrashTest, BothReadersListTheSameFiles) {
    const QStringList expected{".DS_Store", "501/DSC_0001.JPG", "odd|name\nwith break.mov"};
    const CleanupTrash::ReadResult direct = CleanupTrash::enumerateTrashDirectly(trash);
    EXPECT_TRUE(direct.canAccess);
    EXPECT_EQ(relatives(direct), expected);
    // 100 + 5 + 7 = 112; the 4 bytes of the "._" companion are left out of the sum as well as of
    // the list.
    EXPECT_EQ(direct.totalSize, 112);

    const CleanupTrash::ReadResult viaProcess = CleanupTrash::enumerateTrashViaProcess(trash);
    EXPECT_TRUE(viaProcess.canAccess);
    EXPECT_EQ(relatives(viaProcess), expected);
    EXPECT_EQ(viaProcess.totalSize, 112);
    for (const auto& item : viaProcess.files) EXPECT_EQ(item.fullPath, trash + '/' + item.relativePath);
}

TEST_F(CleanupTrashTest, MissingOrUnstartableReaders) {
    const QString missing = card.root() + QStringLiteral("/.Trash-none");
    // The two readers differ on a missing folder: the direct one reports no access, while the one
    // using a child process reports access and an empty list.
    EXPECT_FALSE(CleanupTrash::enumerateTrashDirectly(missing).canAccess);
    // find reports a missing folder, which is not a denial.
    const auto viaProcess = CleanupTrash::enumerateTrashViaProcess(missing);
    EXPECT_TRUE(viaProcess.canAccess);
    EXPECT_TRUE(viaProcess.files.isEmpty());
    // The second argument replaces the program to run. One that cannot be started counts as no
    // access, so it is not mistaken for an empty trash.
    EXPECT_FALSE(CleanupTrash::enumerateTrashViaProcess(trash, QStringLiteral("/nonexistent/find")).canAccess);
}

// Unreadable trash is marked, shown with an unknown size, and its removal
// fails without any attempt to gain rights. Runs in a driver process, which
// gives up root first where it has it (root reads any folder).
TEST(CleanupDeniedTrash, UnreadableTrashIsMarkedAndNeverForced) {
    FixtureCard card;
    card.file(".Trashes/501/DSC.JPG", 10);
    const QByteArray trash = card.native(".Trashes");
    // Once the driver has given up root it still has to reach the card, and a QTemporaryDir is
    // open to its owner alone. Opening both folders above the trash leaves the trash folder's own
    // mode as the cause of the denial.
    ASSERT_EQ(::chmod(QFile::encodeName(card.base()).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(card.root()).constData(), 0777), 0);
    ASSERT_EQ(::chmod(trash.constData(), 0), 0);

    QProcess driver;
    driver.start(QStringLiteral(REDOROZ_TEST_BIN_DIR "/CleanupDeniedDriver"), {card.root()});
    ASSERT_TRUE(driver.waitForFinished(30000));
    const QByteArray output = driver.readAllStandardOutput();
    ::chmod(trash.constData(), 0755);
    // The skip and a failed ASSERT both leave the test, so the trash folder's mode is restored
    // before them. Otherwise the fixture, when not running as root, could neither remove the tree
    // nor look up the file checked at the end.
    if (driver.exitCode() == 3) GTEST_SKIP() << "cannot give up root here, so unreadable trash cannot be shown";
    ASSERT_EQ(driver.exitCode(), 0) << output.constData();
    // The closing line feed pins the last value, so "unknownSize=10" would not match.
    EXPECT_TRUE(output.contains("denied=1 hasTrash=1 files=0 deniedCards=1 unknownSize=1\n")) << output.constData();
    EXPECT_TRUE(output.contains("⚠️ Trash clear failed: DENIED — ")) << output.constData();
    EXPECT_TRUE(output.contains("deletedTrash=0 cancelled=0 message=1\n")) << output.constData();
    EXPECT_TRUE(output.contains("stayed=1 stayedPath=.Trashes stillListed=1\n")) << output.constData();
    EXPECT_TRUE(card.exists(".Trashes/501/DSC.JPG"));
}

TEST(CleanupTrace, LinesGoToThePrivateLogFolder) {
    // The process id helps to tell this run's line from those of earlier runs that the log may
    // still hold.
    const QString marker = QStringLiteral("trace marker %1").arg(::getpid());
    CleanupTrace::logToFile(marker);
    EXPECT_TRUE(CleanupTrace::traceFilePath().startsWith(AppPaths::logsDir()));
    QFile file(CleanupTrace::traceFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // The marker is escaped so that it matches as plain text. The time stamp must carry the offset
    // +0000, meaning UTC whatever the local time zone.
    EXPECT_TRUE(content.contains(QRegularExpression(
        QStringLiteral("\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\+0000 ") + QRegularExpression::escape(marker) + "\n")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(CleanupTrace::traceFilePath()).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds. What remains must be read and
    // write for the owner, with nothing for group or others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
