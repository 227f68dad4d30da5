#include "app/BottomBar.h"
#include "app/ContentView.h"
#include "app/WindowLogic.h"
#include "l10n/L10n.h"
#include "model/BackupCopy.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using JobPtr = std::shared_ptr<CopyJob>;

VolumeInfo card(const QString& name) {
    return VolumeInfo(QStringLiteral("/media/u/") + name, name, 1'000'000, 500'000, true, true, false,
                      QStringLiteral("exfat"), std::nullopt);
}

// One figure set of a running job: its stage and the numbers whose texts
// change width as a copy goes on.
struct Moment {
    CopyJobStatus status;
    double speed;
    qint64 copiedBytes, totalBytes;
    qint64 copiedFiles, totalFiles;
};

// The window with a posed engine over `cards`, shown at its default size.
class CopyControlsStayTest : public ::testing::Test {
protected:
    void open(const QList<VolumeInfo>& cards) {
        auto engine = std::make_unique<PosedEngine>();
        auto volumes = std::make_unique<FixedVolumeSource>();
        fake = engine.get();
        volumes->setVolumes(cards);
        view = std::make_unique<ContentView>(std::move(engine), std::move(volumes), nullptr);
        view->resize(1200, 640);
        view->show();
        QSet<QUuid> ids;
        for (const VolumeInfo& c : cards) ids.insert(c.id);
        view->state().setDestinationURL(dest.path());
        view->state().setBatchSelectedVolumes(ids);
    }
    void TearDown() override {
        view.reset();
        L10n::setCurrent(AppLanguage::system);
    }
    void start() {
        ASSERT_TRUE(view->startBatchCopy(dest.path()));
        ASSERT_TRUE(waitUntil([&] { return !fake->jobs.isEmpty() && view->state().isCopying(); }));
    }
    // Sets a job's figures and lets the window take them in: one progress
    // frame, then the layout settles.
    void pose(const JobPtr& job, const Moment& m) {
        job->setStatus(m.status);
        job->setSpeed(m.speed);
        job->setTotalBytes(m.totalBytes);
        job->setCopiedBytes(m.copiedBytes);
        job->setTotalFileCount(m.totalFiles);
        job->setCopiedFileCount(m.copiedFiles);
        QSignalSpy frame(&view->state(), &WindowState::jobsProgressed);
        fake->publish();
        ASSERT_TRUE(frame.wait(30000));
        waitUntil([] { return false; }, 40);
    }
    QRect placeOf(QWidget* w) { return QRect(w->mapTo(view.get(), QPoint(0, 0)), w->size()); }
    template <typename T>
    T* child(const char* name) {
        return view->findChild<T*>(QString::fromLatin1(name));
    }

    // Scanning, then copying with a speed and a time left appearing, counts
    // and speeds of every width, the estimate unknown again, verifying and
    // the backup: the stage names differ in width in both languages.
    const QList<Moment> moments = {
        {CopyJobStatus::scanning, 0, 0, 0, 0, 0},
        {CopyJobStatus::copying, 0, 0, 900'000'000'000, 0, 98'765},
        {CopyJobStatus::copying, 1'234'567'890, 5'000'000, 900'000'000'000, 3, 98'765},
        {CopyJobStatus::copying, 9'876.0, 899'999'000'000, 900'000'000'000, 98'700, 98'765},
        {CopyJobStatus::copying, 0, 899'999'000'000, 900'000'000'000, 98'700, 98'765},
        {CopyJobStatus::verifying, 88'000'000, 900'000'000'000, 900'000'000'000, 98'765, 98'765},
        {CopyJobStatus::syncingBackup, 321'000'000, 12'000'000, 900'000'000'000, 10, 98'765},
    };

    TempHome home;
    QTemporaryDir dest;
    PosedEngine* fake = nullptr;
    std::unique_ptr<ContentView> view;
};

// Mend: the Cancel button jumped about 15 px when the speed first showed, so
// clicks aimed at it missed. It stands where it first appeared through every
// stage and figure, in both languages, for one card and for a batch.
TEST_F(CopyControlsStayTest, TheCancelButtonKeepsItsPlaceWhileACopyRuns) {
    for (AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        for (int cardCount : {1, 2}) {
            SCOPED_TRACE(testing::Message() << "language " << int(language) << ", cards " << cardCount);
            L10n::setCurrent(language);
            open(cardCount == 1 ? QList<VolumeInfo>{card("A001")} : QList<VolumeInfo>{card("A001"), card("B002")});
            start();
            auto* cancel = child<QPushButton>(cardCount == 1 ? "cancelCopyButton" : "cancelAllButton");
            ASSERT_NE(cancel, nullptr);
            pose(fake->jobs.first(), moments.first());
            ASSERT_TRUE(cancel->isVisible());
            const QRect first = placeOf(cancel);
            const int barHeight = child<QWidget>("bottomBar")->height();
            for (const Moment& m : moments) {
                SCOPED_TRACE(testing::Message() << "status " << int(m.status) << ", speed " << m.speed);
                pose(fake->jobs.first(), m);
                if (cardCount == 2) pose(fake->jobs.last(), {CopyJobStatus::completed, 0, 1, 1, 1, 1});
                EXPECT_TRUE(cancel->isVisible());
                EXPECT_EQ(placeOf(cancel), first);
                EXPECT_EQ(child<QWidget>("bottomBar")->height(), barHeight);
            }
            view.reset();
        }
    }
}

// Mend: a cancel's outcome showed only in a toast that faded. It stays in
// the bottom bar, away from where Cancel stood, until the user moves on:
// dismisses it, changes the cards or starts again.
TEST_F(CopyControlsStayTest, ACancelsOutcomeStaysInTheBarUntilTheUserMovesOn) {
    L10n::setCurrent(AppLanguage::english);
    const VolumeInfo a = card("A001");
    const VolumeInfo b = card("B002");
    open({a, b});
    view->state().setBatchSelectedVolumes({a.id});
    const auto cancelAt = [&](qint64 copied, qint64 total) {
        start();
        pose(fake->jobs.first(), {CopyJobStatus::copying, 1e6, copied * 1000, total * 1000, copied, total});
        const QRect cancel = placeOf(child<QPushButton>("cancelCopyButton"));
        fake->jobs.first()->setStatus(CopyJobStatus::cancelled);
        fake->finish();
        return cancel;
    };
    auto* outcome = child<QWidget>("cancelOutcomeView");
    auto* text = child<QLabel>("cancelOutcomeText");
    auto* dismiss = child<QPushButton>("dismissCancelOutcomeButton");
    auto* summary = child<QLabel>("pathSource");

    const QRect cancel = cancelAt(3, 10);
    EXPECT_FALSE(view->state().isCopying());
    ASSERT_TRUE(outcome->isVisible());
    EXPECT_EQ(text->text(), "Copy cancelled: 3 of 10 files copied");
    EXPECT_FALSE(view->state().toastMessage().has_value());
    EXPECT_FALSE(summary->isVisible());
    EXPECT_FALSE(placeOf(dismiss).contains(cancel.center()));
    // Longer than a toast of that text would stay.
    waitUntil([] { return false; }, WindowLogic::toastDurationMs(text->text()) + 300);
    EXPECT_TRUE(outcome->isVisible());
    QTest::mouseClick(dismiss, Qt::LeftButton);
    EXPECT_FALSE(outcome->isVisible());
    EXPECT_TRUE(summary->isVisible());

    // Another card ticked: the user moved on.
    cancelAt(1, 4);
    ASSERT_TRUE(outcome->isVisible());
    view->state().setBatchSelectedVolumes({a.id, b.id});
    EXPECT_FALSE(outcome->isVisible());

    // A new start: the outcome goes with it, and the bar shows the new copy.
    view->state().setBatchSelectedVolumes({a.id});
    cancelAt(2, 4);
    ASSERT_TRUE(outcome->isVisible());
    start();
    EXPECT_FALSE(view->state().cancelOutcome().has_value());
}

// Mend: a backup cancelled at 4 of 46 files left "46 of 46 files copied",
// the destination's count alone. With a backup the bar counts each folder's
// files, the backup by its own count, in both languages.
TEST_F(CopyControlsStayTest, ACancelledCopyWithABackupCountsEachFoldersFiles) {
    QTemporaryDir backup;
    const struct {
        AppLanguage language;
        qint64 files;  // of the card, all at the destination
        std::optional<BackupCopy::State> backupState;  // none: cancelled before the backup copy was told of
        qint64 backupFiles;
        QString shown;
    } cases[] = {
        {AppLanguage::english, 46, BackupCopy::State::stopped, 4,
         "Copy cancelled: 46 of 46 files copied to the destination, 4 of 46 to the backup"},
        {AppLanguage::chinese, 46, BackupCopy::State::stopped, 4,
         "拷贝已取消：目标位置已拷贝 46/46 个文件，备份位置已拷贝 4/46 个文件"},
        {AppLanguage::english, 46, std::nullopt, 0,
         "Copy cancelled: 46 of 46 files copied to the destination, 0 of 46 to the backup"},
        {AppLanguage::english, 12'345, BackupCopy::State::stopped, 1'204,
         "Copy cancelled: 12,345 of 12,345 files copied to the destination, 1,204 of 12,345 to the backup"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        L10n::setCurrent(c.language);
        open({card("A001")});
        view->state().setBackupURL(backup.path());
        start();
        const JobPtr job = fake->jobs.first();
        ASSERT_EQ(job->backupURL(), std::optional<QString>(backup.path()));
        pose(job, {CopyJobStatus::syncingBackup, 1e6, c.files * 1000, c.files * 1000, c.files, c.files});
        if (c.backupState)
            job->setBackupCopy(BackupCopy{*c.backupState, backup.path(), c.backupFiles, c.backupFiles * 1000, c.files});
        job->setStatus(CopyJobStatus::cancelled);
        fake->finish();
        auto* text = child<QLabel>("cancelOutcomeText");
        ASSERT_TRUE(waitUntil([&] { return text->isVisible(); }));
        EXPECT_EQ(text->text(), c.shown);
        view.reset();
    }
}

// Mend: at the start of "Syncing Backup" the bar stood at about 22 % on its
// way down from the copy's 100 % while its text said 0 %. A new stage's bar
// stands where that stage is at once; within a stage it glides.
TEST_F(CopyControlsStayTest, ANewStagesBarStartsWhereItsTextSays) {
    L10n::setCurrent(AppLanguage::english);
    open({card("A001")});
    start();
    const JobPtr job = fake->jobs.first();
    pose(job, {CopyJobStatus::copying, 1e6, 500'000, 1'000'000, 5, 10});
    pose(job, {CopyJobStatus::copying, 1e6, 1'000'000, 1'000'000, 10, 10});
    auto* bar = child<ProgressStrip>("singleProgressBar");
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(waitUntil([&] { return bar->shownProgress() == 1.0; }, 5000));
    pose(job, {CopyJobStatus::syncingBackup, 0, 1'000'000, 1'000'000, 10, 10});
    EXPECT_EQ(child<QLabel>("singlePercent")->text(), "0%");
    EXPECT_EQ(bar->progress(), 0.0);
    EXPECT_EQ(bar->shownProgress(), 0.0);
}

}  // namespace
