#include "platform/OwnedThreads.h"

#include "support/EventLoop.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <optional>

#include <unistd.h>

namespace {

bool taskExists(pid_t tid) { return QDir(QStringLiteral("/proc/self/task/%1").arg(tid)).exists(); }

}  // namespace

// The owner's end raises the stop flag and returns only once the work has
// ended and its thread is gone: nothing the thread held outlives the owner.
TEST(OwnedThreads, TheOwnersEndStopsTheWorkAndWaitsForItsThreadToEnd) {
    std::atomic<pid_t> tid{0};
    std::atomic<bool> sawStop{false};
    std::atomic<bool> ended{false};
    {
        OwnedThreads threads;
        threads.start([&](const std::atomic<bool>& stop) {
            tid = ::gettid();
            while (!stop) std::this_thread::yield();
            sawStop = true;
            ended = true;
        });
        ASSERT_TRUE(waitUntil([&] { return tid.load() != 0; }, 20000));
        EXPECT_FALSE(ended.load());
    }
    EXPECT_TRUE(sawStop.load());
    EXPECT_TRUE(ended.load());
    // Joined: the kernel lets the task go moments after the join returns.
    EXPECT_TRUE(waitUntil([&] { return !taskExists(tid); }, 20000));
}

// Answers reach the receiver on the GUI thread; one whose receiver went is
// dropped.
TEST(OwnedThreads, AnswersReachALiveReceiverOnly) {
    OwnedThreads threads;
    QObject receiver;
    std::optional<int> answer;
    bool onGuiThread = false;
    threads.run<int>([](const std::atomic<bool>&) { return 42; }, &receiver, [&](int value) {
        answer = value;
        onGuiThread = MainThread::isCurrent();
    });
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, 20000));
    EXPECT_EQ(*answer, 42);
    EXPECT_TRUE(onGuiThread);

    auto gone = std::make_unique<QObject>();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    bool lateAnswer = false;
    threads.run<int>(
        [released](const std::atomic<bool>&) {
            released.wait();
            return 1;
        },
        gone.get(), [&](int) { lateAnswer = true; });
    gone.reset();
    release.set_value();
    threads.stopAndWait();
    QCoreApplication::processEvents();
    EXPECT_FALSE(lateAnswer);
    EXPECT_EQ(threads.runningCount(), 0);
}

// With a patience, work that does not end (a call stuck on a share) is let
// go once the patience is spent, instead of holding its owner's end.
TEST(OwnedThreads, WorkThatDoesNotEndIsLetGoAfterThePatience) {
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto finished = std::make_shared<std::atomic<bool>>(false);
    {
        OwnedThreads threads(std::chrono::milliseconds(50));
        threads.start([released, finished](const std::atomic<bool>&) {
            released.wait();  // deaf to the stop flag, as a hung system call is
            *finished = true;
        });
    }
    EXPECT_FALSE(finished->load());
    release->set_value();
    EXPECT_TRUE(waitUntil([&] { return finished->load(); }, 20000));
}
