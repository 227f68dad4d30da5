// Closing the window while a copy reads a destination listing that never
// ends (a broken or hostile FUSE server): "Cancel All" must end the copy,
// and the window and the engine must really go, with no thread of the copy
// left reading the drive behind a window that is no longer shown.

#include "app/Application.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/FileCopier.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "model/NamingRule.h"
#include "platform/SettingsStore.h"

#include "support/EndlessListingDrive.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WrittenFile.h"

#include <QElapsedTimer>
#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

#include <signal.h>

namespace {

// Kills the drive's server when `seconds` pass before `done()`: a reader
// held by the drive then fails, so a test that found the fault still ends.
class Watchdog {
public:
    Watchdog(EndlessListingDrive& drive, int seconds)
        : m_thread([this, pid = drive.serverPid(), seconds] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_wake.wait_for(lock, std::chrono::seconds(seconds), [this] { return m_done; })) return;
              m_fired = true;
              lock.unlock();
              if (pid > 0) ::kill(pid_t(pid), SIGKILL);
          }) {}
    ~Watchdog() { done(); }
    void done() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable()) m_thread.join();
    }
    bool fired() const { return m_fired; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

class ClosingOnAnEndlessListing : public ::testing::Test {
public:
    void SetUp() override { L10n::setCurrent(AppLanguage::english); }
    void TearDown() override {
        window.reset();
        drive.reset();
        L10n::setCurrent(AppLanguage::system);
    }
    QString backing() const { return work.filePath("backing"); }
    QString mountPoint() const { return work.filePath("mount"); }

    TempHome home;
    QTemporaryDir work;
    std::optional<EndlessListingDrive> drive;
    std::unique_ptr<ImageVoviCopierApp> window;
};

TEST_F(ClosingOnAnEndlessListing, CancelAllOnClosingEndsTheCopyAndTheEngineGoesCleanly) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    // An earlier copy of the card left its folders: the copy lists them, a
    // few names at a time and slowly, so that read to any bound it would
    // take minutes.
    QDir().mkpath(backing() + "/A001/DCIM/100MEDIA");
    drive.emplace(backing(), mountPoint(), work.filePath("counts"),
                  EndlessListingDrive::Pace{.namesPerCall = 16, .pauseMicros = 20000, .cap = 0});
    ASSERT_TRUE(drive->skipReason().isEmpty()) << drive->skipReason().toStdString();
    const QString card = work.filePath("card");
    for (int i = 0; i < 30; ++i)
        writeFile(card + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                  QByteArray(2000 + i, char('a' + i % 26)));
    const VolumeInfo source(card, QStringLiteral("A001"), 1'000'000, 500'000, true, true, false,
                            QStringLiteral("exfat"), std::nullopt);

    // The card's folder is its label: "A001", the folder the drive holds.
    SettingsStore::standard().setString(QStringLiteral("namingRule"), toRawValue(NamingRule::cardName));
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({source});
    auto* content = new ContentView(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    window = std::make_unique<ImageVoviCopierApp>(content);
    window->show();
    content->state().setDestinationURL(mountPoint());
    content->state().setBatchSelectedVolumes({source.id});
    // The window's look at the room the card still needs lists the same
    // endless folder: it gives no answer in its time, and the user starts
    // anyway, as the alert offers.
    content->setSpaceCheckTimeLimit(1000);
    ASSERT_TRUE(content->startBatchCopy(mountPoint()));
    auto startAnyway = [&]() -> QPushButton* {
        auto* timedOut = window->findChild<QMessageBox*>(QStringLiteral("spaceCheckTimeoutAlert"));
        return timedOut ? timedOut->findChild<QPushButton*>(QStringLiteral("startAnywayButton")) : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return startAnyway() != nullptr; }, 60000)) << "the space check never gave up";
    QTest::mouseClick(startAnyway(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !content->engine()->batchJobs().isEmpty(); }, 60000)) << "no copy started";
    const std::shared_ptr<CopyJob> job = content->engine()->batchJobs().value(0);
    ASSERT_NE(job, nullptr);
    // The copy is reading the listing now.
    const qint64 readBeforeTheCopy = drive->counts().madeUp;
    ASSERT_TRUE(waitUntil([&] { return drive->counts().madeUp > readBeforeTheCopy + 300; }, 60000))
        << "the copy read no listing";

    Watchdog watchdog(*drive, 60);
    auto alert = [&] { return window->findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")); };
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    QTest::mouseClick(alert()->findChild<QPushButton*>(QStringLiteral("cancelCopyAndCloseButton")), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 60000)) << "the window stayed after Cancel All";
    // The engine goes with the window, and waits for every copy thread.
    window.reset();
    const qint64 readWhenGone = drive->counts().madeUp;
    watchdog.done();
    EXPECT_FALSE(watchdog.fired()) << "the copy's thread was still reading the drive a minute after Cancel All";
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(job->copiedFileCount(), 0);
    // Nothing reads the drive once the engine is gone.
    QTest::qWait(300);
    EXPECT_EQ(drive->counts().madeUp, readWhenGone);
}

// Starts a copy in the window onto a drive whose listings of the card's
// folder wait unanswered, as a share whose server stopped, and returns its
// job once the copy waits on the drive.
std::shared_ptr<CopyJob> startCopyOnAnUnansweringDrive(ClosingOnAnEndlessListing& test, ContentView** shown) {
    QDir().mkpath(test.backing() + "/A001/DCIM/100MEDIA");
    test.drive.emplace(test.backing(), test.mountPoint(), test.work.filePath("counts"),
                       EndlessListingDrive::Pace{.plain = true, .holdFile = test.work.filePath("hold")});
    EXPECT_TRUE(test.drive->skipReason().isEmpty()) << test.drive->skipReason().toStdString();
    if (!test.drive->skipReason().isEmpty()) return nullptr;
    test.drive->hold(QStringLiteral("readdir"), QStringLiteral("/A001"));
    const QString card = test.work.filePath("card");
    for (int i = 0; i < 30; ++i)
        writeFile(card + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                  QByteArray(2000 + i, char('a' + i % 26)));
    const VolumeInfo source(card, QStringLiteral("A001"), 1'000'000, 500'000, true, true, false,
                            QStringLiteral("exfat"), std::nullopt);
    SettingsStore::standard().setString(QStringLiteral("namingRule"), toRawValue(NamingRule::cardName));
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({source});
    auto* content = new ContentView(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    *shown = content;
    test.window = std::make_unique<ImageVoviCopierApp>(content);
    test.window->show();
    content->state().setDestinationURL(test.mountPoint());
    content->state().setBatchSelectedVolumes({source.id});
    // The window's look at the room waits in the same listing: it gives no
    // answer in its time, and the user starts anyway.
    content->setSpaceCheckTimeLimit(1000);
    EXPECT_TRUE(content->startBatchCopy(test.mountPoint()));
    auto startAnyway = [&]() -> QPushButton* {
        auto* timedOut = test.window->findChild<QMessageBox*>(QStringLiteral("spaceCheckTimeoutAlert"));
        return timedOut ? timedOut->findChild<QPushButton*>(QStringLiteral("startAnywayButton")) : nullptr;
    };
    if (!waitUntil([&] { return startAnyway() != nullptr; }, 60000)) {
        ADD_FAILURE() << "the space check never gave up";
        return nullptr;
    }
    QTest::mouseClick(startAnyway(), Qt::LeftButton);
    if (!waitUntil([&] { return !content->engine()->batchJobs().isEmpty(); }, 60000)) {
        ADD_FAILURE() << "no copy started";
        return nullptr;
    }
    const std::shared_ptr<CopyJob> job = content->engine()->batchJobs().value(0);
    // The copy waits on the drive now (in the listing, or for the folder the
    // room's look holds in its listing).
    if (!job || !waitUntil([&] { return isActive(job->status()); }, 60000)) {
        ADD_FAILURE() << "the copy never began";
        return nullptr;
    }
    QTest::qWait(1500);
    EXPECT_TRUE(isActive(job->status())) << "the copy ended by itself";
    EXPECT_GE(test.drive->counts().held, 1);
    return job;
}

// A destination that stops answering: the listing the copy waits in never
// returns. "Cancel All" on closing ends the copy without it, the window goes
// within seconds, and so does the engine, which leaves the waiting call to
// return on its own.
TEST_F(ClosingOnAnEndlessListing, CancelAllOnClosingEndsACopyWhoseDestinationStoppedAnswering) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    ContentView* content = nullptr;
    const std::shared_ptr<CopyJob> job = startCopyOnAnUnansweringDrive(*this, &content);
    ASSERT_TRUE(job);

    auto alert = [&] { return window->findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")); };
    EXPECT_FALSE(window->close());
    ASSERT_TRUE(waitUntil([&] { return alert() != nullptr; }));
    QTest::mouseClick(alert()->findChild<QPushButton*>(QStringLiteral("cancelCopyAndCloseButton")), Qt::LeftButton);
    // Without the mend the window stays until the listing returns: for ever.
    EXPECT_TRUE(waitUntil([&] { return !window->isVisible(); }, 15000)) << "the window stayed after Cancel All";
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_EQ(job->errorMessage(), OutcomeTexts::destinationStoppedAnswering(mountPoint()));
    QElapsedTimer going;
    going.start();
    window.reset();
    EXPECT_LT(going.elapsed(), 10000) << "the engine waited for the call that does not return";
    // The calls answer at last, into nothing that is gone.
    drive->release();
    EXPECT_TRUE(waitUntil([&] { return drive->counts().held == 0; }, 10000));
    QTest::qWait(300);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    drive->kill();
}

// Cancel in the window, the drive still not answering: the bar leaves
// "Copying" within seconds, and what the cancel left says the card and the
// drive stay in use.
TEST_F(ClosingOnAnEndlessListing, CancelInTheWindowEndsACopyWhoseDestinationStoppedAnsweringAndSaysSo) {
    const QString missing = EndlessListingDrive::missingPrerequisite();
    if (!missing.isEmpty()) GTEST_SKIP() << missing.toStdString();
    ContentView* content = nullptr;
    const std::shared_ptr<CopyJob> job = startCopyOnAnUnansweringDrive(*this, &content);
    ASSERT_TRUE(job);
    auto* cancel = window->findChild<QAction*>(QStringLiteral("cancelCopyAction"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isEnabled());
    cancel->trigger();
    ASSERT_TRUE(waitUntil([&] { return !content->state().isCopying(); }, 15000)) << "the window still reads copying";
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    ASSERT_TRUE(content->state().cancelOutcome().has_value());
    EXPECT_TRUE(content->state().cancelOutcome()->contains(OutcomeTexts::destinationStoppedAnswering(mountPoint())))
        << content->state().cancelOutcome()->toStdString();
    auto* shownText = window->findChild<QLabel*>(QStringLiteral("cancelOutcomeText"));
    ASSERT_NE(shownText, nullptr);
    // Shown as it reads, with places to break in its long paths.
    EXPECT_TRUE(waitUntil([&] {
        return QString(shownText->text()).remove(QChar(0x200B)) == *content->state().cancelOutcome();
    }, 5000)) << shownText->text().toStdString();
    window.reset();
    drive->release();
    EXPECT_TRUE(waitUntil([&] { return drive->counts().held == 0; }, 10000));
    drive->kill();
}

}  // namespace
