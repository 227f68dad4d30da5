#include "app/Application.h"
#include "app/CommandBus.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/FileCopier.h"
#include "l10n/L10n.h"
#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WrittenFile.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <unistd.h>

namespace {

// The whole road from the menu command to the completion overlay, with the
// real copy engine copying two small cards into a temporary folder.
TEST(BatchCopyFlow, MenuCommandConfirmationRealCopyAndOverlay) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    QTemporaryDir destination;
    writeFile(cards.filePath("A001/DCIM/100CANON/IMG_0001.CR3"), QByteArray(40'000, 'a'));
    writeFile(cards.filePath("A001/DCIM/100CANON/IMG_0002.MP4"), QByteArray(70'000, 'b'));
    writeFile(cards.filePath("B002/PRIVATE/M4ROOT/CLIP/C0001.MP4"), QByteArray(50'000, 'c'));
    const VolumeInfo a(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000, 500'000, true, true, false, QStringLiteral("exfat"), std::nullopt);
    const VolumeInfo b(cards.filePath("B002"), QStringLiteral("B002"), 1'000'000, 500'000, true, true, false, QStringLiteral("exfat"), std::nullopt);

    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({a, b});
    auto engine = std::make_unique<FileCopierBridge>();
    ContentView view(std::move(engine), std::move(volumes), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(destination.path());
    view.state().setBatchSelectedVolumes({a.id, b.id});

    CommandBus::instance().post(AppNotification::startBatchCopy);
    ASSERT_TRUE(waitUntil([&] { return !view.isCheckingPlace(); }));
    auto* sheet = view.findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.state().isCopying(); }, 30000));
    ASSERT_TRUE(waitUntil([&] { return !view.state().isCopying(); }, 60000));

    EXPECT_FALSE(view.state().copyErrorMessage().has_value()) << view.state().copyErrorMessage().value_or(QString()).toStdString();
    ASSERT_TRUE(view.state().showCompletionAlert());
    ASSERT_NE(view.state().completedJob(), nullptr);
    EXPECT_EQ(view.state().completedJob()->sourceVolume().name, "A001");
    EXPECT_EQ(view.state().completedJob()->status(), CopyJobStatus::completed);
    EXPECT_EQ(view.state().completedJob()->copiedFileCount(), 2);
    auto* overlay = view.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->findChild<QLabel*>(QStringLiteral("celebrationTitle"))->text(), "Copy Complete");

    // Both cards arrived whole.
    int copied = 0;
    for (const QString& name : {QStringLiteral("IMG_0001.CR3"), QStringLiteral("IMG_0002.MP4"), QStringLiteral("C0001.MP4")}) {
        QDirIterator it(destination.path(), {name}, QDir::Files, QDirIterator::Subdirectories);
        if (it.hasNext()) ++copied;
    }
    EXPECT_EQ(copied, 3);
    L10n::setCurrent(AppLanguage::system);
}

// A day's work is several copies in one window: three batches one after the
// other, each through the completion card. The first card is closed once its
// animations have finished, the second while it still animates in, and the
// third batch starts while the second card is still on screen.
TEST(BatchCopyFlow, ThreeBatchesInARowEachThroughTheCompletionCard) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    QTemporaryDir destination;
    writeFile(cards.filePath("A001/DCIM/100CANON/IMG_0001.CR3"), QByteArray(30'000, 'a'));
    const VolumeInfo a(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000, 500'000, true, true, false, QStringLiteral("exfat"), std::nullopt);
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({a});
    ContentView view(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(destination.path());
    auto* overlay = view.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_NE(overlay, nullptr);
    auto* gotIt = overlay->findChild<QPushButton*>(QStringLiteral("gotItButton"));
    auto* mark = overlay->findChild<CheckmarkShape*>(QStringLiteral("checkmark"));
    ASSERT_NE(gotIt, nullptr);
    ASSERT_NE(mark, nullptr);

    QSignalSpy finished(view.engine(), &CopyEngineBridge::batchFinished);
    auto runBatch = [&](int round) {
        view.state().setBatchSelectedVolumes({a.id});
        ASSERT_TRUE(view.startBatchCopy(destination.path())) << "round " << round;
        ASSERT_TRUE(waitUntil([&] { return finished.count() == round && !view.state().isCopying(); }, 60000)) << "round " << round;
        ASSERT_TRUE(view.state().showCompletionAlert()) << view.state().copyErrorMessage().value_or(QString()).toStdString();
        EXPECT_TRUE(overlay->isVisible());
    };

    runBatch(1);
    ASSERT_TRUE(waitUntil([&] { return overlay->cardOpacity() == 1.0 && mark->progress() == 1.0; }, 30000));
    QTest::mouseClick(gotIt, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 30000));
    EXPECT_FALSE(view.state().showCompletionAlert());

    runBatch(2);
    QTest::mouseClick(gotIt, Qt::LeftButton);  // before the tick has been drawn
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 30000));

    runBatch(3);
    runBatch(4);  // the card of the third batch is still shown
    ASSERT_TRUE(waitUntil([&] { return overlay->cardOpacity() == 1.0 && mark->progress() == 1.0; }, 30000));
    EXPECT_EQ(view.state().completedJob()->status(), CopyJobStatus::completed);
    QTest::mouseClick(gotIt, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !overlay->isVisible(); }, 30000));
    EXPECT_EQ(view.state().completedJob(), nullptr);
    L10n::setCurrent(AppLanguage::system);
}

// A card of 20,000 small files: the window keeps answering while the engine
// ends thousands of files a second, so Cancel in the bottom bar reaches the
// engine at once and the copy stops well before the card is done; the job
// ends cancelled, never as a completed copy.
TEST(BatchCopyFlow, CancelDuringATwentyThousandFileCopyTakesEffect) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    QTemporaryDir destination;
    constexpr int kFiles = 20'000;
    const QByteArray data(512, 'x');
    for (int i = 0; i < kFiles; ++i) {
        if (i % 1000 == 0) QDir().mkpath(cards.filePath(QStringLiteral("C001/DCIM/%1CANON").arg(100 + i / 1000)));
        QFile file(cards.filePath(QStringLiteral("C001/DCIM/%1CANON/IMG_%2.JPG").arg(100 + i / 1000).arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    const VolumeInfo c(cards.filePath("C001"), QStringLiteral("C001"), 10'000'000, 0, true, true, false, QStringLiteral("exfat"), std::nullopt);
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({c});
    ContentView view(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(destination.path());
    view.state().setBatchSelectedVolumes({c.id});
    ASSERT_TRUE(view.startBatchCopy(destination.path()));

    auto* cancel = view.findChild<QPushButton*>(QStringLiteral("cancelCopyButton"));
    ASSERT_NE(cancel, nullptr);
    // In the thick of it: the bar shows the job and a thousand files are in.
    ASSERT_TRUE(waitUntil([&] {
        const QList<ContentView::JobPtr> jobs = view.engine()->batchJobs();
        return cancel->isVisible() && !jobs.isEmpty() && jobs[0]->copiedFileCount() >= 1000;
    }, 120000));
    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view.state().isCopying(); }, 60000));
    const ContentView::JobPtr job = view.engine()->batchJobs().value(0);
    ASSERT_NE(job, nullptr);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    EXPECT_LT(job->copiedFileCount(), kFiles);
    EXPECT_FALSE(view.state().showCompletionAlert());
    L10n::setCurrent(AppLanguage::system);
}

// A FUSE share for a test: a bindfs mount of a temporary folder, which the
// engine takes for a network destination (it takes the network lock there).
// Empty when this machine cannot mount one.
class BindfsShare {
public:
    BindfsShare() {
        if (::geteuid() != 0 || !QFileInfo::exists(QStringLiteral("/usr/bin/bindfs")) ||
            !QFileInfo::exists(QStringLiteral("/dev/fuse")))
            return;
        QDir().mkpath(m_dir.filePath("backing"));
        QDir().mkpath(m_dir.filePath("share"));
        m_mounted = QProcess::execute(QStringLiteral("/usr/bin/bindfs"),
                                      {m_dir.filePath("backing"), m_dir.filePath("share")}) == 0;
    }
    ~BindfsShare() {
        if (m_mounted) QProcess::execute(QStringLiteral("/bin/umount"), {QStringLiteral("-l"), path()});
    }
    bool mounted() const { return m_mounted; }
    QString path() const { return m_dir.filePath("share"); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

// A copy of many small files ends with its last file, its report and its
// lock: the sweep of stale part files that follows walks every copy below
// the destination (minutes on a share holding many), and neither the
// completion card nor the quit question waits for it, on a local folder or a
// share. Here the sweep is held until the test has seen the card and closed
// the window without a question.
TEST(BatchCopyFlow, ACopyOfManyFilesReachesItsCompletionCardWhileItsDestinationIsSwept) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    constexpr int kFiles = 3'000;
    const QByteArray data(256, 'e');
    for (int i = 0; i < kFiles; ++i) {
        if (i % 1000 == 0) QDir().mkpath(cards.filePath(QStringLiteral("E005/DCIM/%1CANON").arg(100 + i / 1000)));
        QFile file(cards.filePath(QStringLiteral("E005/DCIM/%1CANON/IMG_%2.JPG").arg(100 + i / 1000).arg(i, 5, 10, QLatin1Char('0'))));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }
    const VolumeInfo e(cards.filePath("E005"), QStringLiteral("E005"), 10'000'000, 0, true, true, false, QStringLiteral("exfat"), std::nullopt);
    QTemporaryDir local;
    BindfsShare share;
    struct Destination {
        const char* name;
        QString path;
    };
    QList<Destination> destinations{{"local folder", local.path()}};
    if (share.mounted())
        destinations.append({"share", share.path()});
    else
        std::printf("[ INFO     ] no bindfs share (needs root, /usr/bin/bindfs and /dev/fuse): local folder only\n");

    for (const Destination& destination : destinations) {
        SCOPED_TRACE(destination.name);
        auto volumes = std::make_unique<FixedVolumeSource>();
        volumes->setVolumes({e});
        auto engine = std::make_unique<FileCopierBridge>();
        FileCopier& copier = engine->copier();
        // Shared with the sweep's own thread, which may outlive this test.
        struct Held {
            std::mutex mutex;
            std::condition_variable wake;
            bool released = false;
            std::atomic<int> sweeps{0};
            void release() {
                std::lock_guard<std::mutex> lock(mutex);
                released = true;
                wake.notify_all();
            }
        };
        const auto held = std::make_shared<Held>();
        FileCopier::Tuning tuning = copier.tuning();
        tuning.partFileSweepTime = [held] {
            ++held->sweeps;
            std::unique_lock<std::mutex> lock(held->mutex);
            held->wake.wait_for(lock, std::chrono::minutes(2), [&] { return held->released; });
            return QDateTime::currentDateTimeUtc();
        };
        copier.setTuning(tuning);
        const auto release = qScopeGuard([held] { held->release(); });
        auto* view = new ContentView(std::move(engine), std::move(volumes), nullptr);
        ImageVoviCopierApp window(view);
        window.show();
        view->state().setDestinationURL(destination.path);
        view->state().setBatchSelectedVolumes({e.id});
        ASSERT_TRUE(view->startBatchCopy(destination.path));

        ASSERT_TRUE(waitUntil([&] { return held->sweeps.load() > 0; }, 120000)) << "the copy never ended";
        ASSERT_TRUE(waitUntil([&] { return !view->state().isCopying(); }, 30000)) << "the job is held by its sweep";
        ASSERT_TRUE(view->state().showCompletionAlert())
            << view->state().copyErrorMessage().value_or(QString()).toStdString();
        ASSERT_NE(view->state().completedJob(), nullptr);
        EXPECT_EQ(view->state().completedJob()->status(), CopyJobStatus::completed);
        EXPECT_EQ(view->state().completedJob()->copiedFileCount(), kFiles);
        auto* overlay = view->findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
        ASSERT_NE(overlay, nullptr);
        EXPECT_TRUE(overlay->isVisible());
        // The share's lock went with the copy.
        EXPECT_FALSE(QFileInfo::exists(destination.path + QStringLiteral("/.Vovi_dit_lock")));

        // Quitting now asks nothing: no copy runs. The window goes while the
        // sweep is still held: its end does not wait for it.
        window.close();
        EXPECT_EQ(window.findChild<QMessageBox*>(QStringLiteral("quitWhileCopyingAlert")), nullptr);
        EXPECT_FALSE(window.isVisible());
    }
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
