// The look at the room before a copy runs on a worker that reads each folder's
// free space, which can hang on a share that stopped answering. The window may
// close meanwhile and take its engine with it: the worker that comes back must
// not reach the engine that is gone, and the close must not wait for it.

#include "app/CommandBus.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/PreCopyConfirmView.h"
#include "l10n/L10n.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

namespace {

// A folder's free space that does not answer until the test lets it, as a
// share that stopped answering holds the call that asks it.
class HeldProbe {
public:
    // Held from now on: the next call asking about `path` waits.
    void holdAt(const QString& path) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_heldPath = path;
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_released = true;
        }
        m_changed.notify_all();
    }
    bool isHolding() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_holding;
    }
    std::optional<qint64> ask(const QString& path) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (path != m_heldPath) return qint64(500'000'000'000);
        m_holding = true;
        m_changed.wait(lock, [this] { return m_released; });
        return std::nullopt;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    QString m_heldPath;
    bool m_holding = false;
    bool m_released = false;
};

bool writeFile(const QString& path, const QByteArray& data) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

TEST(ClosingDuringTheRoomLook, TheWorkerThatComesBackAfterTheWindowClosedLeavesTheEngineAlone) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir cards;
    QTemporaryDir scratch;
    ASSERT_TRUE(writeFile(cards.filePath("A001/DCIM/IMG_0001.JPG"), QByteArray(4096, 'a')));
    const VolumeInfo card(cards.filePath("A001"), QStringLiteral("A001"), 1'000'000'000, 500'000'000, true, true,
                          false, QStringLiteral("exfat"), std::nullopt);
    // The card has a folder of its own: the look asks about it afresh, the
    // check before it asked only about the window's destination.
    const QString destination = scratch.filePath("destination");
    const QString ownFolder = scratch.filePath("share");
    QDir().mkpath(destination);
    QDir().mkpath(ownFolder);

    const auto probe = std::make_shared<HeldProbe>();
    // Held by the window's probe and every copy of it: once the window is
    // gone, the last holder is the worker's call, so its end says the worker
    // is done.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> workerHolds = token;
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({card});
    auto window = std::make_unique<ContentView>(std::make_unique<FileCopierBridge>(), std::move(volumes), nullptr);
    window->setCapacityProbe([probe, token](const QString& path) { return probe->ask(path); });
    token.reset();
    window->resize(1200, 640);
    window->show();
    window->state().setDestinationURL(destination);
    window->state().setBatchSelectedVolumes({card.id});
    window->state().setBatchCardDestinations({{card.id, ownFolder}});

    CommandBus::instance().post(AppNotification::startBatchCopy);
    ASSERT_TRUE(waitUntil([&] { return !window->isCheckingPlace(); }));
    auto* sheet = window->findChild<PreCopyConfirmView*>(QStringLiteral("preCopyConfirmView"));
    ASSERT_NE(sheet, nullptr);
    probe->holdAt(ownFolder);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("confirmStartButton")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return probe->isHolding(); }, 30000)) << "the look at the room never asked";

    // A share that never answers would hold a close that waited on it for
    // ever; let it go after a while so such a close ends and is seen.
    std::atomic<bool> closed{false};
    std::thread lateRelease([probe, &closed] {
        for (int i = 0; i < 2000 && !closed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        probe->release();
    });
    QElapsedTimer closing;
    closing.start();
    window.reset();
    const qint64 closeTook = closing.elapsed();
    closed = true;
    EXPECT_LT(closeTook, 15000) << "the close waited for the folder that did not answer";

    // The share answers at last; the worker goes on without the engine.
    probe->release();
    lateRelease.join();
    ASSERT_TRUE(waitUntil([&] { return workerHolds.expired(); }, 30000)) << "the worker never ended";
    QCoreApplication::processEvents();
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
