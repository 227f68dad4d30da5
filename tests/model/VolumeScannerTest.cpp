/*
 * Tests the volume scanner on an invented system of mount table, sysfs entries and folders: what
 * it lists, how it follows changes, how camera positions are stored and how media is counted. A
 * typical test builds the fixture, makes a scanner from its options and waits for the first
 * background scan, then changes mounts, settings or files and runs the event loop until the
 * scanner shows the effect. Scans finish on their own time, so tests wait on a condition or a scan
 * count before reading results, and use a fixed pause where nothing is supposed to happen.
 */
#include "model/VolumeScanner.h"
#include "engine/CardMarker.h"
#include "engine/SourceScan.h"

#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "support/EventLoop.h"
#include "support/HungPaths.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>

#include <atomic>
#include <memory>

#include <gtest/gtest.h>

namespace {

// A fake system with a USB card, an internal disk and an SMB share.
struct ScannerFixture {
    // The device numbers of the sysfs partitions return in the mount lines, 8:17 for the card and
    // 259:3 for the disk; that ties a mount to its hardware. The share is mounted without one, as
    // no local partition stands behind it.
    ScannerFixture() {
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb2/2-1/block/sdb"), QStringLiteral("sdb1"),
                             QStringLiteral("8:17"), true);
        fx.addSysfsPartition(QStringLiteral("pci0000:00/nvme/nvme0/nvme0n1"), QStringLiteral("nvme0n1p3"),
                             QStringLiteral("259:3"), false);
        card = fx.makeMountPoint(QStringLiteral("card-b"));
        disk = fx.makeMountPoint(QStringLiteral("Work"));
        share = fx.makeMountPoint(QStringLiteral("Media"));
        fx.addMount(card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
        fx.addMount(disk, QStringLiteral("ext4"), QStringLiteral("/dev/nvme0n1p3"), QStringLiteral("259:3"));
        fx.addMount(share, QStringLiteral("cifs"), QStringLiteral("//nas/Media"));
    }

    TempHome home;
    MountFixture fx;
    QString card, disk, share;
};

// The count is a running total since the scanner was made, so successive waits in a test ask for
// 1, 2 and 3. Idleness is required too, because the count may be reached while a further scan is
// under way. Returns false when the time runs out.
bool waitForScans(const VolumeScanner& scanner, int count, int ms = 5000) {
    return waitUntil([&] { return scanner.completedScanCount() >= count && !scanner.isScanning(); }, ms);
}

// Keeps the scanner's order, so comparing the result checks the sorting as well as the content.
QStringList names(const VolumeScanner& scanner) {
    QStringList result;
    for (const VolumeInfo& volume : scanner.volumes()) result << volume.name;
    return result;
}

// Gives the first volume of that name, or null when it is not listed. The pointer refers to a list
// entry, so tests that need the volume after a later scan copy it out with *find(...).
const VolumeInfo* find(const VolumeScanner& scanner, const QString& name) {
    for (const VolumeInfo& volume : scanner.volumes())
        if (volume.name == name) return &volume;
    return nullptr;
}

}  // namespace

TEST(VolumeScanner, ListsUserVolumesRemovableFirstThenByName) {
    ScannerFixture s;
    VolumeScanner scanner(s.fx.options());
    EXPECT_TRUE(scanner.isScanning());  // the first scan runs on a worker
    ASSERT_TRUE(waitForScans(scanner, 1));
    // The card leads because it is removable; the share and the internal disk follow by name
    // alone, Media before Work.
    EXPECT_EQ(names(scanner), (QStringList{QStringLiteral("card-b"), QStringLiteral("Media"), QStringLiteral("Work")}));
    const VolumeInfo* card = find(scanner, QStringLiteral("card-b"));
    ASSERT_TRUE(card);
    EXPECT_EQ(card->iconKind(), VolumeIconKind::memoryCard);
    EXPECT_EQ(card->url, s.card);
    EXPECT_EQ(find(scanner, QStringLiteral("Media"))->iconKind(), VolumeIconKind::networkDrive);
    EXPECT_EQ(find(scanner, QStringLiteral("Work"))->iconKind(), VolumeIconKind::internalDrive);
}

TEST(VolumeScanner, IdsSurviveRescansAndANewMountGetsANewOne) {
    ScannerFixture s;
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    // The ids are copied out here, to be compared with those of the lists that later scans
    // produce.
    const QUuid cardId = find(scanner, QStringLiteral("card-b"))->id;
    const QUuid diskId = find(scanner, QStringLiteral("Work"))->id;

    scanner.scanVolumes();
    ASSERT_TRUE(waitForScans(scanner, 2));
    EXPECT_EQ(find(scanner, QStringLiteral("card-b"))->id, cardId);
    EXPECT_EQ(find(scanner, QStringLiteral("Work"))->id, diskId);

    // Pulled and put back: the same folder, the same device, but a new mount.
    s.fx.removeMount(s.card);
    s.fx.addMount(s.card, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    scanner.scanVolumes();
    ASSERT_TRUE(waitForScans(scanner, 3));
    EXPECT_NE(find(scanner, QStringLiteral("card-b"))->id, cardId);
    // The disk stayed mounted throughout, so the card's new mount must not cost it its id.
    EXPECT_EQ(find(scanner, QStringLiteral("Work"))->id, diskId);
}

TEST(VolumeScanner, FoldsABurstOfMountNoticesIntoOneScan) {
    ScannerFixture s;
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    scanner.startMonitoring();
    // Five rounds of about 50 ms take some 250 ms, so the whole burst fits inside one 0.3 s delay.
    for (int i = 0; i < 5; ++i) {
        s.fx.makeMountPoint(QStringLiteral("extra%1").arg(i));
        s.fx.addMount(s.fx.volumesRoot() + QStringLiteral("/extra%1").arg(i), QStringLiteral("vfat"),
                      QStringLiteral("/dev/sdc%1").arg(i));
        // Has the watcher look at the table right now, so the test does not depend on when a
        // change would be noticed.
        scanner.mountWatcher().poll();
        waitUntil([] { return false; }, 50);  // well under the 0.3 s delay apart
    }
    // The event text follows the latest notice, not the first one of the burst.
    EXPECT_EQ(scanner.lastEvent(), QStringLiteral("Mounted: extra4"));
    // Three volumes from the fixture and five extras make eight.
    ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 8; }));
    // Longer than the 0.3 s delay, so a surplus scan would have time to show up. The count of 2 is
    // then the first scan plus a single one for all five mounts.
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(scanner.completedScanCount(), 2);

    scanner.stopMonitoring();
    s.fx.removeMount(s.fx.volumesRoot() + QStringLiteral("/extra0"));
    scanner.mountWatcher().poll();
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(scanner.completedScanCount(), 2);  // not watching any more
}

TEST(VolumeScanner, ARelabelledVolumeIsRescannedWithoutAMountNotice) {
    ScannerFixture s;
    const QString labels = s.fx.options().labelDir;
    // The folder exists before monitoring starts, so the link added later is a change inside it
    // and not the arrival of the folder itself.
    ASSERT_TRUE(QDir().mkpath(labels));
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    const QString eventBefore = scanner.lastEvent();
    scanner.startMonitoring();
    // The mount table is left alone here, so the second scan has to come from the label folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("../../sdb1"), labels + QStringLiteral("/NEW_NAME")));
    EXPECT_TRUE(waitForScans(scanner, 2));
    // A new label is neither a mount nor an unmount, so the event text must stay as it was.
    EXPECT_EQ(scanner.lastEvent(), eventBefore);

    scanner.stopMonitoring();
    ASSERT_TRUE(QFile::remove(labels + QStringLiteral("/NEW_NAME")));
    waitUntil([] { return false; }, 400);
    EXPECT_EQ(scanner.completedScanCount(), 2);  // not watching any more
}

TEST(VolumeScanner, NetworkToggleHidesAndShowsSharesOnlyWhenItChanges) {
    ScannerFixture s;
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    EXPECT_TRUE(find(scanner, QStringLiteral("Media")));
    const QUuid shareId = find(scanner, QStringLiteral("Media"))->id;
    scanner.startMonitoring();

    // Neither write changes whether shares are shown: one key has nothing to do with volumes, the
    // other gets the value already in force. The count must still be 1 after the pause.
    SettingsStore::standard().setBool(QStringLiteral("verificationMode-unrelated"), true);
    SettingsStore::standard().setBool(QString::fromLatin1(kShowNetworkVolumesKey), true);  // same as the default
    waitUntil([] { return false; }, 800);
    EXPECT_EQ(scanner.completedScanCount(), 1);

    SettingsStore::standard().setBool(QString::fromLatin1(kShowNetworkVolumesKey), false);
    // Waits for the list to change and not for a scan count, since the number of scans a toggle
    // takes is not what is tested.
    ASSERT_TRUE(waitUntil([&] { return !find(scanner, QStringLiteral("Media")); }, 30000));
    EXPECT_TRUE(find(scanner, QStringLiteral("card-b")));  // removable volumes stay

    SettingsStore::standard().setBool(QString::fromLatin1(kShowNetworkVolumesKey), true);
    ASSERT_TRUE(waitUntil([&] { return find(scanner, QStringLiteral("Media")) != nullptr; }, 30000));
    EXPECT_EQ(find(scanner, QStringLiteral("Media"))->id, shareId);  // still the same mount
}

TEST(VolumeScanner, CameraPositionsBelongToNamesAndShowAtOnce) {
    ScannerFixture s;
    // A second mount whose folder is also called card-b. Positions are stored by name, so tagging
    // one of the two must tag both.
    const QString twin = s.fx.makeMountPoint(QStringLiteral("twin/card-b"));
    s.fx.addMount(twin, QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"), QStringLiteral("8:17"));
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    const VolumeInfo card = *find(scanner, QStringLiteral("card-b"));

    const CameraPosition a(QStringLiteral("a"), QStringLiteral("Camera A"), QStringLiteral("a.circle.fill"),
                           QStringLiteral("blue"));
    // The list is read straight after this call, with no wait: the position has to appear before
    // any rescan, and the volume's id must not change with it.
    scanner.setCameraPosition(card, a);
    int tagged = 0;
    for (const VolumeInfo& volume : scanner.volumes())
        if (volume.name == QLatin1String("card-b")) tagged += volume.cameraPosition == a ? 1 : 0;
    EXPECT_EQ(tagged, 2);
    EXPECT_EQ(find(scanner, QStringLiteral("card-b"))->id, card.id);

    // Nothing here asked for a scan, so the second one follows from setting the position. It is
    // waited for before another scanner is made.
    ASSERT_TRUE(waitForScans(scanner, 2));
    // A new scanner shares only the stored settings with the first, so finding the position here
    // proves that it was saved.
    VolumeScanner reloaded(s.fx.options());
    ASSERT_TRUE(waitForScans(reloaded, 1));
    EXPECT_EQ(find(reloaded, QStringLiteral("card-b"))->cameraPosition, a);

    // Passing no position removes the entry for the name, so the store ends up empty and does not
    // hold a blank entry.
    reloaded.setCameraPosition(*find(reloaded, QStringLiteral("card-b")), std::nullopt);
    EXPECT_FALSE(find(reloaded, QStringLiteral("card-b"))->cameraPosition.has_value());
    EXPECT_TRUE(reloaded.cameraPositionStore().isEmpty());
}

TEST(VolumeScanner, UnreadableCameraPositionsShowNoneAndAreKeptAside) {
    ScannerFixture s;
    // The JSON itself parses, but the entry lacks the icon and colorName of a full position, so it
    // is the content and not the syntax that cannot be used.
    const QByteArray broken = QByteArrayLiteral(R"({"card-b":{"id":"a","name":"A"}})");
    SettingsStore::standard().setData(QString::fromLatin1(kVolumeCameraPositionsKey), broken);
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    EXPECT_TRUE(scanner.cameraPositionStore().isEmpty());
    EXPECT_FALSE(find(scanner, QStringLiteral("card-b"))->cameraPosition.has_value());

    const CameraPosition b(QStringLiteral("b"), QStringLiteral("Camera B"), QStringLiteral("b.circle.fill"),
                           QStringLiteral("blue"));
    // Saving starts from an empty store, so the value written holds Work alone and the unusable
    // card-b entry is not carried over.
    scanner.setCameraPosition(*find(scanner, QStringLiteral("Work")), b);
    const QJsonObject stored =
        QJsonDocument::fromJson(SettingsStore::standard().dataValue(QString::fromLatin1(kVolumeCameraPositionsKey)))
            .object();
    EXPECT_EQ(stored.keys(), QStringList{QStringLiteral("Work")});
    const QStringList rescued = QDir(AppPaths::configDir())
                                    .entryList({QStringLiteral("volumeCameraPositions.corrupt-*")}, QDir::Files);
    // Exactly one rescued file: reading the bad value and later saving over it must not leave a
    // copy each. Its bytes must equal the stored ones.
    ASSERT_EQ(rescued.size(), 1);
    QFile file(QDir(AppPaths::configDir()).filePath(rescued.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), broken);
    // Lets the scan that follows the new position finish before the scanner is destroyed; its
    // outcome is not checked.
    waitForScans(scanner, 2);
}

// Positions stored as text are kept as the text they were, when the
// scanner first reads them.
TEST(VolumeScanner, CameraPositionsStoredAsTextAreKeptAsThatText) {
    ScannerFixture s;
    // This entry is complete, with icon and colour name. Only its type is different, a string
    // where data is expected, and that alone is enough to set it aside.
    const QString text = QStringLiteral(R"({"card-b":{"id":"a","name":"A","icon":"a.circle.fill","colorName":"red"}})");
    SettingsStore::standard().setString(QString::fromLatin1(kVolumeCameraPositionsKey), text);
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    EXPECT_TRUE(scanner.cameraPositionStore().isEmpty());
    const QStringList rescued = QDir(AppPaths::configDir())
                                    .entryList({QStringLiteral("volumeCameraPositions.corrupt-*")}, QDir::Files);
    ASSERT_EQ(rescued.size(), 1);
    QFile file(QDir(AppPaths::configDir()).filePath(rescued.first()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), text.toUtf8());
}

TEST(VolumeScanner, CountsMediaInTheBackground) {
    ScannerFixture s;
    // ASSERT_TRUE returns from the lambda and not from the test, and it compiles here only because
    // the lambda returns nothing.
    auto write = [&](const QString& relative, int size) {
        const QString path = s.card + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    };
    // Three images of 30, 10 and 10 bytes make the 50 expected below, and the MP4 is the one
    // video. notes.txt counts in no category, not even among the others, and the two hidden
    // entries are passed over, or there would be a second video and an audio file.
    write(QStringLiteral("DCIM/100EOS/A.CR3"), 30);
    write(QStringLiteral("DCIM/100EOS/A.JPG"), 10);
    write(QStringLiteral("DCIM/101EOS/B.JPG"), 10);
    write(QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4"), 100);
    write(QStringLiteral("notes.txt"), 5);
    write(QStringLiteral(".hidden/D.MOV"), 50);
    write(QStringLiteral(".E.WAV"), 50);
    // A link to a folder, named like a video. Counted by its name it would add a video, and
    // followed it would count the images under DCIM twice, six for three.
    QFile::link(s.card + QStringLiteral("/DCIM"), s.card + QStringLiteral("/loop.MOV"));

    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    const VolumeInfo card = *find(scanner, QStringLiteral("card-b"));
    // Asking for figures that do not exist yet returns nothing but starts the count in the
    // background, which is why the scan is running on the next line.
    EXPECT_FALSE(scanner.mediaInfo(card).has_value());
    EXPECT_TRUE(scanner.isScanningMedia(card));
    EXPECT_FALSE(scanner.mediaInfo(card).has_value());  // asking again starts nothing more

    ASSERT_TRUE(waitUntil([&] { return !scanner.isScanningMedia(card); }));
    const std::optional<VolumeMediaInfo> info = scanner.mediaInfo(card);
    ASSERT_TRUE(info.has_value());
    EXPECT_EQ(info->imageCount, 3);
    EXPECT_EQ(info->imageTotalSize, 50);
    EXPECT_EQ(info->videoCount, 1);
    EXPECT_EQ(info->audioCount, 0);
    EXPECT_EQ(info->otherCount, 0);
    // 100EOS leads 101EOS by either measure, two images to one and 40 bytes to 10.
    EXPECT_EQ(info->topImageFolder, s.card + QStringLiteral("/DCIM/100EOS"));
    EXPECT_EQ(info->topVideoFolder, s.card + QStringLiteral("/PRIVATE/M4ROOT/CLIP"));

    // The id stays across a rescan, and so do its statistics.
    scanner.scanVolumes();
    ASSERT_TRUE(waitForScans(scanner, 2));
    EXPECT_TRUE(scanner.mediaInfo(*find(scanner, QStringLiteral("card-b"))).has_value());
}

// Runs one media scan of the card with the given cap and returns the figures by value, since the
// scanner ends with this function. It uses EXPECT because gtest's ASSERT macros cannot be used in
// a function that returns a value.
VolumeMediaInfo mediaInfoOf(const ScannerFixture& s, int cap) {
    VolumeLayerOptions options = s.fx.options();
    options.mediaEntryCap = cap;
    VolumeScanner scanner(options);
    EXPECT_TRUE(waitForScans(scanner, 1));
    const VolumeInfo card = *find(scanner, QStringLiteral("card-b"));
    // Called only to start the scan; the result is then awaited in the map, which can be read
    // without asking for another scan.
    scanner.mediaInfo(card);
    EXPECT_TRUE(waitUntil([&] { return scanner.mediaInfoMap().contains(card.id); }));
    return scanner.mediaInfoMap().value(card.id);
}

// A card of more files than the scan counts (its cap lowered for the test):
// the cap counts files, not the folders holding them, so a cut total reads
// as the cap itself; a category with no file past the cap is not cut, and
// where the scan stops looking before the card's end every figure is.
TEST(VolumeScanner, AMediaScanStoppedAtItsCapCutsOnlyTheFiguresItCut) {
    ScannerFixture s;
    // 30 photos in three folders, and two files that are no media.
    for (int i = 0; i < 30; ++i) {
        // The remainder spreads the photos evenly, ten each in 100EOS, 101EOS and 102EOS. With
        // DCIM itself that makes the four folders mentioned below, which must not use up the cap.
        const QString folder = s.card + QStringLiteral("/DCIM/10%1EOS").arg(i % 3);
        QDir().mkpath(folder);
        // The number is padded to four digits: 7 gives IMG_0007.JPG.
        QFile photo(folder + QStringLiteral("/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
    }
    for (const char* name : {"/DCIM/notes.txt", "/index.db"}) {
        QFile other(s.card + QLatin1String(name));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    }
    const struct {
        int cap;
        int images;
        bool cut;        // the total and the photos
        bool othersCut;  // videos and audio
    } cases[] = {
        {20, 20, true, false},      // ten photos past the cap, looked at: only the photos are cut
        {30, 30, false, false},     // the cap met exactly (four folders beside the photos)
        {200000, 30, false, false},
        {8, 8, true, true},         // the look past the cap ends before the card does
    };
    for (const auto& c : cases) {
        // Names the cap in a failure message, as the checks are the same for each case.
        SCOPED_TRACE(c.cap);
        const VolumeMediaInfo info = mediaInfoOf(s, c.cap);
        EXPECT_EQ(info.imageCount, c.images);
        // The total equals the photos, so the two files that are no media must add nothing to it.
        EXPECT_EQ(info.totalFileCount(), c.images);
        // Each photo holds the four bytes "jpeg", so the size shows that only counted photos were
        // added up: 20 photos give 80 bytes.
        EXPECT_EQ(info.imageTotalSize, 4 * c.images);
        EXPECT_EQ(info.cutAtCap, c.cut);
        EXPECT_EQ(info.imagesCut, c.cut);
        // With a cap of 20 the rest of the card was still looked at, so finding no video or audio
        // is a final answer. With 8 the look ended early, and zero may be too low.
        EXPECT_EQ(info.videosCut, c.othersCut);
        EXPECT_EQ(info.audioCut, c.othersCut);
    }
}

// The card's figures count what the copy copies: the files of a folder
// named like the card's marker are the user's, while other hidden entries
// and links are passed over by both. A folder named like a photo is no photo.
TEST(VolumeScanner, AMediaScanCountsTheFilesOfAFolderNamedLikeTheMarker) {
    ScannerFixture s;
    const QString markerFolder = s.card + QLatin1Char('/') + CardMarker::fileName();
    QDir().mkpath(markerFolder + QStringLiteral("/CLIPS"));
    QDir().mkpath(s.card + QStringLiteral("/.Trashes"));
    QDir().mkpath(s.card + QStringLiteral("/DCIM/FOLDER.JPG"));
    // The sizes differ so that a wrong total tells which file slipped in. The images should give
    // 10 + 30 = 40; OLD.JPG would raise that to 80, .hidden.JPG to 90.
    const QList<QPair<QString, int>> files = {
        {markerFolder + QStringLiteral("/A001.JPG"), 10},
        {markerFolder + QStringLiteral("/CLIPS/C0001.MP4"), 20},
        {s.card + QStringLiteral("/DCIM/IMG_0001.JPG"), 30},
        {s.card + QStringLiteral("/.Trashes/OLD.JPG"), 40},
        {s.card + QStringLiteral("/DCIM/.hidden.JPG"), 50},
    };
    for (const auto& [path, size] : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(size, 'x'));
    }
    // If the link were followed, the same photo would count twice, giving three images and 70
    // bytes.
    ASSERT_TRUE(QFile::link(s.card + QStringLiteral("/DCIM/IMG_0001.JPG"), s.card + QStringLiteral("/DCIM/LINK.JPG")));

    const VolumeMediaInfo info = mediaInfoOf(s, 200000);
    EXPECT_EQ(info.imageCount, 2);
    EXPECT_EQ(info.imageTotalSize, 40);
    EXPECT_EQ(info.videoCount, 1);
    EXPECT_EQ(info.videoTotalSize, 20);
    EXPECT_FALSE(info.cutAtCap);

    // The copy's own list of the card: the same files.
    const SourceScan::Result listed = SourceScan::scan(s.card, true, false, nullptr);
    ASSERT_FALSE(listed.error);
    QStringList copied;
    for (const FileEntry& entry : listed.files) copied << entry.relativePath;
    // Sorted because the two sides are compared as sets of files; the order of the copy's list
    // does not matter here.
    copied.sort();
    EXPECT_EQ(copied, (QStringList{CardMarker::fileName() + QStringLiteral("/A001.JPG"),
                                   CardMarker::fileName() + QStringLiteral("/CLIPS/C0001.MP4"),
                                   QStringLiteral("DCIM/IMG_0001.JPG")}));
}

TEST(VolumeScanner, ACancelledMediaScanPublishesNothing) {
    ScannerFixture s;
    // Many folders give the walk something to go through, and with no file in them the later
    // complete scan has an empty result.
    for (int i = 0; i < 200; ++i) QDir().mkpath(s.card + QStringLiteral("/d%1").arg(i));
    VolumeScanner scanner(s.fx.options());
    ASSERT_TRUE(waitForScans(scanner, 1));
    const VolumeInfo card = *find(scanner, QStringLiteral("card-b"));
    scanner.startMediaScan(card);
    scanner.cancelMediaScan(card);
    EXPECT_FALSE(scanner.isScanningMedia(card));
    // Leaves a worker that was already running time to deliver a late result, which must not be
    // accepted.
    waitUntil([] { return false; }, 300);
    // Looks in the map first because mediaInfo, used on the next line, would itself start a new
    // scan.
    EXPECT_FALSE(scanner.mediaInfoMap().contains(card.id));
    EXPECT_FALSE(scanner.mediaInfo(card).has_value());  // a new scan starts
    EXPECT_TRUE(scanner.isScanningMedia(card));
    ASSERT_TRUE(waitUntil([&] { return scanner.mediaInfoMap().contains(card.id); }));
    // A finished scan that found nothing is still an entry in the map, which sets it apart from a
    // volume not scanned yet.
    EXPECT_TRUE(scanner.mediaInfoMap().value(card.id).isEmpty());
}

// A share connected in the file manager, or a camera on USB, is a new folder
// in the GVfs mount, which changes no mount table: the scanner lists it within
// a few seconds all the same, and drops it as soon when it goes. A camera is a
// source named by its device, listed while network volumes are hidden.
TEST(VolumeScanner, SharesAndDevicesInTheGvfsMountComeAndGoWithoutAMountChange) {
    TempHome home;
    MountFixture fx;
    const QString gvfs = fx.root() + QStringLiteral("/run/user/1000/gvfs");
    QDir().mkpath(gvfs);
    // The GVfs mount itself stands in the table from the start but is no volume, so the first list
    // is empty. Only folders inside it count.
    fx.addMount(gvfs, QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("gvfsd-fuse"));
    VolumeLayerOptions options = fx.options();
    options.gvfsPollMs = 100;
    VolumeScanner scanner(options);
    ASSERT_TRUE(waitForScans(scanner, 1));
    EXPECT_TRUE(scanner.volumes().isEmpty());
    // The spy is connected before monitoring starts, so the first listing cannot slip past it.
    QSignalSpy listed(&scanner.mountWatcher(), &MountWatcher::gvfsListed);
    scanner.startMonitoring();
    ASSERT_TRUE(listed.wait(10000));  // the folders as they were: the starting point

    // Taken once the GVfs mount is in the table, for the comparison at the end of the test.
    const QByteArray table = [&] {
        QFile file(fx.mountInfoPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const QString share = gvfs + QStringLiteral("/smb-share:server=nas.local,share=footage");
    ASSERT_TRUE(QDir().mkpath(share));
    ASSERT_TRUE(waitUntil([&] { return find(scanner, QStringLiteral("footage")) != nullptr; }, 10000));
    // The event gives the folder's full name, while the list shows only the share's part of it,
    // "footage".
    EXPECT_EQ(scanner.lastEvent(), QStringLiteral("Mounted: smb-share:server=nas.local,share=footage"));

    SettingsStore::standard().setBool(QString::fromLatin1(kShowNetworkVolumesKey), false);
    ASSERT_TRUE(waitUntil([&] { return find(scanner, QStringLiteral("footage")) == nullptr; }, 10000));
    ASSERT_TRUE(QDir().mkpath(gvfs + QStringLiteral("/gphoto2:host=Canon_EOS_R5")));
    // The device name comes from the host part of the folder name, with underscores shown as
    // spaces: Canon_EOS_R5 becomes Canon EOS R5.
    ASSERT_TRUE(waitUntil([&] { return find(scanner, QStringLiteral("Canon EOS R5")) != nullptr; }, 10000));
    const VolumeInfo camera = *find(scanner, QStringLiteral("Canon EOS R5"));
    EXPECT_TRUE(camera.isRemovable);
    EXPECT_NE(camera.iconKind(), VolumeIconKind::networkDrive);
    // The share's folder is still there, but hidden by the setting, so the camera stands alone.
    EXPECT_EQ(names(scanner), QStringList{QStringLiteral("Canon EOS R5")});

    // Only the camera's folder goes. The share stays in place and hidden, so the list becomes
    // empty although the GVfs folder is not.
    ASSERT_TRUE(QDir(gvfs + QStringLiteral("/gphoto2:host=Canon_EOS_R5")).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return scanner.volumes().isEmpty(); }, 10000));
    EXPECT_EQ(scanner.lastEvent(), QStringLiteral("Unmounted: gphoto2:host=Canon_EOS_R5"));
    QFile file(fx.mountInfoPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), table);  // the mount table never changed
}

// A media scan of a share that stops answering in the middle says so instead
// of scanning for ever; asking again while it is stuck starts no second walk
// beside it, and once the share answers the scan ends with its figures.
TEST(VolumeScanner, AMediaScanOfAShareThatStopsAnsweringSaysSo) {
    ScannerFixture s;
    QDir().mkpath(s.share + QStringLiteral("/DCIM/100EOS"));
    QFile photo(s.share + QStringLiteral("/DCIM/100EOS/A.JPG"));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg");
    photo.close();
    ReleasePathsAtEnd release;
    // DCIM hangs and not the share's root, so the walk gets going and is stuck partway.
    const auto hung = release.make({s.share + QStringLiteral("/DCIM")});
    // Shared and atomic because the hook below runs during the walk, away from the test's thread,
    // and holds its own reference to the counter.
    auto walks = std::make_shared<std::atomic<int>>(0);
    VolumeLayerOptions options = s.fx.options();
    options.mediaStallMs = 300;
    options.beforeMediaFolderRead = [hung, walks, root = s.share](const QString& folder) {
        // A walk reads the share's root once, so counting reads of the root counts walks, whatever
        // number of folders each one visits.
        if (folder == root) ++*walks;
        hung->waitIfHung(folder);
    };
    VolumeScanner scanner(options);
    ASSERT_TRUE(waitForScans(scanner, 1));
    const VolumeInfo share = *find(scanner, QStringLiteral("Media"));
    EXPECT_FALSE(scanner.mediaInfo(share).has_value());
    // The walk has only just been started and the 300 ms without progress have not passed, so it
    // is not stalled yet.
    EXPECT_FALSE(scanner.isMediaScanStalled(share));
    ASSERT_TRUE(waitUntil([&] { return scanner.isMediaScanStalled(share); }, 10000));
    // Stalled is a state within a running scan, not the end of one.
    EXPECT_TRUE(scanner.isScanningMedia(share));

    // Asked twice on purpose: both requests must wait for the stuck walk and fold into a single
    // later one.
    scanner.refreshVolume(share);
    scanner.refreshVolume(share);
    EXPECT_TRUE(scanner.isScanningMedia(share));
    ASSERT_TRUE(waitUntil([&] { return scanner.isMediaScanStalled(share); }, 10000));
    // Still the first walk, and the next check finds just one reader held at DCIM, so neither
    // refresh sent another after it.
    EXPECT_EQ(walks->load(), 1);
    EXPECT_EQ(hung->waiting.load(), 1);

    hung->release();
    ASSERT_TRUE(waitUntil([&] { return scanner.mediaInfoMap().contains(share.id); }, 10000));
    EXPECT_FALSE(scanner.isScanningMedia(share));
    EXPECT_FALSE(scanner.isMediaScanStalled(share));
    EXPECT_EQ(scanner.mediaInfoMap().value(share.id).imageCount, 1);
    EXPECT_EQ(walks->load(), 2);  // the walk asked for while stuck, run once the share answered
}
