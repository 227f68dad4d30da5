#include "l10n/L10n.h"
#include "views/cleanup/CardMarkerCache.h"
#include "views/cleanup/CleanupFlow.h"

#include "engine/CleanupFixture.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>
#include <QSemaphore>
#include <QTimer>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace {

// The step flow over the real engine and a card in a temporary folder.
class CleanupFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        for (int i = 0; i < 30; ++i) card.file("DCIM/100MSDCF/IMG_" + QByteArray::number(1000 + i) + ".JPG", 100);
        card.folder("DCIM/101MSDCF");
        volume = card.volume(QStringLiteral("A001"));
    }
    void TearDown() override {
        release.release(100);  // never leave a held deletion behind
        waitUntil([&] { return !service.isDeleting() && !service.isScanning(); }, 10000);
    }

    void scanToFolders() {
        flow.toggleVolumeChecked(volume.id);
        ASSERT_TRUE(flow.startScan({volume}));
        EXPECT_EQ(flow.step(), CleanupStep::scanning);
        ASSERT_TRUE(waitUntil([&] { return flow.step() != CleanupStep::scanning; }));
        ASSERT_EQ(flow.step(), CleanupStep::selectFolders);
        // No copy proves the card, so nothing starts ticked: the user ticks it all by hand.
        EXPECT_EQ(service.selectedFileCount(), 0);
        service.selectAll();
    }
    // The delete button, and the final alert once the cards are proven again.
    void openAlert() {
        ASSERT_TRUE(flow.requestDelete());
        ASSERT_TRUE(waitUntil([&] { return flow.showDeleteConfirmAlert(); }, 10000));
    }
    void openGate() {
        ASSERT_TRUE(flow.continueToConfirm());
        flow.setRiskAcknowledged(true);
        flow.setConfirmText(flow.confirmPhrase());
        ASSERT_TRUE(flow.deleteGateOpen());
    }
    int photosLeft() const {
        int left = 0;
        for (int i = 0; i < 30; ++i) left += card.exists("DCIM/100MSDCF/IMG_" + QByteArray::number(1000 + i) + ".JPG");
        return left;
    }

    FixtureCard card;
    QTemporaryDir destination;
    VolumeInfo volume;
    QList<CopyReport> reports;
    CleanupService service;
    CardMarkerCache markers;
    // Called each time the flow reads the copy history.
    std::function<void()> onReportsRead;
    CleanupFlow flow{&service, &markers, [this] {
                         if (onReportsRead) onReportsRead();
                         return reports;
                     }};
    QSemaphore reached;
    QSemaphore release;
};

TEST_F(CleanupFlowTest, NothingIsDeletedWithoutBothGatesAndTheAlert) {
    scanToFolders();
    EXPECT_FALSE(flow.confirmDeletion());  // no alert from the folder step
    ASSERT_TRUE(flow.continueToConfirm());
    EXPECT_FALSE(flow.requestDelete());
    flow.setConfirmText(flow.confirmPhrase());
    EXPECT_FALSE(flow.requestDelete());  // phrase without the risk box
    flow.setRiskAcknowledged(true);
    flow.setConfirmText(flow.confirmPhrase().toUpper());
    EXPECT_FALSE(flow.requestDelete());  // risk box with the phrase in the wrong case
    EXPECT_FALSE(flow.confirmDeletion());  // the destructive action needs the alert
    flow.setConfirmText(flow.confirmPhrase());
    ASSERT_TRUE(flow.requestDelete());
    // The alert waits for the cards proven again: nothing is confirmed before it shows.
    EXPECT_TRUE(flow.alertChecking());
    EXPECT_FALSE(flow.confirmDeletion());
    ASSERT_TRUE(waitUntil([&] { return flow.showDeleteConfirmAlert(); }, 10000));
    EXPECT_FALSE(flow.alertChecking());
    flow.dismissAlert();  // the alert's Cancel
    EXPECT_EQ(flow.step(), CleanupStep::confirm);
    EXPECT_TRUE(flow.riskAcknowledged());
    EXPECT_EQ(photosLeft(), 30);

    // Back to the folders and in again: the gate starts closed.
    ASSERT_TRUE(flow.backToFolders());
    ASSERT_TRUE(flow.continueToConfirm());
    EXPECT_FALSE(flow.riskAcknowledged());
    EXPECT_TRUE(flow.confirmText().isEmpty());
    EXPECT_FALSE(flow.deleteGateOpen());
    EXPECT_EQ(photosLeft(), 30);
}

TEST_F(CleanupFlowTest, ConfirmedDeletionEndsInTheDoneStepWithItsCounts) {
    scanToFolders();
    openGate();
    openAlert();
    ASSERT_TRUE(flow.confirmDeletion());
    EXPECT_EQ(flow.step(), CleanupStep::deleting);
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::done; }, 10000));
    EXPECT_EQ(photosLeft(), 0);
    EXPECT_FALSE(card.exists("DCIM/101MSDCF"));
    EXPECT_EQ(flow.outcome(), CleanupOutcome::deleted);
    EXPECT_EQ(service.deletedCount(), 30);
    ASSERT_TRUE(flow.startOver());
    EXPECT_EQ(flow.step(), CleanupStep::selectCard);
    EXPECT_TRUE(flow.selectedVolumeIDs().isEmpty());
    EXPECT_TRUE(service.cardDataList().isEmpty());
}

TEST_F(CleanupFlowTest, CancelStaysInTheDeletingStepUntilTheRunHasReturned) {
    scanToFolders();
    openGate();
    service.setFileStepHook([this](int index) {
        if (index == 3) {
            reached.release();
            release.acquire();
        }
    });
    openAlert();
    ASSERT_TRUE(flow.confirmDeletion());
    ASSERT_TRUE(reached.tryAcquire(1, 10000));
    ASSERT_TRUE(flow.cancelDeletion());
    EXPECT_TRUE(flow.cancelRequested());
    EXPECT_FALSE(flow.cancelDeletion());  // pressed once, then disabled
    QCoreApplication::processEvents();
    EXPECT_EQ(flow.step(), CleanupStep::deleting);
    // Nothing may reset, rescan or start again while the engine still deletes.
    EXPECT_FALSE(flow.startOver());
    EXPECT_FALSE(flow.viewResult());
    EXPECT_FALSE(flow.cleanCards({volume}));
    EXPECT_FALSE(flow.startScan({volume}));
    EXPECT_FALSE(flow.confirmDeletion());
    EXPECT_TRUE(service.isDeleting());

    release.release();
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::done; }, 10000));
    EXPECT_FALSE(flow.cancelRequested());
    EXPECT_TRUE(flow.lastRunCancelled());
    EXPECT_EQ(service.deletedCount(), 3);
    EXPECT_EQ(flow.outcome(), CleanupOutcome::deleted);
    EXPECT_EQ(photosLeft(), 27);
    // The reset after the run does not revive it.
    ASSERT_TRUE(flow.startOver());
    QCoreApplication::processEvents();
    EXPECT_EQ(photosLeft(), 27);
}

TEST_F(CleanupFlowTest, CancelBeforeTheFirstRemovalReadsCancelled) {
    scanToFolders();
    openGate();
    service.setFileStepHook([this](int index) {
        if (index == 0) {
            reached.release();
            release.acquire();
        }
    });
    openAlert();
    ASSERT_TRUE(flow.confirmDeletion());
    ASSERT_TRUE(reached.tryAcquire(1, 10000));
    ASSERT_TRUE(flow.cancelDeletion());
    release.release();
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::done; }, 10000));
    EXPECT_EQ(flow.outcome(), CleanupOutcome::cancelled);
    EXPECT_FALSE(flow.hasError());
    EXPECT_EQ(photosLeft(), 30);
}

TEST_F(CleanupFlowTest, ScanOfNothingReturnsWithAMessageAndQuickCleanSkipsTheFolders) {
    flow.toggleVolumeChecked(volume.id);
    ASSERT_TRUE(flow.startScan({}));  // the chosen card is no longer listed
    ASSERT_TRUE(waitUntil([&] { return flow.step() != CleanupStep::scanning; }));
    EXPECT_EQ(flow.step(), CleanupStep::selectCard);
    EXPECT_EQ(flow.processingError(), L10n::cleanupNoMediaFound());
    EXPECT_EQ(flow.selectedVolumeIDs().size(), 1);
    // The quick clean acts only while nothing is chosen.
    EXPECT_FALSE(flow.startQuickCleanup(volume));
    flow.deselectAllVolumes();
    ASSERT_TRUE(flow.startQuickCleanup(volume));
    // No copy proves a file: the folders are shown with their reasons, not a
    // confirm step of zero files.
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::selectFolders; }));
    EXPECT_EQ(flow.processingError(), L10n::cleanupNoVerifyRecordError(QStringLiteral("A001")));
    // Nothing proven copied is ticked; an empty folder holds nothing to lose.
    EXPECT_EQ(service.selectedFileCount(), 0);
    EXPECT_EQ(service.selectedEmptyCount(), 1);
    EXPECT_FALSE(flow.deleteGateOpen());
}

// The report of a copy with full verification that passed every file of the
// card as it now stands, the copies it left at `destination` and the marker
// it left on the card.
CopyReport verifiedCopyOf(const FixtureCard& card, const QString& destination) {
    CopyReport report;
    report.sourceName = QStringLiteral("A001");
    report.destinationPath = destination;
    report.status = CopyJobStatus::completed;
    report.verificationMode = QStringLiteral("full");
    report.completedAt = QDateTime::currentDateTimeUtc();
    // The copy passed every file as it now stands on the card.
    QDir().mkpath(destination + QStringLiteral("/DCIM/100MSDCF"));
    for (const QFileInfo& file : QDir(card.root() + QStringLiteral("/DCIM/100MSDCF")).entryInfoList(QDir::Files)) {
        const QString path = QStringLiteral("DCIM/100MSDCF/") + file.fileName();
        FileVerifyResult result(path, QStringLiteral("s"), QStringLiteral("s"), QStringLiteral("m"),
                                QStringLiteral("m"), true, true);
        result.sourceSize = file.size();
        result.sourceModifiedAt = file.lastModified().toUTC();
        report.fileResults << result;
        if (!QFile::copy(file.filePath(), destination + QLatin1Char('/') + path)) return {};
    }
    QFile marker(card.root() + QLatin1Char('/') + CardMarker::fileName());
    if (!marker.open(QIODevice::WriteOnly)) return {};
    marker.write(("card: A001\ncopied_at: " + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toUtf8() +
                  "\nfiles: 30/30\ndestination: " + destination.toUtf8() + "\nverified: PASS"));
    return report;
}

TEST_F(CleanupFlowTest, QuickCleanOfAVerifiedCardShowsNoWarning) {
    reports = {verifiedCopyOf(card, destination.path())};
    ASSERT_FALSE(reports.first().fileResults.isEmpty());
    ASSERT_TRUE(flow.startQuickCleanup(volume));
    ASSERT_TRUE(waitUntil([&] { return flow.step() == CleanupStep::confirm; }));
    EXPECT_FALSE(flow.processingError().has_value());
    EXPECT_TRUE(flow.isVolumeVerified(volume));
    EXPECT_TRUE(flow.verificationStatus().allVerified);
    EXPECT_EQ(service.selectedFileCount(), 30);
}

// A copy of the card ends while the scan's proofs are being worked out: the
// proofs of the history as it was are dropped and the folder step proves the
// card from the new one, so the card verified meanwhile starts ticked.
TEST_F(CleanupFlowTest, AHistoryThatChangesWhileTheScanIsProvenIsProvenAgain) {
    const CopyReport verified = verifiedCopyOf(card, destination.path());
    ASSERT_FALSE(verified.fileResults.isEmpty());
    bool changed = false;
    onReportsRead = [&] {
        if (changed || flow.step() != CleanupStep::scanning) return;
        changed = true;
        // Queued now, so it comes before the proofs worked out meanwhile.
        QTimer::singleShot(0, &flow, [&] {
            reports = {verified};
            flow.reportsChanged();
        });
    };
    flow.toggleVolumeChecked(volume.id);
    ASSERT_TRUE(flow.startScan({volume}));
    ASSERT_TRUE(waitUntil([&] { return flow.step() != CleanupStep::scanning; }));
    ASSERT_TRUE(changed);
    ASSERT_EQ(flow.step(), CleanupStep::selectFolders);
    EXPECT_EQ(service.selectedFileCount(), 30);
    EXPECT_TRUE(flow.unprovenFolders().isEmpty());
}

// Each move eases over its own length: 0.2 s to leave for a scan and for the
// back buttons, 0.25 s to move on, and none at all along the quick clean.
TEST_F(CleanupFlowTest, EachStepChangeCarriesItsOwnAnimationLength) {
    using namespace CleanupMotion;
    struct Move {
        const char* name;
        std::function<void()> act;
        CleanupStep step;
        int ms;
    };
    auto untilNot = [&](CleanupStep step) {
        return [&, step] { ASSERT_TRUE(waitUntil([&] { return flow.step() != step; }, 10000)); };
    };
    // A verified copy proves the card, so the quick clean goes on to its confirm step.
    reports = {verifiedCopyOf(card, destination.path())};
    flow.toggleVolumeChecked(volume.id);
    const std::vector<Move> moves = {
        {"scan", [&] { ASSERT_TRUE(flow.startScan({volume})); }, CleanupStep::scanning, kShortStepMs},
        {"scan found media", untilNot(CleanupStep::scanning), CleanupStep::selectFolders, kStepMs},
        {"delete button", [&] { ASSERT_TRUE(flow.continueToConfirm()); }, CleanupStep::confirm, kStepMs},
        {"confirm back", [&] { ASSERT_TRUE(flow.backToFolders()); }, CleanupStep::selectFolders, kShortStepMs},
        {"re-select", [&] { ASSERT_TRUE(flow.reselectCards()); }, CleanupStep::selectCard, kShortStepMs},
        {"quick clean", [&] { ASSERT_TRUE(flow.startQuickCleanup(volume)); }, CleanupStep::scanning, 0},
        {"quick clean scanned", untilNot(CleanupStep::scanning), CleanupStep::confirm, 0},
        {"final alert",
         [&] {
             flow.setRiskAcknowledged(true);
             flow.setConfirmText(flow.confirmPhrase());
             openAlert();
             ASSERT_TRUE(flow.confirmDeletion());
         },
         CleanupStep::deleting, kStepMs},
        {"deletion returned", untilNot(CleanupStep::deleting), CleanupStep::done, kStepMs},
        {"view result", [&] { ASSERT_TRUE(flow.viewResult()); }, CleanupStep::scanning, kShortStepMs},
        {"result scanned afresh", untilNot(CleanupStep::scanning), CleanupStep::selectFolders, kStepMs},
        {"re-select again", [&] { ASSERT_TRUE(flow.reselectCards()); }, CleanupStep::selectCard, kShortStepMs},
        {"scan of a card no longer listed",
         [&] {
             flow.toggleVolumeChecked(volume.id);
             ASSERT_TRUE(flow.startScan({}));
         },
         CleanupStep::scanning, kShortStepMs},
        {"scan found nothing", untilNot(CleanupStep::scanning), CleanupStep::selectCard, kStepMs},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        move.act();
        ASSERT_EQ(flow.step(), move.step);
        EXPECT_EQ(flow.stepAnimationMs(), move.ms);
    }
    EXPECT_EQ(kShortStepMs, 200);
    EXPECT_EQ(kStepMs, 250);
}

// Choosing cards eases the rows' fill: 0.1 s for one card, 0.15 s for all;
// a choice that comes with a step change shows at once.
TEST_F(CleanupFlowTest, CardChoicesCarryTheirAnimationLength) {
    using namespace CleanupMotion;
    const struct {
        const char* name;
        std::function<void()> act;
        int ms;
    } choices[] = {
        {"tick", [&] { flow.toggleVolumeChecked(volume.id); }, kVolumeTickMs},
        {"deselect all", [&] { flow.deselectAllVolumes(); }, kVolumeAllMs},
        {"row click", [&] { flow.clickVolumeRow(volume.id); }, kVolumeTickMs},
        {"select all", [&] { flow.selectAllVolumes({volume}); }, kVolumeAllMs},
        {"scan", [&] { ASSERT_TRUE(flow.startScan({volume})); }, 0},
    };
    for (const auto& choice : choices) {
        SCOPED_TRACE(choice.name);
        choice.act();
        EXPECT_EQ(flow.selectionAnimationMs(), choice.ms);
    }
    EXPECT_EQ(kVolumeTickMs, 100);
    EXPECT_EQ(kVolumeAllMs, 150);
}

}  // namespace
