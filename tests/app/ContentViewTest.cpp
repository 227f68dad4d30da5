#include "app/Application.h"
#include "app/CommandBus.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/SplitPanelsView.h"
#include "services/UpdateService.h"
#include "app/WindowLogic.h"
#include "engine/PlacementPlan.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/ByteFormatter.h"
#include "platform/SettingsStore.h"
#include "engine/EngineSettings.h"
#include "views/settings/VerifyScheme.h"
#include "views/shared/FittedLabel.h"
#include "support/EventLoop.h"
#include "support/StartInWindow.h"
#include "support/HungFolders.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"
#include "views/destpicker/DestinationPickerLogic.h"
#include "views/shared/OutcomeNotice.h"
#include "views/shared/SymbolGlyphs.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

using JobPtr = std::shared_ptr<CopyJob>;

// An engine that records what the window asks and lets the test end the batch.
class FakeEngine : public CopyEngineBridge {
public:
    QList<JobPtr> batchJobs() const override { return jobs; }
    void startBatchCopy(const BatchCopyRequest& request) override {
        requests.append(request);
        jobs.clear();
        for (const VolumeInfo& source : request.sources)
            jobs.append(std::make_shared<CopyJob>(
                CopyRequest{.source = source,
                            .destination = request.cardDestinations.value(source.id, request.shared.destination),
                            .folderNameOverride = request.cardNames.value(source.id)}));
        emit jobsChanged();
    }
    void cancelCopy() override { ++cancelCopyCalls; }
    void cancelAll() override { ++cancelAllCalls; }
    void loadReports() override { ++loadReportsCalls; }
    std::optional<CardRoom> roomStillNeeded(const CopyRequest&, const Fits&, const Fits&,
                                            const std::atomic<bool>& cancel, std::atomic<qint64>* progress) override {
        return roomLook ? roomLook(cancel, progress) : std::nullopt;
    }
    // How the look at what stands at the folders goes (none: the engine cannot tell).
    std::function<std::optional<CardRoom>(const std::atomic<bool>& cancel, std::atomic<qint64>* progress)> roomLook;

    void finish(const QList<CopyJobStatus>& statuses, const QStringList& errors = {}) {
        for (int i = 0; i < jobs.size(); ++i) {
            jobs[i]->setStatus(statuses.value(i, CopyJobStatus::completed));
            if (i < errors.size()) jobs[i]->setErrorMessage(errors[i]);
        }
        emit jobsChanged();
        emit batchFinished();
    }

    QList<JobPtr> jobs;
    QList<BatchCopyRequest> requests;
    int cancelCopyCalls = 0;
    int cancelAllCalls = 0;
    int loadReportsCalls = 0;
};

VolumeInfo card(const QString& name, qint64 size) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, size, size / 2, true, true, false, QStringLiteral("exfat"), std::nullopt);
}

class ContentViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        auto engine = std::make_unique<FakeEngine>();
        auto volumes = std::make_unique<FixedVolumeSource>();
        fake = engine.get();
        source = volumes.get();
        a = card("A001", 1'000);
        b = card("B002", 2'000);
        c = card("C003", 3'000);
        source->setVolumes({a, b, c});
        view = std::make_unique<ContentView>(std::move(engine), std::move(volumes), nullptr);
        view->resize(1200, 640);
    }
    void TearDown() override {
        view.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    void readyToStart() {
        view->state().setDestinationURL(dest.path());
        view->state().setBatchSelectedVolumes({c.id, a.id});
    }
    // The sheet a start opened, once the place rules answered.
    PreCopyConfirmView* confirmSheet() {
        waitUntil([&] { return !view->isCheckingPlace(); });
        return view->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    }
    void confirm() {
        PreCopyConfirmView* sheet = confirmSheet();
        ASSERT_NE(sheet, nullptr);
        QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    }

    TempHome home;
    QTemporaryDir dest;
    FakeEngine* fake = nullptr;
    FixedVolumeSource* source = nullptr;
    VolumeInfo a, b, c;
    std::unique_ptr<ContentView> view;
};

TEST_F(ContentViewTest, ShowingTheWindowStartsMonitoringThenLoadsReports) {
    view->show();
    EXPECT_EQ(source->monitoringStarts, 1);
    EXPECT_EQ(fake->loadReportsCalls, 1);
    view->hide();
    EXPECT_EQ(source->monitoringStops, 1);
}

TEST_F(ContentViewTest, StartNotificationsOpenTheSheetOnlyWhenACopyCanStart) {
    CommandBus::instance().post(AppNotification::startCopy);
    EXPECT_EQ(confirmSheet(), nullptr);  // nothing selected, no destination
    view->state().setBatchSelectedVolumes({a.id});
    CommandBus::instance().post(AppNotification::startBatchCopy);
    EXPECT_EQ(confirmSheet(), nullptr);  // no destination
    view->state().setDestinationURL(dest.path());
    CommandBus::instance().post(AppNotification::startBatchCopy);
    ASSERT_NE(confirmSheet(), nullptr);
    EXPECT_TRUE(view->state().showPreCopyConfirm());
    QTest::mouseClick(confirmSheet()->findChild<QPushButton*>(QStringLiteral("confirmCancelButton")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return confirmSheet() == nullptr; }, 30000));
    EXPECT_FALSE(view->state().showPreCopyConfirm());
    EXPECT_TRUE(fake->requests.isEmpty());

    CommandBus::instance().post(AppNotification::cancelCopy);
    EXPECT_EQ(fake->cancelAllCalls, 1);  // even with nothing running
}

// The engine's place rules, held until the test lets them answer: what a
// share that has dropped does to the mount table and the folders' stats.
struct HeldPlaceRule {
    std::mutex mutex;
    std::condition_variable released;
    bool answer = false;
    std::optional<DestinationPlace::Refusal> refusal;
    std::atomic<int> asked{0};

    ContentView::PlaceRule rule() {
        return [this](const QList<CopyRequest>&) {
            ++asked;
            std::unique_lock<std::mutex> lock(mutex);
            // Bounded, so a window that waits on the rules ends the test
            // with a failure rather than hanging it.
            released.wait_for(lock, std::chrono::seconds(60), [this] { return answer; });
            return refusal;
        };
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            answer = true;
        }
        released.notify_all();
    }
};

// A start on a share that has dropped must not freeze the window: the place
// rules run on a worker, and the sheet opens (or the refusal shows) once they
// answer, for the batch still on screen only.
TEST_F(ContentViewTest, AStartWaitingOnThePlaceRulesLeavesTheWindowRunningAndActsOnTheirAnswer) {
    view->setPlaceCheckTimeLimit(10 * 60 * 1000);
    struct Case {
        const char* name;
        std::optional<DestinationPlace::Refusal> refusal;
        bool destinationChangedMeanwhile;
        bool sheetOpens;
    };
    const DestinationPlace::Refusal onCard{QStringLiteral("B001"), dest.path(), QStringLiteral("On the card")};
    const Case cases[] = {
        {"a free place opens the sheet", std::nullopt, false, true},
        {"a refused place shows the refusal", onCard, false, false},
        {"an answer for a batch the user left is dropped", onCard, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeldPlaceRule held;
        held.refusal = c.refusal;
        view->setPlaceRule(held.rule());
        readyToStart();
        view->requestStartCopy();
        ASSERT_TRUE(waitUntil([&] { return held.asked == 1; }));

        // The GUI thread runs its timers while the rules are held.
        bool timerRan = false;
        QTimer::singleShot(0, view.get(), [&] { timerRan = true; });
        EXPECT_TRUE(waitUntil([&] { return timerRan; }));
        EXPECT_TRUE(view->isCheckingPlace());
        EXPECT_EQ(view->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView")), nullptr);

        QTemporaryDir other;
        if (c.destinationChangedMeanwhile) view->state().setDestinationURL(other.path());
        held.release();
        EXPECT_EQ(confirmSheet() != nullptr, c.sheetOpens);
        EXPECT_FALSE(view->isCheckingPlace());
        if (c.refusal && !c.destinationChangedMeanwhile)
            EXPECT_EQ(view->state().copyErrorMessage(), QStringLiteral("B001: On the card"));
        else
            EXPECT_FALSE(view->state().copyErrorMessage().has_value());
        EXPECT_TRUE(fake->requests.isEmpty());

        if (PreCopyConfirmView* sheet = confirmSheet())
            QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmCancelButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return confirmSheet() == nullptr; }));
        if (auto* alert = view->errorAlert()) alert->buttons().first()->click();
        ASSERT_TRUE(waitUntil([&] { return !view->state().copyErrorMessage().has_value(); }));
    }
    view->setPlaceRule(nullptr);
}

TEST_F(ContentViewTest, ConfirmingSendsTheCardsAndSettingsToTheEngine) {
    // Every copy option the window hands on is stored with a value other than
    // both the pane's and the request's default, so each one is seen to travel.
    SettingsStore& settings = SettingsStore::standard();
    settings.setString(QStringLiteral("conflictResolution"), QStringLiteral("rename"));
    settings.setString(QStringLiteral("verificationMode"), QStringLiteral("quick"));
    settings.setString(QStringLiteral("folderStructureTemplate"), QStringLiteral("camera"));
    settings.setBool(QStringLiteral("mediaOnlyCopy"), true);
    settings.setBool(QStringLiteral("todayOnly"), true);
    settings.setBool(QStringLiteral("keepParentDir"), true);
    settings.setString(QStringLiteral("customFolderPattern"), QStringLiteral("{camera}/{date}"));
    settings.setString(QStringLiteral("folderPrefix"), QStringLiteral("PRE"));
    settings.setString(QStringLiteral("folderSuffix"), QStringLiteral("SUF"));
    settings.setBool(QStringLiteral("autoSplitMediaTypes"), false);
    readyToStart();
    view->state().setFolderNameOverride(QStringLiteral("  Shoot_01\t"));
    view->state().setBatchCardNames({{a.id, QStringLiteral("  Bcam ")}, {c.id, QStringLiteral("   ")}});
    view->state().setBatchCardDestinations({{c.id, QStringLiteral("/elsewhere")}});
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
    ASSERT_NE(confirmSheet(), nullptr);
    EXPECT_EQ(confirmSheet()->findChild<QPushButton*>(QStringLiteral("confirmStartButton"))->text(), "Start copying 2 cards");
    confirm();

    const BatchCopyRequest& r = fake->requests.first();
    ASSERT_EQ(r.sources.size(), 2);
    EXPECT_EQ(r.sources[0].name, "A001");  // the volume list's order, not the selection's
    EXPECT_EQ(r.sources[1].name, "C003");
    EXPECT_EQ(r.shared.destination, dest.path());
    EXPECT_EQ(r.cardDestinations.value(c.id), "/elsewhere");
    EXPECT_EQ(r.shared.verificationMode, VerificationMode::quick);
    EXPECT_EQ(r.shared.conflictResolution, ConflictResolution::rename);
    EXPECT_TRUE(r.shared.mediaOnlyCopy);
    EXPECT_TRUE(r.shared.todayOnly);
    EXPECT_TRUE(r.shared.keepParentDir);
    EXPECT_EQ(r.shared.customFolderPattern, "{camera}/{date}");
    EXPECT_EQ(r.shared.folderPrefix, "PRE");
    EXPECT_EQ(r.shared.folderSuffix, "SUF");
    EXPECT_FALSE(r.shared.folderNameOverride.has_value());
    EXPECT_EQ(r.cardNames.size(), 2);
    EXPECT_EQ(r.cardProjectNames.value(a.id), "Shoot_01");
    EXPECT_EQ(r.cardCameraRemarks.value(a.id), "Bcam");
    EXPECT_FALSE(r.cardCameraRemarks.contains(c.id));
    EXPECT_EQ(r.shared.folderTemplateKey, "camera");
    EXPECT_FALSE(r.shared.autoSplitMediaTypes);
    EXPECT_TRUE(view->state().isCopying());
}

TEST_F(ContentViewTest, NoPathStartsASecondBatchWhileOneRuns) {
    readyToStart();
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
    confirm();
    ASSERT_TRUE(view->state().isCopying());

    // Menu, start button (and its shortcut) and a direct start all refuse.
    CommandBus::instance().post(AppNotification::startCopy);
    CommandBus::instance().post(AppNotification::startBatchCopy);
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
    EXPECT_TRUE(waitUntil([&] { return confirmSheet() == nullptr; }, 30000));
    EXPECT_FALSE(view->startBatchCopy(dest.path()));
    QCoreApplication::processEvents();
    EXPECT_EQ(fake->requests.size(), 1);

    // A sheet that was already open when the copy started cannot start one either.
    fake->finish({CopyJobStatus::completed, CopyJobStatus::completed});
    view->dismissCelebration();
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
    ASSERT_NE(confirmSheet(), nullptr);
    PreCopyConfirmView* stale = confirmSheet();
    EXPECT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 2; }, 30000));
    stale->confirm();
    QCoreApplication::processEvents();
    EXPECT_EQ(fake->requests.size(), 2);
}

// The alert names each failed file with why it failed, not the bare list
// of names the job's message carries.
TEST_F(ContentViewTest, AFailedCardsAlertSaysWhyEachFileFailed) {
    L10n::setCurrent(AppLanguage::english);
    view->state().setDestinationURL(dest.path());
    view->state().setBatchSelectedVolumes({a.id});
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    const QStringList failed{"DCIM/IMG_0001.JPG", "DCIM/IMG_0002.JPG"};
    const JobPtr job = fake->jobs.first();
    job->setFailedFiles(failed);
    job->setFailureReasons({{failed[0], FileFailure::Reason::nameTooLong, {}},
                            {failed[1], FileFailure::Reason::otherCause, QStringLiteral("Not a directory")}});
    fake->finish({CopyJobStatus::failed}, {OutcomeTexts::partialCopy(2, 3, failed.join(", "), 0)});
    EXPECT_EQ(view->state().copyErrorMessage(),
              QStringLiteral("A001: Copy failed: 2 files could not be copied:\n"
                             "DCIM/IMG_0001.JPG — File name too long for the destination\n"
                             "DCIM/IMG_0002.JPG — Not a directory"));
    L10n::setCurrent(AppLanguage::system);
}

// An engine error naming a file on a file manager's share reads the share
// by its name and server in the alert, never the folder GVfs makes for it.
TEST_F(ContentViewTest, TheErrorAlertNamesAShareByItsShareAndServer) {
    L10n::setCurrent(AppLanguage::english);
    view->state().setDestinationURL(dest.path());
    view->state().setBatchSelectedVolumes({a.id});
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    const QString file =
        QStringLiteral("/run/user/0/gvfs/smb-share:port=4455,server=127.0.0.1,share=footage,user=root/s2a/A001/C1.MP4");
    fake->finish({CopyJobStatus::failed}, {QStringLiteral("Cannot create ") + file + QStringLiteral(": Permission denied")});
    ASSERT_NE(view->errorAlert(), nullptr);
    EXPECT_EQ(view->errorAlert()->text().remove(QChar(0x200B)),  // the places a long line may break
              QStringLiteral("A001: Cannot create footage/s2a/A001/C1.MP4 on 127.0.0.1: Permission denied"));
    L10n::setCurrent(AppLanguage::system);
}

TEST_F(ContentViewTest, FailedCardsGiveOneAlertAndKeepOnlyTheirDestinations) {
    view->state().setDestinationURL(dest.path());
    view->state().setBatchSelectedVolumes({a.id, b.id, c.id});
    view->state().setBatchCardDestinations({{a.id, "/x"}, {b.id, "/y"}, {c.id, "/z"}});
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    fake->finish({CopyJobStatus::completed, CopyJobStatus::failed, CopyJobStatus::completed}, {"", "<b>Disk full</b>", ""});
    EXPECT_FALSE(view->state().isCopying());
    EXPECT_EQ(view->state().copyErrorMessage(), QStringLiteral("B002: <b>Disk full</b>"));
    ASSERT_NE(view->errorAlert(), nullptr);
    EXPECT_EQ(view->errorAlert()->textFormat(), Qt::PlainText);
    // The cards that completed keep their completion card, under the alert.
    EXPECT_TRUE(view->state().showCompletionAlert());
    ASSERT_NE(view->state().completedJob(), nullptr);
    EXPECT_EQ(view->state().completedJob()->sourceVolume().id, a.id);
    EXPECT_EQ(view->state().batchCardDestinations(), (QHash<QUuid, QString>{{b.id, "/y"}}));
    EXPECT_EQ(view->state().batchSelectedVolumes().size(), 3);
    view->errorAlert()->button(QMessageBox::Ok) ? view->errorAlert()->button(QMessageBox::Ok)->click()
                                                : view->errorAlert()->buttons().first()->click();
    EXPECT_TRUE(waitUntil([&] { return !view->state().copyErrorMessage().has_value(); }, 30000));
    EXPECT_TRUE(view->state().showCompletionAlert());
    view->state().requestDismissCelebration();
    ASSERT_TRUE(waitUntil([&] { return !view->state().showCompletionAlert(); }, 30000));

    // Cancelled without failures: neither alert nor overlay.
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 2; }, 30000));
    fake->finish({CopyJobStatus::completed, CopyJobStatus::cancelled, CopyJobStatus::cancelled});
    EXPECT_FALSE(view->state().copyErrorMessage().has_value());
    EXPECT_FALSE(view->state().showCompletionAlert());
    EXPECT_TRUE(view->state().batchCardDestinations().isEmpty());
}

TEST_F(ContentViewTest, TooLittleRoomStopsBeforeTheEngine) {
    view->state().setDestinationURL(dest.path());
    VolumeInfo huge = card("HUGE", qint64(1) << 60);
    source->setVolumes({huge});
    view->state().setBatchSelectedVolumes({huge.id});
    EXPECT_TRUE(view->startBatchCopy(dest.path()));  // the check begins
    ASSERT_TRUE(waitUntil([&] { return view->state().copyErrorMessage().has_value(); }, 30000));
    EXPECT_TRUE(fake->requests.isEmpty());
    EXPECT_FALSE(view->state().isCopying());
    EXPECT_FALSE(view->state().isCheckingSpace());
    EXPECT_TRUE(view->state().copyErrorMessage()->startsWith(
        "HUGE: Destination disk space insufficient; nothing was written\n\nPath: " + dest.path() + "\nStill to write "));
}

// A backup folder on the destination's drive takes a second copy of the
// cards out of the same free space: 200 MB go onto 400 MB free once, not
// twice. A backup folder on another drive is checked for its own copy alone.
TEST_F(ContentViewTest, ABackupOnTheDestinationsDriveIsCheckedForBothCopies) {
    const VolumeInfo big(QStringLiteral("/media/u/BIG"), QStringLiteral("BIG"), 537'000'000, 337'000'000, true, true,
                         false, QStringLiteral("exfat"), std::nullopt);
    source->setVolumes({big});
    view->setCapacityProbe([](const QString&) { return std::optional<qint64>(400'000'000); });
    view->state().setDestinationURL(dest.path());
    view->state().setBatchSelectedVolumes({big.id});
    QDir(dest.path()).mkpath(QStringLiteral("backup"));
    view->state().setBackupURL(dest.filePath(QStringLiteral("backup")));
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return view->state().copyErrorMessage().has_value(); }, 30000));
    EXPECT_TRUE(fake->requests.isEmpty());
    EXPECT_EQ(*view->state().copyErrorMessage(),
              "BIG: " + OutcomeTexts::backupLacksRoom(dest.filePath(QStringLiteral("backup")),
                                                      ByteFormatter::format(500'000'000),
                                                      ByteFormatter::format(400'000'000),
                                                      ByteFormatter::format(200'000'000)));
    view->errorAlert()->buttons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->state().copyErrorMessage().has_value(); }, 30000));

    // /dev/shm is a file system of its own.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir()) GTEST_SKIP() << "no /dev/shm to stand for another drive";
    view->state().setBackupURL(QStringLiteral("/dev/shm"));
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    EXPECT_FALSE(view->state().copyErrorMessage().has_value());
    fake->finish({CopyJobStatus::completed});
}

// A card's own folder is weighed for that card's copy on its own drive: a
// short one is refused by its card and its folder, though the batch's
// destination has room for every card.
TEST_F(ContentViewTest, ACardsOwnFolderIsWeighedForThatCardAndNamedWithIt) {
    // A file system of its own, apart from the destination's.
    if (!QFileInfo(QStringLiteral("/dev/shm")).isDir()) GTEST_SKIP() << "no /dev/shm to stand for another drive";
    QTemporaryDir own(QStringLiteral("/dev/shm/own-folder-XXXXXX"));
    ASSERT_TRUE(own.isValid());
    const VolumeInfo big(QStringLiteral("/media/u/BIG"), QStringLiteral("BIG"), 537'000'000, 337'000'000, true, true,
                         false, QStringLiteral("exfat"), std::nullopt);
    source->setVolumes({a, big});
    const QString ownFolder = own.path();
    view->setCapacityProbe([ownFolder](const QString& path) {
        return std::optional<qint64>(path == ownFolder ? 250'000'000 : 10'000'000'000);
    });
    view->state().setDestinationURL(dest.path());
    view->state().setBatchSelectedVolumes({a.id, big.id});
    view->state().setBatchCardDestinations({{big.id, ownFolder}});
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return view->state().copyErrorMessage().has_value(); }, 30000));
    EXPECT_TRUE(fake->requests.isEmpty());
    EXPECT_EQ(view->state().copyErrorMessage()->toStdString(),
              ("BIG: " + OutcomeTexts::destinationLacksRoom(ownFolder, ByteFormatter::format(300'000'000),
                                                            ByteFormatter::format(250'000'000),
                                                            ByteFormatter::format(200'000'000)))
                  .toStdString());
    view->errorAlert()->buttons().first()->click();
    ASSERT_TRUE(waitUntil([&] { return !view->state().copyErrorMessage().has_value(); }, 30000));

    // With room there, the batch starts.
    view->setCapacityProbe([](const QString&) { return std::optional<qint64>(10'000'000'000); });
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    fake->finish({CopyJobStatus::completed, CopyJobStatus::completed});
}

// The check asks room for what the copies write, not for the cards'
// capacity: a 537 MB card holding 111.7 MB goes onto a drive with 400 MB
// free; one holding 350 MB does not, and the refusal names both figures. A
// card the sheet has listed counts at what its listing found, whatever its
// file system says is in use. The sheet says what each card writes.
TEST_F(ContentViewTest, TheSpaceCheckAsksRoomForWhatTheCardsWriteNotForTheirCapacity) {
    QTemporaryDir listedCard;
    {
        QFile clip(listedCard.filePath(QStringLiteral("C0001.MP4")));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        ASSERT_EQ(clip.write(QByteArray(5000, 'x')), 5000);
    }
    const VolumeInfo holding(QStringLiteral("/media/u/HOLDING"), QStringLiteral("HOLDING"), 537'000'000,
                             537'000'000 - 111'700'000, true, true, false, QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo full(QStringLiteral("/media/u/FULL"), QStringLiteral("FULL"), 537'000'000,
                          537'000'000 - 350'000'000, true, true, false, QStringLiteral("exfat"), std::nullopt);
    // A terabyte in use, as its file system reports it, and 5 KB of files.
    const VolumeInfo listed(listedCard.path(), QStringLiteral("LISTED"), 1'000'000'000'000, 0, true, true, false,
                            QStringLiteral("ext4"), std::nullopt);
    // Listed, with one of its two clips at the destination already: it
    // writes the other.
    QTemporaryDir partlyCard;
    for (const auto& [name, size] : {std::pair{"C0001.MP4", 5000}, std::pair{"C0002.MP4", 3000}}) {
        QFile clip(partlyCard.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(clip.open(QIODevice::WriteOnly));
        ASSERT_EQ(clip.write(QByteArray(size, 'y')), size);
    }
    const VolumeInfo partly(partlyCard.path(), QStringLiteral("PARTLY"), 1'000'000'000, 0, true, true, false,
                            QStringLiteral("ext4"), std::nullopt);
    {
        const PlacementPlan plan = PlacementPlan::forCard({.source = partly, .destination = dest.path()}, 100);
        ASSERT_FALSE(plan.cardFolder.isEmpty());
        QDir(dest.path()).mkpath(plan.cardFolder);
        // As a copy leaves it: the card file's bytes and time.
        QFile copied(dest.filePath(plan.cardFolder + QStringLiteral("/C0001.MP4")));
        ASSERT_TRUE(copied.open(QIODevice::WriteOnly));
        ASSERT_EQ(copied.write(QByteArray(5000, 'y')), 5000);
        ASSERT_TRUE(copied.setFileTime(QFileInfo(partlyCard.filePath(QStringLiteral("C0001.MP4"))).lastModified(),
                                       QFileDevice::FileModificationTime));
    }
    source->setVolumes({holding, full, listed, partly});
    view->setCapacityProbe([](const QString&) { return std::optional<qint64>(400'000'000); });
    view->state().setDestinationURL(dest.path());

    struct Case {
        VolumeInfo card;
        qint64 writes;  // what the sheet says the card writes
        bool accepted;
    };
    // A listed card's figure is the room its files take on the destination's
    // drive: each file in whole blocks, a block for the card folder it makes.
    struct statvfs drive {};
    ASSERT_EQ(::statvfs(QFile::encodeName(dest.path()).constData(), &drive), 0);
    const qint64 block = qint64(drive.f_frsize);
    const auto blocks = [block](qint64 bytes) { return (bytes + block - 1) / block * block; };
    const Case cases[] = {{holding, 111'700'000, true},
                          {full, 350'000'000, false},
                          {listed, blocks(5000) + block, true},
                          {partly, blocks(3000), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card.name.toStdString());
        // The byte words are the language's own: each is formatted in it.
        L10n::setCurrent(AppLanguage::chinese);
        const QString writesChinese = "将写入 " + ByteFormatter::format(c.writes);
        L10n::setCurrent(AppLanguage::english);
        const QString writes = "Writes " + ByteFormatter::format(c.writes);
        const qsizetype started = fake->requests.size();
        view->state().setBatchSelectedVolumes({c.card.id});
        L10n::setCurrent(AppLanguage::chinese);
        ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
        ASSERT_NE(confirmSheet(), nullptr);
        auto* line = confirmSheet()->findChild<QLabel*>(QStringLiteral("cardBytesToWrite"));
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(waitUntil([&] { return line->text() == writesChinese; }, 30000)) << line->text().toStdString();
        QTest::mouseClick(confirmSheet()->findChild<QPushButton*>(QStringLiteral("confirmCancelButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return confirmSheet() == nullptr; }, 30000));
        L10n::setCurrent(AppLanguage::english);
        ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
        ASSERT_NE(confirmSheet(), nullptr);
        line = confirmSheet()->findChild<QLabel*>(QStringLiteral("cardBytesToWrite"));
        EXPECT_TRUE(waitUntil([&] { return line->text() == writes; }, 30000)) << line->text().toStdString();
        QTest::mouseClick(confirmSheet()->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return fake->requests.size() > started || view->state().copyErrorMessage(); }, 30000));
        if (c.accepted) {
            EXPECT_EQ(fake->requests.size(), started + 1);
            EXPECT_FALSE(view->state().copyErrorMessage().has_value());
            fake->finish({CopyJobStatus::completed});
            ASSERT_TRUE(waitUntil([&] { return !view->state().isCopying(); }, 30000));
            view->dismissCelebration();
        } else {
            EXPECT_EQ(fake->requests.size(), started);
            EXPECT_EQ(*view->state().copyErrorMessage(),
                      c.card.name + ": " +
                          OutcomeTexts::destinationLacksRoom(dest.path(), ByteFormatter::format(450'000'000),
                                                             ByteFormatter::format(400'000'000),
                                                             ByteFormatter::format(c.writes)));
            view->errorAlert()->buttons().first()->click();
            ASSERT_TRUE(waitUntil([&] { return !view->state().copyErrorMessage().has_value(); }, 30000));
        }
    }

    // A batch: each card's line, and what all of them write together.
    view->state().setBatchSelectedVolumes({holding.id, full.id});
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
    ASSERT_NE(confirmSheet(), nullptr);
    auto* all = confirmSheet()->findChild<QLabel*>(QStringLiteral("batchBytesToWrite"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->text(), "All cards write " + ByteFormatter::format(461'700'000));
    EXPECT_EQ(confirmSheet()->findChildren<QLabel*>(QStringLiteral("cardBytesToWrite")).size(), 2);
}

// The window keeps turning its event loop while a check waits, says that it
// is checking and refuses a second start; choosing another destination ends
// the waiting check at once, so the start for the new one need not wait.
TEST_F(ContentViewTest, AChangeOfDestinationEndsAWaitingSpaceCheckSoANewStartRunsAtOnce) {
    ReleaseAtEnd guard;
    auto folders = guard.make({dest.path()});
    view->setCapacityProbe(HungFolders::probe(folders));
    view->show();
    readyToStart();
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return folders->waiting == 1; }, 30000));
    // The GUI thread still runs timers and paints while the call hangs.
    bool timerRan = false;
    QTimer::singleShot(10, view.get(), [&] { timerRan = true; });
    ASSERT_TRUE(waitUntil([&] { return timerRan; }, 30000));
    auto* hint = view->findChild<QLabel*>(QStringLiteral("missingRequirementHint"));
    EXPECT_TRUE(view->state().isCheckingSpace());
    EXPECT_FALSE(view->state().isCopying());
    EXPECT_EQ(hint->text(), "Checking destination space…");
    EXPECT_FALSE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(startAndWaitForPlaceAnswer(*view));
    EXPECT_EQ(confirmSheet(), nullptr);

    // The user picks another destination: the check for the silent one ends.
    QTemporaryDir other;
    view->state().setDestinationURL(other.path());
    EXPECT_FALSE(view->state().isCheckingSpace());
    EXPECT_FALSE(hint->isVisibleTo(view.get()) && hint->text() == "Checking destination space…");
    ASSERT_TRUE(view->startBatchCopy(other.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    EXPECT_EQ(fake->requests[0].shared.destination, other.path());

    // The first folder's late answer starts nothing more.
    folders->release();
    fake->finish({CopyJobStatus::cancelled, CopyJobStatus::cancelled});
    QTest::qWait(50);
    EXPECT_EQ(fake->requests.size(), 1);

    // A change of the cards or of the backup ends a waiting check as well.
    view->setCapacityProbe(HungFolders::probe(guard.make({other.path()})));
    ASSERT_FALSE(view->state().isCopying());
    ASSERT_TRUE(view->startBatchCopy(other.path()));
    view->state().setBatchSelectedVolumes({a.id});
    EXPECT_FALSE(view->state().isCheckingSpace());
    ASSERT_TRUE(view->startBatchCopy(other.path()));
    view->state().setBackupURL(dest.path());
    EXPECT_FALSE(view->state().isCheckingSpace());
    EXPECT_EQ(fake->requests.size(), 1);
}

// A check that never answers ends after its time limit and says so; the user
// then chooses another folder or starts anyway after the warning. The folder
// that did not answer is the one named and offered for replacement.
TEST_F(ContentViewTest, ASpaceCheckThatNeverAnswersEndsAtItsTimeLimitAndLetsTheUserChoose) {
    ScriptedFolderChooser chooser;
    QTemporaryDir backup;
    ReleaseAtEnd guard;
    auto folders = guard.make({});
    view->setCapacityProbe(HungFolders::probe(folders));
    view->show();
    // The alert asked about, in its language: never an earlier one.
    const auto timedOut = [&](const QString& title) {
        return waitUntil([&] {
            QMessageBox* alert = view->spaceCheckTimeoutAlert();
            return alert && alert->isVisible() && alert->windowTitle() == title;
        }, 60000);
    };
    const auto button = [&](const char* name) {
        return view->spaceCheckTimeoutAlert()->findChild<QPushButton*>(QLatin1String(name));
    };

    // The destination answers, the backup never does: start anyway. The
    // limit leaves the destination's answer time to arrive on a busy machine.
    view->setSpaceCheckTimeLimit(5000);
    folders->hung = {backup.path()};
    readyToStart();
    view->state().setBackupURL(backup.path());
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(timedOut("Free Space Unknown"));
    EXPECT_FALSE(view->state().isCheckingSpace());
    QMessageBox* alert = view->spaceCheckTimeoutAlert();
    EXPECT_EQ(alert->text(), "The backup destination did not report its free space within 5 seconds. It may be a "
                             "network share that stopped answering.");
    EXPECT_TRUE(alert->informativeText().startsWith("Starting anyway copies without knowing whether the footage fits"));
    EXPECT_EQ(button("chooseAnotherFolderButton")->text(), "Choose Another Backup Destination…");
    EXPECT_EQ(button("startAnywayButton")->text(), "Start Anyway");
    EXPECT_TRUE(fake->requests.isEmpty());
    button("startAnywayButton")->click();
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    EXPECT_EQ(fake->requests[0].shared.destination, dest.path());
    EXPECT_EQ(fake->requests[0].shared.backupURL, backup.path());
    fake->finish({CopyJobStatus::cancelled, CopyJobStatus::cancelled});
    ASSERT_FALSE(view->state().isCopying());

    // In Chinese, the destination never answers: choose another one, whose
    // panel does not open on the silent folder; then the start goes there.
    // Nothing here answers, so a short limit times out the same way however
    // busy the machine is.
    L10n::setCurrent(AppLanguage::chinese);
    view->setSpaceCheckTimeLimit(300);
    view->state().setBackupURL(std::nullopt);
    folders->hung = {dest.path()};
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(timedOut("无法确认可用空间"));
    alert = view->spaceCheckTimeoutAlert();
    EXPECT_EQ(alert->text(), "目标文件夹没有在 1 秒内报告可用空间，可能是已断开的网络共享。");
    EXPECT_EQ(button("startAnywayButton")->text(), "仍然开始");
    button("chooseAnotherFolderButton")->click();
    ASSERT_EQ(chooser.openCount(), 1);
    EXPECT_NE(chooser.requests.last().startFolder, dest.path());
    QTemporaryDir other;
    ASSERT_TRUE(chooser.answer(other.path()));
    ASSERT_TRUE(waitUntil([&] { return view->state().destinationURL() == other.path(); }, 30000));
    ASSERT_TRUE(view->startBatchCopy(other.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 2; }, 30000));
    EXPECT_EQ(fake->requests[1].shared.destination, other.path());
}

// Both folders tell their free space, and the look at what stands there
// goes on: while it reads, the check waits for it, however long; once it
// stops answering, the alert names the destination and offers another
// destination, never another backup.
TEST_F(ContentViewTest, ALookAtWhatStandsIsWaitedForWhileItReadsAndItsSilenceOffersAnotherDestination) {
    QTemporaryDir backup;
    view->setCapacityProbe([](const QString&) { return std::optional<qint64>(10'000'000'000); });
    view->show();
    view->setSpaceCheckTimeLimit(2000);
    readyToStart();
    view->state().setBackupURL(backup.path());

    // Reading for 3 s a card, past the time limit, with each piece told.
    fake->roomLook = [](const std::atomic<bool>& cancel, std::atomic<qint64>* progress) {
        for (int i = 0; i < 30 && !cancel; ++i) {
            QThread::msleep(100);
            if (progress) progress->fetch_add(4 * 1024 * 1024);
        }
        return std::optional<CopyEngineBridge::CardRoom>(CopyEngineBridge::CardRoom{1'000, 1'000});
    };
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1 || view->spaceCheckTimeoutAlert(); }, 60000));
    EXPECT_EQ(view->spaceCheckTimeoutAlert(), nullptr) << "a look still reading was taken for a silent folder";
    ASSERT_EQ(fake->requests.size(), 1);
    fake->finish({CopyJobStatus::cancelled});
    ASSERT_FALSE(view->state().isCopying());

    // A look that stops answering.
    fake->roomLook = [](const std::atomic<bool>& cancel, std::atomic<qint64>*) {
        for (int i = 0; i < 600 && !cancel; ++i) QThread::msleep(100);
        return std::optional<CopyEngineBridge::CardRoom>();
    };
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] {
        QMessageBox* alert = view->spaceCheckTimeoutAlert();
        return alert && alert->isVisible();
    }, 60000));
    QMessageBox* alert = view->spaceCheckTimeoutAlert();
    EXPECT_EQ(alert->text(), "The destination did not report its free space within 2 seconds. It may be a "
                             "network share that stopped answering.");
    EXPECT_EQ(alert->findChild<QPushButton*>(QStringLiteral("chooseAnotherFolderButton"))->text(),
              "Choose Another Destination…");
    EXPECT_EQ(fake->requests.size(), 1);
}

// What a pane says about an outcome shows as the window's toast; a long text
// (a path) is shortened in its middle to fit the window, whole in the tooltip,
// and stays long enough to be read.
TEST_F(ContentViewTest, AnOutcomeAPaneSaysShowsAsTheToastFittedToTheWindow) {
    view->show();
    auto* toast = view->findChild<QLabel*>(QStringLiteral("toast"));
    const QString path = "Saved to /home/user/" + QString("Projects/Shoot_2026/").repeated(12) + "VoviReport_A001.csv";
    OutcomeNotice::say(path);
    EXPECT_EQ(view->state().toastMessage(), path);
    ASSERT_TRUE(waitUntil([&] { return toast->isVisible(); }, 30000));
    EXPECT_LE(toast->width(), view->width());
    EXPECT_TRUE(toast->text().startsWith("Saved to /home/user/"));
    EXPECT_TRUE(toast->text().endsWith("VoviReport_A001.csv"));
    EXPECT_TRUE(toast->text().contains(QChar(0x2026)));
    EXPECT_EQ(toast->toolTip(), path);
    ASSERT_TRUE(waitUntil([&] { return !view->state().toastMessage().has_value(); }, 15000));
    // A short text stays 1.5 s, a long one long enough to be read.
    EXPECT_EQ(WindowLogic::toastDurationMs("Ejected A001"), 1500);
    EXPECT_EQ(WindowLogic::toastDurationMs(QString(60, 'x')), 3600);
    EXPECT_EQ(WindowLogic::toastDurationMs(path), 6000);

    OutcomeNotice::say("Ejected A001");
    EXPECT_EQ(toast->text(), "Ejected A001");
}

TEST_F(ContentViewTest, OverlayKeepsItsJobWhenANewBatchReplacesTheList) {
    readyToStart();
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    fake->jobs[0]->setCopiedFileCount(10);
    fake->jobs[0]->setTotalFileCount(12);
    fake->finish({CopyJobStatus::completed, CopyJobStatus::completed});
    ASSERT_TRUE(view->state().showCompletionAlert());
    std::weak_ptr<CopyJob> shown = view->state().completedJob();
    EXPECT_EQ(view->state().completedJob()->sourceVolume().name, "A001");  // the first job of the batch
    EXPECT_EQ(view->state().completedVolumeURL(), a.url);
    auto* overlay = view->findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisibleTo(view.get()));

    // A batch started while the overlay shows replaces the engine's list.
    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 2; }, 30000));
    ASSERT_FALSE(shown.expired());
    overlay->refresh();
    QStringList values;
    for (QLabel* value : overlay->findChildren<QLabel*>(QStringLiteral("statValue"))) values.append(value->text());
    EXPECT_TRUE(values.contains("2 cards: A001, C003")) << values.join(" | ").toStdString();
    EXPECT_TRUE(values.contains("10/12 files"));

    view->dismissCelebration();
    EXPECT_TRUE(waitUntil([&] { return !view->state().showCompletionAlert(); }, 30000));
    EXPECT_EQ(view->state().completedJob(), nullptr);
    EXPECT_TRUE(shown.expired());  // the engine's new list no longer holds it
}

TEST_F(ContentViewTest, ChoosingCleanupEmptiesTheSelection) {
    view->state().setBatchSelectedVolumes({a.id, b.id, c.id});
    view->show();
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("cleanupModeButton")), Qt::LeftButton);
    EXPECT_EQ(view->state().leftPanelMode(), LeftPanelMode::cleanup);
    EXPECT_TRUE(view->state().batchSelectedVolumes().isEmpty());
    EXPECT_FALSE(view->findChild<QWidget*>(QStringLiteral("cardPickerView"))->isEnabled());
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("copyModeButton")), Qt::LeftButton);
    EXPECT_EQ(view->state().leftPanelMode(), LeftPanelMode::copy);
    EXPECT_TRUE(view->state().batchSelectedVolumes().isEmpty());
}

// The verification card at the window's default size: every scheme's note
// stands whole on one line in either language, and MD5 draws a symbol of its
// own beside the two SHA-256 schemes.
TEST_F(ContentViewTest, TheVerificationNoteStandsOnOneLineAndMD5HasItsOwnSymbol) {
    SettingsStore& settings = SettingsStore::standard();
    view->show();
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        QMap<QString, QString> icons;
        for (const VerifyScheme scheme : VerifySchemes::all()) {
            SCOPED_TRACE(VerifySchemes::rawValue(scheme).toStdString() + (language == AppLanguage::chinese ? " zh" : " en"));
            QString mode;
            QString algorithm = QStringLiteral("SHA-256+MD5");
            VerifySchemes::save(scheme, mode, algorithm);
            settings.setString(EngineSettings::Keys::checksumAlgorithm, algorithm);
            settings.setString(EngineSettings::Keys::verificationMode, mode);
            QCoreApplication::processEvents();
            auto* note = view->findChild<FittedLabel*>(QStringLiteral("schemeFootnote"));
            ASSERT_NE(note, nullptr);
            ASSERT_TRUE(note->isVisible());
            EXPECT_FALSE(note->text().isEmpty());
            // Not cut: a cut note would carry its whole text as its tooltip.
            EXPECT_TRUE(note->toolTip().isEmpty()) << note->toolTip().toStdString();
            EXPECT_LE(note->height(), 2 * note->fontMetrics().height());
            icons.insert(VerifySchemes::rawValue(scheme),
                         view->findChild<QLabel*>(QStringLiteral("verifySchemeIcon"))->text());
        }
        EXPECT_NE(icons.value("full-md5"), icons.value("full-sha256"));
        EXPECT_EQ(icons.value("full-sha256"), icons.value("full-dual"));
    }
}

TEST_F(ContentViewTest, DividersStartAtTheKeptWidthsAndStayWithinLimits) {
    view->show();
    auto* split = view->findChild<SplitPanelsView*>(QStringLiteral("splitPanels"));
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(waitUntil([&] { return split->didSetInitialPositions(); }, 30000));
    // The kept widths, unless a column's content needs more in this desktop's fonts.
    const int leftNeeds = std::max(200, split->widget(0)->minimumSizeHint().width());
    const int rightNeeds = split->widget(2)->minimumSizeHint().width();
    EXPECT_EQ(split->sizes().at(0), std::max(300, leftNeeds));
    EXPECT_EQ(split->sizes().at(2), std::max(260, rightNeeds));
    split->dragDivider(0, 5);
    EXPECT_EQ(split->sizes().at(0), leftNeeds);
    split->dragDivider(0, 5000);
    EXPECT_EQ(split->sizes().at(0), std::min(500, int(0.45 * split->width())));
    ASSERT_TRUE(waitUntil([&] { return view->state().leftPanelWidth() == split->sizes().at(0); }, 30000));
}

TEST_F(ContentViewTest, BottomBarFollowsTheSelectionAndTheJobs) {
    view->show();
    auto* source = view->findChild<QLabel*>(QStringLiteral("pathSource"));
    auto* hint = view->findChild<QLabel*>(QStringLiteral("missingRequirementHint"));
    ASSERT_NE(source, nullptr);
    ASSERT_NE(hint, nullptr);
    EXPECT_FALSE(source->isVisible());
    // The destination is asked for first, then the card.
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), "Please select destination folder");
    view->state().setBatchSelectedVolumes({a.id});
    EXPECT_EQ(hint->text(), "Please select destination folder");
    view->state().setBatchSelectedVolumes({});
    view->state().setDestinationURL(dest.path() + "/Shoot_01");
    EXPECT_EQ(hint->text(), "Please select a card");
    view->state().setBatchSelectedVolumes({a.id});
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(source->isVisible());
    EXPECT_EQ(source->text(), "A001");
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("pathDestination"))->text(), "Shoot_01");
    view->state().setBatchSelectedVolumes({a.id, b.id, c.id});
    EXPECT_EQ(source->text(), "3 cards");

    ASSERT_TRUE(view->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    auto* batch = view->findChild<QWidget*>(QStringLiteral("batchCopyingView"));
    EXPECT_FALSE(batch->isVisible());  // all pending: still idle
    fake->jobs[0]->setStatus(CopyJobStatus::copying);
    fake->jobs[1]->setStatus(CopyJobStatus::completed);
    emit fake->jobsChanged();
    // Progress reaches the bar on the next frame, not within the signal.
    EXPECT_FALSE(batch->isVisible());
    ASSERT_TRUE(waitUntil([&] { return batch->isVisible(); }, 30000));
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("batchDoneCount"))->text(), "1/3 done");
    QTest::mouseClick(view->findChild<QPushButton*>(QStringLiteral("cancelAllButton")), Qt::LeftButton);
    EXPECT_EQ(fake->cancelAllCalls, 1);
}

TEST_F(ContentViewTest, BackupFolderComesFromTheSharedFolderPanelOnALaterTurn) {
    ScriptedFolderChooser chooser;
    view->show();
    auto* add = view->findChild<QPushButton*>(QStringLiteral("addBackupFolderButton"));
    ASSERT_NE(add, nullptr);
    add->click();
    ASSERT_EQ(chooser.openCount(), 1);
    const FolderRequest& request = chooser.requests.at(0);
    EXPECT_EQ(request.prompt, "Select Backup Destination");
    EXPECT_EQ(request.message, "Select backup destination folder");
    EXPECT_FALSE(request.startFolder.has_value());
    ASSERT_TRUE(chooser.cancel());
    QApplication::processEvents();
    EXPECT_FALSE(view->state().backupURL().has_value());

    add->click();
    ASSERT_TRUE(chooser.answer(dest.path()));
    EXPECT_FALSE(view->state().backupURL().has_value());  // not while the panel is closing
    ASSERT_TRUE(waitUntil([&] { return view->state().backupURL().has_value(); }, 30000));
    EXPECT_EQ(*view->state().backupURL(), dest.path());
}

TEST(WindowLogic, BatchTotalsAndHints) {
    VolumeInfo v = card("X", 1);
    auto job = [&](CopyJobStatus status, qint64 copied, qint64 total) {
        auto j = std::make_shared<CopyJob>(CopyRequest{.source = v, .destination = QStringLiteral("/d")});
        j->setStatus(status);
        j->setTotalBytes(total);
        j->setCopiedBytes(copied);
        return j;
    };
    const QList<JobPtr> jobs = {job(CopyJobStatus::completed, 100, 100), job(CopyJobStatus::completed, 50, 50),
                                job(CopyJobStatus::failed, 0, 200), job(CopyJobStatus::cancelled, 10, 50),
                                job(CopyJobStatus::verifying, 100, 100)};
    const WindowLogic::BatchTotals t = WindowLogic::batchTotals(jobs);
    EXPECT_EQ(t.completed + t.failed, 3);
    EXPECT_DOUBLE_EQ(t.progress, 260.0 / 500.0);
    EXPECT_TRUE(t.anyActive);
    EXPECT_FALSE(WindowLogic::hasActiveJob({job(CopyJobStatus::pending, 0, 0)}));

    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(WindowLogic::missingRequirementHint(false, 0, false, {}), "Please select destination folder");
    EXPECT_EQ(WindowLogic::missingRequirementHint(true, 0, false, {}), "Please select a card");
    EXPECT_EQ(WindowLogic::missingRequirementHint(false, 2, true, {}), "Please select destination folder");
    EXPECT_EQ(WindowLogic::missingRequirementHint(true, 1, true, " \t"), "Please enter project/folder name");
    // Only spaces and tabs count as blank: a line break is a name the rule then rejects elsewhere.
    EXPECT_EQ(WindowLogic::missingRequirementHint(true, 1, true, "\n"), "Please complete all options");
    EXPECT_EQ(WindowLogic::missingRequirementHint(true, 1, false, {}), "Please complete all options");
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(WindowLogic::missingRequirementHint(true, 0, false, {}), QString::fromUtf8("请勾选存储卡"));
    L10n::setCurrent(AppLanguage::english);
    EXPECT_EQ(WindowLogic::templateLabel("project-date", {}), "Project/Date");
    EXPECT_EQ(WindowLogic::templateLabel("my-own", {}), "my-own");
    EXPECT_EQ(WindowLogic::templateLabel("custom", {}), "Custom: ");
    EXPECT_EQ(WindowLogic::templateLabel("flat", {}), "Flat (no subfolders)");
    EXPECT_EQ(WindowLogic::prefixSuffixLine("A", {}), QStringLiteral("Prefix: A  ·  Suffix: -"));
    EXPECT_FALSE(WindowLogic::prefixSuffixLine({}, {}).has_value());
    EXPECT_EQ(WindowLogic::confirmButtonTitle({}), "Start copying \"\"");
    EXPECT_EQ(WindowLogic::confirmButtonTitle({"A001"}), "Start copying \"A001\"");
    L10n::setCurrent(AppLanguage::system);
}

// The bar's stage symbols are the window's symbols, drawn from the one table,
// so a finished card reads the same in the bar as in the panes; the tick only
// for a clean content check.
TEST(WindowLogic, StageSymbolsAreTheWindowsSymbols) {
    using S = CopyJobStatus;
    using V = CopyVerdict;
    const struct { S status; V verdict; const char* symbol; } cases[] = {
        {S::completed, V::verified, "checkmark.circle.fill"},
        {S::completed, V::checksumErrors, "exclamationmark.triangle.fill"},
        {S::completed, V::sizesChecked, "checkmark.circle"},
        {S::completed, V::notVerified, "checkmark.circle"},
        {S::failed, V::failed, "xmark.circle.fill"},
        {S::cancelled, V::cancelled, "stop.circle.fill"},
        {S::pending, V::unfinished, "clock"},
        {S::copying, V::unfinished, "arrow.right.circle.fill"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WindowLogic::stageSymbol(c.status, c.verdict), QString::fromLatin1(c.symbol)) << c.symbol;
        EXPECT_EQ(WindowLogic::stageGlyph(c.status, c.verdict), SymbolGlyphs::glyph(QString::fromLatin1(c.symbol)))
            << c.symbol;
    }
    EXPECT_NE(WindowLogic::stageGlyph(S::completed, V::verified), WindowLogic::stageGlyph(S::completed, V::sizesChecked));
}

// The Copy menu's keys are the items' own shortcuts, shown by the menu and
// not pasted into the labels (which mark only their Alt letter), and each item posts its notification. A start
// is offered only with a card and a destination chosen, Cancel only while a
// copy runs: an item that could do nothing is never offered.
TEST(MainWindow, CopyMenuItemsCarryTheirKeysAndPostWhenOffered) {
    TempHome home;
    QTemporaryDir dest;
    L10n::setCurrent(AppLanguage::english);
    auto engine = std::make_unique<FakeEngine>();
    FakeEngine* fake = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    const VolumeInfo a = card("A001", 1'000);
    volumes->setVolumes({a});
    auto* content = new ContentView(std::move(engine), std::move(volumes), nullptr);
    ImageVoviCopierApp window(content);
    EXPECT_EQ(window.size(), QSize(1200, 640));
    const struct {
        const char* name;
        const char* text;
        QKeySequence keys;
        QString notification;
    } items[] = {
        {"startCopyAction", "&Start Copy", QKeySequence(Qt::CTRL | Qt::Key_K), AppNotification::startCopy},
        {"batchCopyAction", "&Batch Copy", QKeySequence(Qt::CTRL | Qt::Key_B), AppNotification::startBatchCopy},
        {"cancelCopyAction", "&Cancel Copy", QKeySequence(Qt::CTRL | Qt::Key_Period), AppNotification::cancelCopy},
    };
    const auto offered = [&] {
        QStringList names;
        for (const auto& item : items)
            if (window.findChild<QAction*>(QLatin1String(item.name))->isEnabled()) names << QLatin1String(item.name);
        return names;
    };
    EXPECT_EQ(offered(), QStringList{});  // no card, no destination
    content->state().setBatchSelectedVolumes({a.id});
    EXPECT_EQ(offered(), QStringList{});  // no destination yet
    content->state().setDestinationURL(dest.path());
    EXPECT_EQ(offered(), (QStringList{"startCopyAction", "batchCopyAction"}));
    ASSERT_TRUE(content->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    EXPECT_EQ(offered(), QStringList{"cancelCopyAction"});
    fake->finish({CopyJobStatus::completed});
    EXPECT_EQ(offered(), (QStringList{"startCopyAction", "batchCopyAction"}));

    for (const auto& item : items) {
        SCOPED_TRACE(item.name);
        auto* action = window.findChild<QAction*>(QLatin1String(item.name));
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text(), QLatin1String(item.text));
        EXPECT_EQ(action->shortcut(), item.keys);
        action->setEnabled(true);  // each item's own wiring, whatever the state
        QStringList posted;
        auto connection =
            QObject::connect(&CommandBus::instance(), &CommandBus::posted, [&](const QString& n) { posted.append(n); });
        action->trigger();
        QObject::disconnect(connection);
        EXPECT_EQ(posted, QStringList{item.notification});
    }
    auto* quit = window.findChild<QAction*>(QStringLiteral("quitAction"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), "&Quit");
    EXPECT_EQ(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("copyMenu"))->title(), "&Copy");
    EXPECT_EQ(window.findChild<QMenu*>(QStringLiteral("helpMenu"))->title(), "&Help");
    L10n::setCurrent(AppLanguage::system);
}

// The application's window (menus included) over a fake engine and one card,
// A001, shown. Make a temporary home before it.
struct OneCardAppWindow {
    OneCardAppWindow() {
        auto engine = std::make_unique<FakeEngine>();
        fake = engine.get();
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({a});
        content = new ContentView(std::move(engine), std::move(volumes), nullptr);
        window = std::make_unique<ImageVoviCopierApp>(content);
        window->show();
    }
    // Makes it the active window, so keys reach it as a user's do.
    bool activate() {
        window->activateWindow();
        QApplication::setActiveWindow(window.get());
        return QTest::qWaitForWindowActive(window.get());
    }

    const VolumeInfo a = card("A001", 1'000);
    FakeEngine* fake = nullptr;
    ContentView* content = nullptr;  // owned by the window
    std::unique_ptr<ImageVoviCopierApp> window;
};

// Typed, not chosen from the menu: Ctrl+K and Ctrl+B open the pre-copy
// confirmation only when a copy could start, Ctrl+. cancels, and Ctrl+Q
// closes an idle window.
TEST(MainWindow, MenuKeysDoWhatTheirItemsName) {
    TempHome home;
    QTemporaryDir dest;
    L10n::setCurrent(AppLanguage::english);
    OneCardAppWindow app;
    FakeEngine* fake = app.fake;
    const VolumeInfo& a = app.a;
    ContentView* content = app.content;
    ImageVoviCopierApp& window = *app.window;
    auto activate = [&] { return app.activate(); };
    ASSERT_TRUE(activate());
    auto sheet = [&] {
        // A start opens the sheet once the place rules answered.
        waitUntil([&] { return !content->isCheckingPlace(); });
        return content->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    };

    for (Qt::Key key : {Qt::Key_K, Qt::Key_B}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        content->state().setBatchSelectedVolumes({});
        content->state().setDestinationURL(dest.path());
        QTest::keyClick(&window, key, Qt::ControlModifier);
        EXPECT_EQ(sheet(), nullptr);  // no card selected
        content->state().setBatchSelectedVolumes({a.id});
        content->state().setDestinationURL({});
        QTest::keyClick(&window, key, Qt::ControlModifier);
        EXPECT_EQ(sheet(), nullptr);  // no destination
        content->state().setDestinationURL(dest.path());
        QTest::keyClick(&window, key, Qt::ControlModifier);
        ASSERT_NE(sheet(), nullptr);
        EXPECT_TRUE(content->state().showPreCopyConfirm());
        QTest::mouseClick(sheet()->findChild<QPushButton*>(QStringLiteral("confirmCancelButton")), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sheet() == nullptr; }, 30000));
        ASSERT_TRUE(activate());
    }
    EXPECT_TRUE(fake->requests.isEmpty());  // the keys only open the confirmation

    // Cancel acts only while a copy runs.
    QTest::keyClick(&window, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(fake->cancelAllCalls, 0);
    ASSERT_TRUE(content->startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    QTest::keyClick(&window, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_EQ(fake->cancelAllCalls, 1);
    fake->finish({CopyJobStatus::cancelled});

    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 30000));
    L10n::setCurrent(AppLanguage::system);
}

// The menu's items and their keys start no copy the destination pane
// refuses: a rule that needs a project name without one, or a project name
// no destination can hold as a folder name.
TEST(MainWindow, TheMenuStartsNoCopyThePaneRefuses) {
    TempHome home;
    QTemporaryDir dest;
    L10n::setCurrent(AppLanguage::english);
    SettingsStore::standard().setString(DestinationPickerLogic::Keys::namingRule, QStringLiteral("projectDate"));
    OneCardAppWindow app;
    ContentView* content = app.content;
    ImageVoviCopierApp& window = *app.window;
    ASSERT_TRUE(app.activate());
    auto* start = window.findChild<QAction*>(QStringLiteral("startCopyAction"));
    auto* batch = window.findChild<QAction*>(QStringLiteral("batchCopyAction"));
    ASSERT_TRUE(start && batch);
    auto sheet = [&] {
        // A start opens the sheet once the place rules answered.
        waitUntil([&] { return !content->isCheckingPlace(); });
        return content->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    };
    content->state().setBatchSelectedVolumes({app.a.id});
    content->state().setDestinationURL(dest.path());

    const struct {
        const char* what;
        QString project;
        bool starts;
    } cases[] = {
        {"no project name", QString(), false},
        {"a project name too long for a folder", QString(300, QLatin1Char('x')), false},
        {"a project name a folder can hold", QStringLiteral("Shoot"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        content->state().setFolderNameOverride(c.project);
        EXPECT_EQ(start->isEnabled(), c.starts);
        EXPECT_EQ(batch->isEnabled(), c.starts);
        QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
        EXPECT_EQ(sheet() != nullptr, c.starts);
        // The notification a menu item posts, whatever its state.
        CommandBus::instance().post(AppNotification::startBatchCopy);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet() != nullptr, c.starts);
    }
    L10n::setCurrent(AppLanguage::system);
}

// A start shortcut stored on a menu key (from before the picker knew the
// window's keys): the menu item keeps its key, so the key still does what the
// menu says (here Ctrl+K opens the confirmation through "Start Copy"), and the
// start keys stay unbound until they move to a free key.
TEST(MainWindow, AStartShortcutOnAMenuKeyLeavesTheKeyToTheMenu) {
    TempHome home;
    QTemporaryDir dest;
    L10n::setCurrent(AppLanguage::english);
    OneCardAppWindow app;
    const VolumeInfo& a = app.a;
    ContentView* content = app.content;
    ImageVoviCopierApp& window = *app.window;
    ASSERT_TRUE(app.activate());
    auto* start = window.findChild<QAction*>(QStringLiteral("startCopyAction"));
    auto* startKeys = content->findChild<QShortcut*>(QStringLiteral("copyStartShortcut"));
    ASSERT_TRUE(start && startKeys);

    SettingsStore::standard().setString(QStringLiteral("copyShortcutKey"), QStringLiteral("k"));
    SettingsStore::standard().setInt(QStringLiteral("copyShortcutModifiers"), 16);
    EXPECT_EQ(start->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_TRUE(startKeys->key().isEmpty());
    QStringList posted;
    auto connection =
        QObject::connect(&CommandBus::instance(), &CommandBus::posted, [&](const QString& n) { posted.append(n); });
    content->state().setBatchSelectedVolumes({a.id});
    content->state().setDestinationURL(dest.path());
    QTest::keyClick(&window, Qt::Key_K, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return content->state().showPreCopyConfirm(); }, 30000));
    QObject::disconnect(connection);
    EXPECT_EQ(posted, QStringList{AppNotification::startCopy});  // the menu item's own key acted

    SettingsStore::standard().setString(QStringLiteral("copyShortcutKey"), QStringLiteral("c"));
    EXPECT_EQ(start->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    EXPECT_EQ(startKeys->key(), QKeySequence(Qt::CTRL | Qt::Key_C));
    L10n::setCurrent(AppLanguage::system);
}

// The application's window over a fake engine, with one card's copy running.
class CopyingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        app = std::make_unique<OneCardAppWindow>();
        fake = app->fake;
        content = app->content;
        window = app->window.get();
        content->state().setBatchSelectedVolumes({app->a.id});
        ASSERT_TRUE(content->startBatchCopy(dest.path()));
        ASSERT_TRUE(waitUntil([&] { return fake->requests.size() == 1; }, 30000));
    }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    TempHome home;
    QTemporaryDir dest;
    std::unique_ptr<OneCardAppWindow> app;
    FakeEngine* fake = nullptr;
    ContentView* content = nullptr;
    ImageVoviCopierApp* window = nullptr;
};

TEST_F(CopyingWindowTest, ClosingWhileACopyRunsAsksAndClosesOnlyOnceTheCopyStopped) {
    ImageVoviCopierApp& window = *this->window;
    fake->jobs[0]->setStatus(CopyJobStatus::copying);
    emit fake->jobsChanged();

    auto alert = [&] { return window.findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")); };
    // Keep copying: the window and the copy stay.
    EXPECT_FALSE(window.close());
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->text(), "A copy is still running. Cancel it and close the window?");
    QTest::mouseClick(alert()->findChild<QPushButton*>(QStringLiteral("keepCopyingButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }, 30000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fake->cancelAllCalls, 0);
    EXPECT_TRUE(content->state().isCopying());

    // Cancel: the engine is told to stop, and the window waits for it.
    EXPECT_FALSE(window.close());
    ASSERT_NE(alert(), nullptr);
    QTest::mouseClick(alert()->findChild<QPushButton*>(QStringLiteral("cancelCopyAndCloseButton")), Qt::LeftButton);
    EXPECT_EQ(fake->cancelAllCalls, 1);
    EXPECT_TRUE(window.isVisible());
    fake->finish({CopyJobStatus::cancelled});
    EXPECT_TRUE(waitUntil([&] { return !window.isVisible(); }, 30000));
}

// A card whose files are verified but whose report, manifests and marker are
// still being written is a copy under way: closing asks, as during the copy.
TEST_F(CopyingWindowTest, ClosingWhileACardStillWritesItsRecordsAsks) {
    ImageVoviCopierApp& window = *this->window;
    fake->jobs[0]->setStatus(CopyJobStatus::completed);
    fake->jobs[0]->setFinishingStage(FinishingStage::deliveryReport);
    emit fake->jobsChanged();
    auto alert = [&] { return window.findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")); };
    EXPECT_FALSE(window.close());
    ASSERT_NE(alert(), nullptr);
    QTest::mouseClick(alert()->findChild<QPushButton*>(QStringLiteral("keepCopyingButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }, 30000));
    EXPECT_TRUE(window.isVisible());
}

// Ctrl+Q during a copy asks, exactly as closing the window does.
TEST_F(CopyingWindowTest, QuitKeyAsksWhileACopyRuns) {
    ImageVoviCopierApp& window = *this->window;
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto alert = [&] { return window.findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")); };
    QTest::keyClick(&window, Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }, 30000));
    EXPECT_TRUE(window.isVisible());
    QTest::mouseClick(alert()->findChild<QPushButton*>(QStringLiteral("keepCopyingButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return alert() == nullptr; }, 30000));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(fake->cancelAllCalls, 0);
    EXPECT_TRUE(content->state().isCopying());
}

// The question leaves with the copy it asked about: the completion card is
// not left under a question about a copy that no longer runs, and closing
// again closes at once.
TEST_F(CopyingWindowTest, TheQuitQuestionLeavesWhenTheCopyEndsAndClosingThenClosesAtOnce) {
    ImageVoviCopierApp& window = *this->window;
    auto alert = [&] { return window.findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")); };
    EXPECT_FALSE(window.close());
    QPointer<QMessageBox> question = alert();
    ASSERT_NE(question, nullptr);
    ASSERT_TRUE(waitUntil([&] { return question->isVisible(); }, 30000));

    fake->finish({CopyJobStatus::completed});
    ASSERT_FALSE(content->state().isCopying());
    EXPECT_TRUE(waitUntil([&] { return question.isNull(); }, 30000)) << "the question stayed over the completion card";
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(content->state().showCompletionAlert());
    EXPECT_EQ(fake->cancelAllCalls, 0);

    EXPECT_TRUE(window.close());
    EXPECT_EQ(alert(), nullptr);
    EXPECT_FALSE(window.isVisible());
}

// The window hears of a batch's end on a later turn than its cards end:
// meanwhile closing asks nothing, since no copy is left to cancel.
TEST_F(CopyingWindowTest, ClosingAfterEveryCardEndedAsksNothingBeforeTheWindowHeardOfIt) {
    ImageVoviCopierApp& window = *this->window;
    fake->jobs[0]->setStatus(CopyJobStatus::completed);
    emit fake->jobsChanged();
    ASSERT_TRUE(content->state().isCopying());  // the batch's end is still to come
    EXPECT_TRUE(window.close());
    EXPECT_EQ(window.findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")), nullptr);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(fake->cancelAllCalls, 0);
}

}  // namespace
