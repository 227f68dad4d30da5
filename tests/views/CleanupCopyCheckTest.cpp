#include "engine/CardMarker.h"
#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "platform/MountInstance.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupGates.h"

#include "engine/EngineTestSupport.h"
#include "support/CopyTampering.h"
#include "support/Ext4LoopDrive.h"

#include <QDirIterator>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using CleanupCopyCheck = EngineFixture;

// The check reads what the real copy engine writes: its report and the
// marker it leaves on the card.
TEST_F(CleanupCopyCheck, OnlyTheCardAVerifiedCopyMarkedCountsAsVerified) {
    writeFile(card() + QStringLiteral("/DCIM/100MSDCF/A.JPG"), bytes(4000, 1));
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    EXPECT_TRUE(CleanupGates::isCardVerified(QStringLiteral("A001"), CardMarker::readFromCard(card()), copier->reports()));

    // Another card with the same label that was never copied.
    QDir().mkpath(card(QStringLiteral("twin")));
    writeFile(card(QStringLiteral("twin")) + QStringLiteral("/DCIM/100MSDCF/B.JPG"), bytes(4000, 2));
    EXPECT_FALSE(CleanupGates::isCardVerified(QStringLiteral("A001"), CardMarker::readFromCard(card(QStringLiteral("twin"))),
                                              copier->reports()));

    // A copy that was not verified leaves its card unverified.
    writeFile(card(QStringLiteral("other")) + QStringLiteral("/DCIM/100MSDCF/C.JPG"), bytes(4000, 3));
    const FileCopier::JobPtr plain = copy(VerificationMode::none, QStringLiteral("B001"), std::nullopt, card(QStringLiteral("other")));
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->status(), CopyJobStatus::completed);
    EXPECT_FALSE(CleanupGates::isCardVerified(QStringLiteral("B001"), CardMarker::readFromCard(card(QStringLiteral("other"))),
                                              copier->reports()));
}

// The cleanup pane's flow over the real cleanup engine, judging cards by the
// reports of the real copy engine.
class CleanupAfterCopy : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        L10n::setCurrent(AppLanguage::english);
        writeFile(card() + QStringLiteral("/DCIM/100MSDCF/DSC00001.JPG"), bytes(3000, 1));
        writeFile(card() + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG"), bytes(3000, 2));
        writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), bytes(9000, 3));
    }
    void TearDown() override {
        waitUntil([&] { return !service.isDeleting() && !service.isScanning(); }, 10000);
        EngineFixture::TearDown();
    }

    // From wherever the flow stands back to the card step, then the quick clean.
    void quickClean() {
        if (flow.step() == CleanupStep::confirm) flow.backToFolders();
        if (flow.step() == CleanupStep::selectFolders) flow.reselectCards();
        if (flow.step() == CleanupStep::done) flow.startOver();
        ASSERT_EQ(flow.step(), CleanupStep::selectCard);
        ASSERT_TRUE(flow.startQuickCleanup(volume(QStringLiteral("A001"), card())));
        // A card whose copy proves nothing lands on the folder step with its reasons.
        ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::confirm || flow.step() == CleanupStep::selectFolders; }));
        EXPECT_EQ(flow.step(), service.selectedFileCount() > 0 ? CleanupStep::confirm : CleanupStep::selectFolders);
    }
    int selectedIn(const QString& relativePath) const {
        for (const CleanupFolderItem& folder : service.selectedFolders())
            if (folder.relativePath == relativePath) return folder.fileCount;
        return 0;
    }

    CleanupService service;
    CardMarkerCache markers;
    CleanupFlow flow{&service, &markers, [this] { return copier->reports(); }};
};

TEST_F(CleanupAfterCopy, AReusedCardIsSafeOnlyForTheFilesItsVerifiedCopyCovered) {
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);

    quickClean();
    EXPECT_FALSE(flow.processingError().has_value());
    EXPECT_TRUE(flow.verificationStatus().allVerified);
    EXPECT_EQ(service.selectedFileCount(), 3);

    // The card goes back into the camera without formatting: a new clip in
    // the copied clip folder, a new photo folder, and a photo rewritten.
    writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0002.MP4"), bytes(9000, 4));
    writeFile(card() + QStringLiteral("/DCIM/101MSDCF/DSC00003.JPG"), bytes(3000, 5));
    quickClean();
    const CleanupGates::VerificationStatus status = flow.verificationStatus();
    EXPECT_FALSE(status.allVerified);
    EXPECT_EQ(status.partlyCoveredCards, QStringList{QStringLiteral("A001")});
    EXPECT_EQ(QSet<QString>(status.unprovenFiles.begin(), status.unprovenFiles.end()),
              (QSet<QString>{QStringLiteral("PRIVATE/M4ROOT/CLIP/C0002.MP4"), QStringLiteral("DCIM/101MSDCF/DSC00003.JPG")}));
    EXPECT_EQ(flow.processingError(), L10n::cleanupFilesNotInCopyError(QStringLiteral("A001"), 2));
    // Only the folder whose every file was copied and verified stays ticked.
    EXPECT_EQ(selectedIn(QStringLiteral("DCIM/100MSDCF")), 2);
    EXPECT_EQ(selectedIn(QStringLiteral("PRIVATE/M4ROOT/CLIP")), 0);
    EXPECT_EQ(selectedIn(QStringLiteral("DCIM/101MSDCF")), 0);
    EXPECT_EQ(service.selectedFileCount(), 2);

    // What the quick clean ticked is all the deletion takes, and the result
    // is what a fresh scan finds on the card.
    ASSERT_EQ(flow.step(), CleanupStep::confirm);
    flow.setRiskAcknowledged(true);
    flow.setConfirmText(flow.confirmPhrase());
    ASSERT_TRUE(flow.requestDelete());
    ASSERT_TRUE(waitUntil([&] { return flow.showDeleteConfirmAlert(); }));
    ASSERT_TRUE(flow.confirmDeletion());
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::done; }));
    EXPECT_EQ(service.deletedCount(), 2);
    EXPECT_FALSE(QFile::exists(card() + QStringLiteral("/DCIM/100MSDCF/DSC00001.JPG")));
    EXPECT_TRUE(QFile::exists(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4")));
    EXPECT_TRUE(QFile::exists(card() + QStringLiteral("/DCIM/101MSDCF/DSC00003.JPG")));
    ASSERT_TRUE(flow.viewResult());
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::selectFolders; }));
    QStringList left;
    for (const CleanupFolderItem& folder : service.allFolders())
        left << folder.relativePath + QLatin1Char(':') + QString::number(folder.fileCount);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("DCIM/101MSDCF:1"), QStringLiteral("PRIVATE/M4ROOT/CLIP:2")}));

    // A copied clip rewritten in place with the same size is not the copied one.
    setModified(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), QDateTime::currentDateTimeUtc().addSecs(3600));
    quickClean();
    EXPECT_TRUE(flow.verificationStatus().unprovenFiles.contains(QStringLiteral("PRIVATE/M4ROOT/CLIP/C0001.MP4")));
    EXPECT_EQ(service.selectedFileCount(), 0);
}

// Only a content-verified copy proves files; the others say what they lack
// and leave everything unticked.
TEST_F(CleanupAfterCopy, AQuickOrUnverifiedCopyTicksNothingAndSaysWhy) {
    const struct {
        VerificationMode mode;
        QString message;
        QStringList CleanupGates::VerificationStatus::*list;
    } cases[] = {
        {VerificationMode::none, L10n::cleanupNoVerifyRecordError(QStringLiteral("A001")),
         &CleanupGates::VerificationStatus::unmatchedCards},
        {VerificationMode::quick, L10n::cleanupQuickCopyError(QStringLiteral("A001")),
         &CleanupGates::VerificationStatus::sizesOnlyCards},
    };
    for (const auto& c : cases) {
        const FileCopier::JobPtr job = copy(c.mode);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), CopyJobStatus::completed);
        quickClean();
        EXPECT_EQ(flow.processingError(), c.message);
        const CleanupGates::VerificationStatus status = flow.verificationStatus();
        EXPECT_FALSE(status.allVerified);
        EXPECT_EQ(status.*(c.list), QStringList{QStringLiteral("A001")});
        EXPECT_EQ(service.selectedFileCount(), 0);
        EXPECT_FALSE(flow.isVolumeVerified(volume(QStringLiteral("A001"), card())));
    }
}

// A copy or a card file changed after the scan, with no mount to tell the
// pane: the alert proves the card again before it opens, and it and the
// confirm step count that file as staying; the deletion keeps it and takes
// the rest.
TEST_F(CleanupAfterCopy, AFileChangedAfterTheScanCountsAsStayingInTheAlert) {
    const QString photo = QStringLiteral("DCIM/100MSDCF/DSC00001.JPG");
    const auto copyOf = [&](const QString& relativePath) {
        QDirIterator it(dest(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (path.endsWith(QLatin1Char('/') + relativePath)) return path;
        }
        return QString();
    };
    const QString cardPhoto = card() + QLatin1Char('/') + photo;
    // Where the card's mountings cannot be told apart, no identity can vouch
    // for a card file: each is read before it goes, and counted so.
    const bool cardShowsChanges = !MountInstance::isReusable(MountInstance::idOfPath(card()));
    const struct {
        const char* what;
        std::function<void()> change;
        FileGap gap;
        bool onTheCard;
        bool sameBytes;  // a read finds the card file as it was copied
    } cases[] = {
        {"a copy written over", [&] { CopyTampering::writeOverKeepingTime(copyOf(photo)); }, FileGap::copyChanged,
         false, false},
        {"the card file rewritten", [&] { CopyTampering::writeOverKeepingTime(cardPhoto); }, FileGap::cardFileChanged,
         true, false},
        // Its change time moved, its bytes did not: an identity that moved
        // vouches for nothing, and the deletion does as the figures say.
        {"the card file's mode changed",
         [&] { ASSERT_EQ(::chmod(QFile::encodeName(cardPhoto).constData(), 0600), 0); }, FileGap::cardFileChanged,
         true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (flow.step() == CleanupStep::done) flow.startOver();
        // A card of its own each time, so that neither change meets the other.
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(cardPhoto, bytes(3000, 1));
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), CopyJobStatus::completed);
        quickClean();
        ASSERT_EQ(flow.step(), CleanupStep::confirm);
        EXPECT_EQ(flow.chosenFiles().goingFiles, 3);
        EXPECT_EQ(flow.chosenFiles().staying, 0);

        c.change();
        if (HasFatalFailure()) return;
        flow.setRiskAcknowledged(true);
        flow.setConfirmText(flow.confirmPhrase());
        ASSERT_TRUE(flow.requestDelete());
        ASSERT_TRUE(waitUntil([&] { return flow.showDeleteConfirmAlert(); }));
        // What the alert and the confirm step under it count.
        const CleanupSelection::ChosenFiles chosen = flow.chosenFiles();
        const bool readFirst = c.onTheCard && !cardShowsChanges;
        if (readFirst) {
            EXPECT_EQ(chosen.goingFiles, 3);
            EXPECT_EQ(chosen.cardFilesReadAgain, 3);
        } else {
            EXPECT_EQ(chosen.goingFiles, 2);
            EXPECT_EQ(chosen.staying, 1);
            EXPECT_EQ(chosen.stayingByGap, (QList<std::pair<FileGap, int>>{{c.gap, 1}}));
        }

        ASSERT_TRUE(flow.confirmDeletion());
        ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::done; }));
        const bool goes = readFirst && c.sameBytes;
        EXPECT_EQ(service.deletedCount(), goes ? 3 : 2);
        EXPECT_EQ(QFile::exists(cardPhoto), !goes);
        EXPECT_FALSE(QFile::exists(card() + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG")));
        // The next case's card.
        writeFile(card() + QStringLiteral("/DCIM/100MSDCF/DSC00002.JPG"), bytes(3000, 2));
        writeFile(card() + QStringLiteral("/PRIVATE/M4ROOT/CLIP/C0001.MP4"), bytes(9000, 3));
    }
}

// A destination chosen through a link to a drive of its own: no path the
// copy's record holds names that drive's mount point, yet when the drive
// leaves and when it comes back the pane proves the card again.
TEST_F(CleanupAfterCopy, ADriveReachedThroughALinkIsProvenAgainAsItLeavesAndComesBack) {
    const QString mountPoint = dir.filePath(QStringLiteral("drive"));
    Ext4LoopDrive drive(dir.filePath(QStringLiteral("drive.img")), mountPoint);
    if (!drive.skipReason().isEmpty()) GTEST_SKIP() << drive.skipReason().toStdString();
    ASSERT_TRUE(QDir().mkpath(mountPoint + QStringLiteral("/Footage")));
    ASSERT_TRUE(QDir(dest()).removeRecursively());
    ASSERT_EQ(::symlink(QFile::encodeName(mountPoint + QStringLiteral("/Footage")).constData(),
                        QFile::encodeName(dest()).constData()),
              0);
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed);
    quickClean();
    ASSERT_EQ(flow.step(), CleanupStep::confirm);
    ASSERT_TRUE(flow.unprovenFolders().isEmpty());

    ASSERT_TRUE(drive.unmount());
    flow.mountChanged(mountPoint);
    ASSERT_TRUE(waitUntil([&] { return flow.unprovenFolders().size() == 2; }, 20000))
        << "the card was not proven again when the drive left";
    EXPECT_EQ(flow.step(), CleanupStep::selectFolders);
    EXPECT_EQ(service.selectedFileCount(), 0);

    ASSERT_TRUE(drive.mount());
    flow.mountChanged(mountPoint);
    ASSERT_TRUE(waitUntil([&] { return flow.unprovenFolders().isEmpty(); }, 20000))
        << "the card was not proven again when the drive came back";
}

}  // namespace
