#include "engine/CleanupService.h"
#include "l10n/CleanupChangeTexts.h"
#include "l10n/L10n.h"

#include "CleanupFixture.h"
#include "support/EventLoop.h"
#include "support/HangingChild.h"
#include "support/ImmutableEntry.h"

#include <QCryptographicHash>
#include <QSemaphore>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>

#include <fcntl.h>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Files stay in the order the card lists them, which no test can choose.
QList<CleanupStayedItem> byPath(QList<CleanupStayedItem> items) {
    std::sort(items.begin(), items.end(),
              [](const CleanupStayedItem& a, const CleanupStayedItem& b) { return a.relativePath < b.relativePath; });
    return items;
}

// The fixture card of most tests: camera layouts, odd names, a link leading
// off the card, hidden files, numbered empty folders and trash.
class CleanupServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FixtureCard::writeAt(QFile::encodeName(outside.filePath("victim.jpg")), 10);
        card.file("DCIM/100CANON/IMG_0001.CR2", 400);
        card.file("DCIM/100CANON/IMG_0001.JPG", 200);
        card.file("DCIM/100CANON/IMG_0002.JPG", 300);
        card.file("DCIM/100CANON/IMG_0002.THM", 5);           // sidecar: stays
        card.link("DCIM/100CANON/outside.jpg", outside.filePath("victim.jpg"));
        card.file("DCIM/100CANON/SUB 1/keep.jpg", 50);        // deselected sub-folder under a selected parent
        card.file("DCIM/100CANON/.hidden.jpg", 5);
        card.file("PRIVATE/M4ROOT/CLIP/C0001.MP4", 1000);
        card.file("PRIVATE/M4ROOT/CLIP/C0002.MP4", 1000);
        card.file("PRIVATE/M4ROOT/CLIP/C0001M01.XML", 9);
        card.file("Weird 9/it's \"quoted\".jpg", 10);
        card.file("Weird 9/-rf.jpg", 10);
        card.file("Weird 9/line\nbreak.mov", 10);
        card.file("Weird 9/bad\xff.jpg", 10);
        card.file("root.jpg", 10);                            // the card root holds media: offered too
        card.folder("DCIM/101CANON");                         // empty
        card.file("DCIM/102CANON/.DS_Store", 3);              // empty but for a system file
        card.folder("DCIM/103CANON/.thumbs");                 // "empty" with a hidden sub-folder
        card.file(trashName + "/files/old.jpg", 70);
        card.file(trashName + "/info/old.jpg.trashinfo", 30);
        card.file(".Trashes/501/DSC.JPG", 11);
    }

    void scan(const QList<VolumeInfo>& volumes) {
        ASSERT_TRUE(service.scanVolumes(volumes));
        ASSERT_TRUE(waitUntil([&] { return !service.isScanning(); }, 20000));
    }
    void scan() { scan({card.volume()}); }

    void deleteAndWait() {
        QSignalSpy finished(&service, &CleanupService::deletionFinished);
        ASSERT_TRUE(service.startDeletion());
        ASSERT_TRUE(waitUntil([&] { return finished.count() > 0 && !service.isDeleting(); }, 20000));
    }

    const CardCleanupData& first() const { return service.cardDataList().first(); }
    const CleanupFolderItem* folder(const QString& relative) const {
        for (const auto& item : first().folders) {
            if (item.relativePath == relative) return &item;
        }
        return nullptr;
    }
    QUuid folderID(const QString& relative) const {
        const CleanupFolderItem* item = folder(relative);
        return item ? item->id : QUuid();
    }
    QStringList folderPaths() const {
        QStringList paths;
        for (const auto& item : first().folders) paths.append(item.relativePath);
        return paths;
    }
    QStringList emptyPaths() const {
        QStringList paths;
        for (const auto& item : first().emptyFolders) paths.append(item.relativePath);
        return paths;
    }

    // Everything on the card (and off it) that no selection of these tests confirms.
    void expectUnconfirmedIntact() const {
        for (const QByteArray& path :
             {QByteArray("DCIM/100CANON/IMG_0002.THM"), QByteArray("DCIM/100CANON/outside.jpg"),
              QByteArray("DCIM/100CANON/.hidden.jpg"), QByteArray("PRIVATE/M4ROOT/CLIP/C0001M01.XML"),
              QByteArray("DCIM/103CANON/.thumbs")}) {
            EXPECT_TRUE(card.exists(path)) << path.constData();
        }
        EXPECT_TRUE(QFile::exists(outside.filePath("victim.jpg")));
    }

    const QByteArray trashName = ".Trash-" + QByteArray::number(::getuid());
    QTemporaryDir outside;
    FixtureCard card;
    CleanupService service;
};

TEST_F(CleanupServiceTest, ScanListsFoldersEmptyFoldersAndTrash) {
    scan();
    ASSERT_EQ(service.cardDataList().size(), 1);
    const CardCleanupData& data = first();
    EXPECT_EQ(data.scanStatus, ScanStatus::done);
    // Depth first, then more files first, then by path.
    EXPECT_EQ(folderPaths(), (QStringList{"", "Weird 9", "DCIM/100CANON", "PRIVATE/M4ROOT/CLIP", "DCIM/100CANON/SUB 1"}));
    EXPECT_EQ(folder("")->url, card.root());
    EXPECT_EQ(folder("")->fileCount, 1);
    EXPECT_EQ(folder("")->displayName(), L10n::cleanupCardRoot());  // "/" alone reads as nothing
    const CleanupFolderItem* canon = folder("DCIM/100CANON");
    ASSERT_NE(canon, nullptr);
    EXPECT_EQ(canon->fileCount, 3);  // the link, the sidecar and the hidden file are not counted
    EXPECT_EQ(canon->totalSize, 900);
    EXPECT_EQ(canon->previewFileCount, 1);
    EXPECT_EQ(canon->mediaType, CleanupMediaType::photo);
    EXPECT_EQ(canon->url, card.root() + "/DCIM/100CANON");
    EXPECT_EQ(folder("PRIVATE/M4ROOT/CLIP")->mediaType, CleanupMediaType::video);
    EXPECT_EQ(folder("Weird 9")->mediaType, CleanupMediaType::mixed);
    EXPECT_EQ(folder("Weird 9")->fileCount, 4);

    EXPECT_EQ(emptyPaths(), (QStringList{"DCIM/101CANON", "DCIM/102CANON", "DCIM/103CANON"}));
    EXPECT_EQ(data.trashFiles.size(), 3);  // both trash folders count
    EXPECT_EQ(data.trashSize, 111);
    EXPECT_TRUE(data.hasTrash());
    EXPECT_FALSE(data.trashExistsButDenied);

    EXPECT_EQ(service.totalFileCount(), 1 + 3 + 1 + 2 + 4);
    EXPECT_EQ(service.selectedFileCount(), service.totalFileCount());
    EXPECT_EQ(service.totalPreviewCount(), 1);
    EXPECT_EQ(service.totalEmptyFolderCount(), 3);
    EXPECT_EQ(service.totalTrashCount(), 3);
    EXPECT_EQ(service.trashCardCount(), 1);
    EXPECT_TRUE(service.anyTrash());
    EXPECT_TRUE(service.anyScanned());
}

TEST_F(CleanupServiceTest, SelectionIsAddressedByIdentifiers) {
    scan();
    const QUuid cardID = first().id;
    const QUuid sub = folderID("DCIM/100CANON/SUB 1");
    service.toggleFolderSelection(cardID, sub);
    EXPECT_FALSE(folder("DCIM/100CANON/SUB 1")->isSelected);
    EXPECT_EQ(service.selectedFileCount(), 10);
    EXPECT_EQ(service.selectedTotalSize(), 10 + 900 + 2000 + 40);

    service.setFolderSelected(cardID, sub, true);
    EXPECT_EQ(service.selectedFileCount(), 11);
    service.setEmptySelected(cardID, first().emptyFolders.first().id, false);
    EXPECT_EQ(service.selectedEmptyCount(), 2);

    // Unknown or stale identifiers change nothing.
    const QList<CardCleanupData> before = service.cardDataList();
    service.toggleFolderSelection(QUuid::createUuid(), sub);
    service.toggleFolderSelection(cardID, QUuid::createUuid());
    service.toggleEmptySelection(cardID, QUuid::createUuid());
    EXPECT_EQ(service.cardDataList(), before);

    service.deselectAll();
    EXPECT_TRUE(service.selectedFolders().isEmpty());
    EXPECT_TRUE(service.selectedEmptyFolders().isEmpty());
    service.selectAll();
    EXPECT_EQ(service.selectedFolders().size(), 5);
    service.toggleCardExpanded(cardID);
    EXPECT_FALSE(first().isExpanded);
}

TEST_F(CleanupServiceTest, FileListShowsExactlyTheCountedFiles) {
    card.file("SORT 1/b.mov", 1);
    card.file("SORT 1/a.jpg", 1);
    card.file("SORT 1/clip10.mp4", 1);
    card.file("SORT 1/clip2.mp4", 1);
    card.file("SORT 1/deeper/nested.jpg", 1);  // a sub-folder's files belong to that sub-folder
    scan();
    const CleanupFolderItem item = *folder("SORT 1");
    service.loadFilesForFolder(item);
    EXPECT_TRUE(service.loadingFolderIDs().contains(item.id));
    ASSERT_TRUE(waitUntil([&] { return service.folderFiles().contains(item.id); }));
    EXPECT_FALSE(service.loadingFolderIDs().contains(item.id));
    QStringList names;
    for (const auto& file : service.folderFiles().value(item.id)) names.append(file.name);
    EXPECT_EQ(names, (QStringList{"b.mov", "clip2.mp4", "clip10.mp4", "a.jpg"}));
    EXPECT_EQ(names.size(), item.fileCount);
    const auto files = service.folderFiles().value(item.id);
    EXPECT_TRUE(files.first().isVideo);
    EXPECT_EQ(files.first().fullPath, card.root() + "/SORT 1/b.mov");
    EXPECT_EQ(files.last().fileExtension, "jpg");

    // A second call finds the list in place.
    service.loadFilesForFolder(item);
    EXPECT_FALSE(service.loadingFolderIDs().contains(item.id));
}

TEST_F(CleanupServiceTest, DeletionRemovesExactlyWhatWasConfirmed) {
    scan();
    // The parent stays selected, its sub-folder is deselected: the sub-folder's file must stay.
    service.toggleFolderSelection(first().id, folderID("DCIM/100CANON/SUB 1"));
    const int confirmed = service.selectedFileCount();
    deleteAndWait();

    EXPECT_EQ(service.errorMessage(), std::nullopt);
    EXPECT_FALSE(service.wasCancelled());
    EXPECT_EQ(service.deletedCount(), confirmed);  // each file once, no more
    EXPECT_EQ(service.deletedEmptyDirCount(), 2);
    EXPECT_EQ(service.deletedTrashCount(), 1);
    EXPECT_DOUBLE_EQ(service.deleteProgress(), 1.0);

    for (const QByteArray& gone :
         {QByteArray("DCIM/100CANON/IMG_0001.CR2"), QByteArray("DCIM/100CANON/IMG_0001.JPG"),
          QByteArray("DCIM/100CANON/IMG_0002.JPG"), QByteArray("PRIVATE/M4ROOT/CLIP/C0001.MP4"),
          QByteArray("PRIVATE/M4ROOT/CLIP/C0002.MP4"), QByteArray("Weird 9/it's \"quoted\".jpg"),
          QByteArray("Weird 9/-rf.jpg"), QByteArray("Weird 9/line\nbreak.mov"), QByteArray("Weird 9/bad\xff.jpg"),
          QByteArray("root.jpg"), QByteArray("DCIM/101CANON"), QByteArray("DCIM/102CANON"), trashName,
          QByteArray(".Trashes"),
          QByteArray(".copier_write_test")}) {
        EXPECT_FALSE(card.exists(gone)) << gone.constData();
    }
    EXPECT_TRUE(card.exists("DCIM/100CANON/SUB 1/keep.jpg"));
    EXPECT_TRUE(card.exists("DCIM/100CANON"));  // folders themselves stay
    EXPECT_TRUE(card.exists("Weird 9"));
    expectUnconfirmedIntact();

    // The refreshed lists show what is left.
    EXPECT_EQ(folderPaths(), QStringList{"DCIM/100CANON/SUB 1"});
    EXPECT_EQ(folder("DCIM/100CANON/SUB 1")->fileCount, 1);
    EXPECT_EQ(emptyPaths(), QStringList{"DCIM/103CANON"});  // it held a hidden folder, so it stayed
    // and says why; the one holding only a hidden file went
    EXPECT_EQ(service.keptEmptyFolders(),
              (QList<CleanupKeptEmptyFolder>{{first().id, "DCIM/103CANON",
                                              CleanupChangeTexts::emptyKeptHoldsFolder("DCIM/103CANON", ".thumbs")}}));
}

// The write test before a deletion makes a file of its own on the card and
// removes only that: a file already standing under the test's name stays.
TEST_F(CleanupServiceTest, AFileAtTheWriteTestsNameIsNeitherOpenedNorRemoved) {
    card.file(".copier_write_test", 321);
    scan();
    deleteAndWait();
    EXPECT_EQ(service.errorMessage(), std::nullopt);
    EXPECT_GT(service.deletedCount(), 0);  // the write test passed and the run went on
    EXPECT_EQ(QFileInfo(QFile::decodeName(card.native(".copier_write_test"))).size(), 321);
    const QStringList left = QDir(card.root()).entryList({QStringLiteral(".copier_write_test*")},
                                                         QDir::Files | QDir::Hidden | QDir::System);
    EXPECT_EQ(left, QStringList{".copier_write_test"});  // and the test's own file went
}

TEST_F(CleanupServiceTest, ChangedFilesAndFoldersAreLeftAndAnAllFailedRunSaysSo) {
    FixtureCard other;
    other.file("PRIVATE/M4ROOT/CLIP/C0001.MP4", 100);
    other.file("PRIVATE/M4ROOT/CLIP/C0002.MP4", 100);
    other.file("PRIVATE/M4ROOT/CLIP/C0003.MP4", 100);
    other.folder("DCIM/101GOPRO");
    scan({other.volume("FX6")});
    // After the scan: one clip is rewritten, one replaced by a folder, one by a
    // link leading off the card, and the empty folder gains a file.
    other.file("PRIVATE/M4ROOT/CLIP/C0001.MP4", 1234);
    ASSERT_EQ(::unlink(other.native("PRIVATE/M4ROOT/CLIP/C0002.MP4").constData()), 0);
    other.folder("PRIVATE/M4ROOT/CLIP/C0002.MP4");
    ASSERT_EQ(::unlink(other.native("PRIVATE/M4ROOT/CLIP/C0003.MP4").constData()), 0);
    other.link("PRIVATE/M4ROOT/CLIP/C0003.MP4", outside.filePath("victim.jpg"));
    other.file("DCIM/101GOPRO/new.jpg", 5);
    deleteAndWait();

    EXPECT_EQ(service.deletedCount(), 0);
    EXPECT_EQ(service.deletedEmptyDirCount(), 0);
    EXPECT_FALSE(service.wasCancelled());
    // Not a silent run that the view would call cancelled: it says how many
    // chosen files stayed, and why.
    EXPECT_EQ(service.errorMessage(),
              CleanupChangeTexts::stayedSummary(3, {{CleanupChangeTexts::changedSinceScan(), 3}}));
    const QUuid cardID = first().id;
    const QString changed = CleanupChangeTexts::changedSinceScan();
    EXPECT_EQ(byPath(service.stayedItems()), (QList<CleanupStayedItem>{{cardID, "PRIVATE/M4ROOT/CLIP/C0001.MP4", false, changed},
                                                               {cardID, "PRIVATE/M4ROOT/CLIP/C0002.MP4", false, changed},
                                                               {cardID, "PRIVATE/M4ROOT/CLIP/C0003.MP4", false, changed}}));
    for (const QByteArray& path : {QByteArray("PRIVATE/M4ROOT/CLIP/C0001.MP4"), QByteArray("PRIVATE/M4ROOT/CLIP/C0002.MP4"),
                                   QByteArray("PRIVATE/M4ROOT/CLIP/C0003.MP4"), QByteArray("DCIM/101GOPRO/new.jpg")}) {
        EXPECT_TRUE(other.exists(path)) << path.constData();
    }
    EXPECT_TRUE(QFile::exists(outside.filePath("victim.jpg")));
    ASSERT_EQ(service.cardDataList().first().emptyFolders.size(), 1);  // still listed: it was left
    ASSERT_EQ(service.keptEmptyFolders().size(), 1);
    EXPECT_EQ(service.keptEmptyFolders().first().reason, CleanupChangeTexts::emptyKeptNotEmpty("DCIM/101GOPRO", "new.jpg"));
}

// What cannot be removed (a file, an empty folder and a trash file marked
// immutable) stays with its reason, in the user's language, and the run
// ends in an error that counts them; what could go went, and the next
// deletion starts with none left over.
TEST_F(CleanupServiceTest, WhatCannotBeRemovedStaysWithItsReasonInBothLanguages) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        FixtureCard other;
        other.file("DCIM/100MSDCF/DSC00001.JPG", 10);
        other.file("DCIM/100MSDCF/DSC00002.JPG", 10);
        other.folder("DCIM/101MSDCF");
        other.file(".Trashes/501/OLD.JPG", 10);
        const ImmutableEntry photo(QFile::decodeName(other.native("DCIM/100MSDCF/DSC00002.JPG")));
        const ImmutableEntry empty(QFile::decodeName(other.native("DCIM/101MSDCF")));
        const ImmutableEntry trash(QFile::decodeName(other.native(".Trashes/501/OLD.JPG")));
        if (!photo.isSet() || !empty.isSet() || !trash.isSet())
            GTEST_SKIP() << "cannot mark files immutable here (needs root and a file system that keeps the mark)";
        scan({other.volume("A7")});
        deleteAndWait();

        const QString notPermitted = CleanupChangeTexts::removalError(EPERM);
        EXPECT_EQ(notPermitted, language == AppLanguage::english ? QStringLiteral("Operation not permitted")
                                                                 : QStringLiteral("不允许的操作"));
        const QUuid cardID = first().id;
        EXPECT_EQ(service.stayedItems(),
                  (QList<CleanupStayedItem>{{cardID, "DCIM/100MSDCF/DSC00002.JPG", false, notPermitted},
                                            {cardID, "DCIM/101MSDCF", true, notPermitted},
                                            {cardID, ".Trashes", true, notPermitted}}));
        EXPECT_EQ(service.errorMessage(), CleanupChangeTexts::stayedSummary(3, {{notPermitted, 3}}));
        EXPECT_TRUE(service.errorMessage()->contains(language == AppLanguage::english ? "3 chosen items" : "3 个"));
        EXPECT_EQ(service.deletedCount(), 1);
        EXPECT_EQ(service.deletedEmptyDirCount(), 0);
        EXPECT_EQ(service.deletedTrashCount(), 0);
        EXPECT_FALSE(other.exists("DCIM/100MSDCF/DSC00001.JPG"));
        EXPECT_TRUE(other.exists("DCIM/100MSDCF/DSC00002.JPG"));
        // The card shows what is on it now: the photo, the folder and the trash.
        EXPECT_EQ(folder("DCIM/100MSDCF")->fileCount, 1);
        EXPECT_EQ(emptyPaths(), QStringList{"DCIM/101MSDCF"});
        EXPECT_TRUE(first().hasTrash());

        ASSERT_TRUE(service.reset());
        EXPECT_TRUE(service.stayedItems().isEmpty());
    }
    L10n::setCurrent(AppLanguage::english);
}

// A card whose trash went is shown without it once the deletion is over.
TEST_F(CleanupServiceTest, ATrashThatWentIsNoLongerListed) {
    scan();
    ASSERT_TRUE(first().hasTrash());
    deleteAndWait();
    EXPECT_EQ(service.deletedTrashCount(), 1);
    EXPECT_TRUE(service.stayedItems().isEmpty());
    EXPECT_FALSE(first().hasTrash());
    EXPECT_EQ(first().trashSize, 0);
    // The photo in the card root went with the rest.
    EXPECT_FALSE(card.exists("root.jpg"));
    EXPECT_TRUE(first().folders.isEmpty());
}

TEST_F(CleanupServiceTest, TheSameCardListedTwiceDeletesAndCountsEachFileOnce) {
    FixtureCard other;
    other.file("DCIM/100GOPRO/GX01.MP4", 10);
    other.file("DCIM/100GOPRO/GX02.MP4", 10);
    scan({other.volume("GOPRO"), other.volume("GOPRO")});
    deleteAndWait();
    EXPECT_EQ(service.deletedCount(), 2);
    EXPECT_EQ(service.errorMessage(), std::nullopt);
    EXPECT_FALSE(other.exists("DCIM/100GOPRO/GX01.MP4"));
    EXPECT_FALSE(other.exists("DCIM/100GOPRO/GX02.MP4"));
}

TEST_F(CleanupServiceTest, NothingChosenEndsWithAMessage) {
    FixtureCard other;
    other.file("DCIM/100GOPRO/GX01.MP4", 10);
    scan({other.volume("GOPRO")});
    service.deselectAll();
    deleteAndWait();
    EXPECT_EQ(service.errorMessage(), L10n::cleanupNoFolderSelected());
    EXPECT_TRUE(other.exists("DCIM/100GOPRO/GX01.MP4"));

    // A selected folder whose files are all gone by now has nothing to delete either.
    service.selectAll();
    ASSERT_EQ(::unlink(other.native("DCIM/100GOPRO/GX01.MP4").constData()), 0);
    deleteAndWait();
    EXPECT_EQ(service.deletedCount(), 1);  // already gone counts as deleted, as the user wanted it gone
}

TEST_F(CleanupServiceTest, CancelStopsBeforeTheNextFileAndBlocksResetScanAndRedeletion) {
    FixtureCard big;
    for (int i = 0; i < 40; ++i) big.file("DCIM/100MEDIA/F" + QByteArray::number(i) + ".JPG", 10);
    big.folder("DCIM/101MEDIA");
    scan({big.volume("BIG")});

    QSemaphore reached;
    QSemaphore release;
    service.setFileStepHook([&](int index) {
        if (index == 5) {
            reached.release();
            release.acquire();  // hold the run here while the test tries other calls
        }
    });
    QSignalSpy finished(&service, &CleanupService::deletionFinished);
    ASSERT_TRUE(service.startDeletion());
    ASSERT_TRUE(reached.tryAcquire(1, 10000));
    EXPECT_TRUE(service.isDeleting());
    EXPECT_FALSE(service.reset());
    EXPECT_FALSE(service.scanVolumes({big.volume("BIG")}));
    EXPECT_FALSE(service.startDeletion());
    EXPECT_EQ(service.cardDataList().size(), 1);
    service.cancel();
    release.release();
    ASSERT_TRUE(waitUntil([&] { return finished.count() == 1 && !service.isDeleting(); }, 10000));

    EXPECT_TRUE(service.wasCancelled());
    EXPECT_EQ(service.errorMessage(), std::nullopt);
    EXPECT_EQ(service.deletedCount(), 5);
    int left = 0;
    for (int i = 0; i < 40; ++i) left += big.exists("DCIM/100MEDIA/F" + QByteArray::number(i) + ".JPG") ? 1 : 0;
    EXPECT_EQ(left, 35);
    EXPECT_TRUE(big.exists("DCIM/101MEDIA"));
    EXPECT_LT(service.deleteProgress(), 0.2);
    // After the run reset works again.
    EXPECT_TRUE(service.reset());
    EXPECT_TRUE(service.cardDataList().isEmpty());
}

TEST_F(CleanupServiceTest, SwappedCardIsNotTouched) {
    scan();
    // The same label at the same place, but another file system.
    service.setIdentityProbe([](const QString& mountPoint) {
        MountIdentity identity = MountIdentity::probe(mountPoint);
        identity.fsUuid = QStringLiteral("0000-SWAP");
        return identity;
    });
    deleteAndWait();
    EXPECT_EQ(service.errorMessage(), L10n::cleanupCardChanged(QStringLiteral("EOS_DIGITAL")));
    EXPECT_EQ(service.deletedCount(), 0);
    EXPECT_TRUE(card.exists("DCIM/100CANON/IMG_0001.CR2"));
    EXPECT_TRUE(card.exists(trashName));
    EXPECT_TRUE(card.exists("DCIM/101CANON"));
}

TEST_F(CleanupServiceTest, ReplacedCardFolderIsNotTouched) {
    scan();
    // Another card tree now answers at the scanned path, with the same files.
    const QString moved = card.base() + QStringLiteral("/OLD");
    ASSERT_TRUE(QDir().rename(card.root(), moved));
    FixtureCard::writeAt(card.native("DCIM/100CANON/IMG_0001.CR2"), 400);
    deleteAndWait();
    EXPECT_TRUE(service.errorMessage().has_value());
    EXPECT_TRUE(card.exists("DCIM/100CANON/IMG_0001.CR2"));
    EXPECT_TRUE(QFile::exists(moved + "/DCIM/100CANON/IMG_0001.JPG"));
}

TEST_F(CleanupServiceTest, ScanOfTwoCardsAndResetKeepsRunningFlags) {
    FixtureCard other;
    other.file("DCIM/100GOPRO/GX01.MP4", 10);
    QSignalSpy finished(&service, &CleanupService::scanFinished);
    scan({card.volume(), other.volume("GOPRO")});
    EXPECT_EQ(finished.count(), 1);
    ASSERT_EQ(service.cardDataList().size(), 2);
    EXPECT_EQ(service.cardDataList().at(1).volume.name, "GOPRO");
    EXPECT_FALSE(service.cardDataList().at(1).hasTrash());
    EXPECT_FALSE(service.trashAccessDenied());

    EXPECT_TRUE(service.reset());
    EXPECT_TRUE(service.cardDataList().isEmpty());
    EXPECT_FALSE(service.isScanning());
    EXPECT_EQ(service.totalTrashFormattedSize(), QStringLiteral("0 KB"));
}

TEST(CleanupRecords, DerivedValues) {
    CleanupFolderItem folder(QStringLiteral("/c/DCIM/100MEDIA"), QStringLiteral("DCIM/100MEDIA"),
                             CleanupMediaType::photo, 1, 2);
    EXPECT_EQ(folder.displayName(), "100MEDIA");
    EXPECT_EQ(folder.parentPath(), "DCIM");
    CleanupFolderItem top(QStringLiteral("/c/DCIM"), QStringLiteral("DCIM"), CleanupMediaType::photo, 1, 2);
    EXPECT_EQ(top.displayName(), "DCIM");
    EXPECT_EQ(top.parentPath(), "/");

    EmptyFolderItem empty(QStringLiteral("/c/101"), QStringLiteral("101"));
    EmptyFolderItem copy = empty;
    copy.isSelected = false;
    EXPECT_EQ(empty, copy);

    CardCleanupData denied(VolumeInfo{});
    denied.trashExistsButDenied = true;
    EXPECT_TRUE(denied.hasTrash());
    EXPECT_FALSE(CardCleanupData(VolumeInfo{}).hasTrash());
}


// A trash folder the scan cannot read itself is listed by a child; one that
// never answers (a card that stopped responding) must not hold a cancel, nor
// the service's end when the window closes: the child is stopped at once
// where it used to be waited for up to five minutes.
TEST(CleanupServiceEnd, ATrashListingThatNeverAnswersStopsAtCancelAndAtTheServicesEnd) {
    for (const bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "service destroyed" : "scan cancelled");
        FixtureCard card;
        card.file("DCIM/100CANON/IMG_0001.JPG", 10);
        card.folder(".Trash-" + QByteArray::number(::getuid()));  // nothing the walk can list: the child is asked
        HangingChild child;
        auto service = std::make_unique<CleanupService>();
        service->setTrashListingProgram(child.program());
        ASSERT_TRUE(service->scanVolumes({card.volume()}));
        ASSERT_TRUE(waitUntil([&] { return child.pid() > 0; }, 20000)) << "the listing child never started";

        const auto before = std::chrono::steady_clock::now();
        if (destroy) {
            service.reset();
        } else {
            service->cancel();
            ASSERT_TRUE(waitUntil([&] { return !service->isScanning(); }, 20000));
        }
        EXPECT_TRUE(child.gone()) << "the listing child was left running";
        EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(30));
    }
}

}  // namespace
