#include "platform/OffThread.h"

#include "platform/DetachedWork.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <optional>
#include <thread>
#include <utility>

// A call run off the GUI thread counts as under way from the moment it is
// asked until its answer is queued for the GUI thread: whoever waits for the
// count to fall (a test program, before its next test) finds the answer
// waiting in the queue, never still on its way from the worker.
TEST(OffThread, ACallIsUnderWayFromItsAskingUntilItsAnswerIsQueued) {
    const int before = DetachedWork::underWay();
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    QObject receiver;
    std::optional<int> answer;
    OffThread::run<int>([released] {
        released.wait();
        return 7;
    }, &receiver, [&](int value) { answer = value; });
    EXPECT_EQ(DetachedWork::underWay(), before + 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(DetachedWork::underWay(), before + 1);

    release.set_value();
    // No events are served meanwhile: the answer can only be in the queue.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (DetachedWork::underWay() != before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(DetachedWork::underWay(), before);
    EXPECT_FALSE(answer.has_value());
    QCoreApplication::sendPostedEvents();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, 7);
}

// A copy of the token (a callable kept in a std::function) counts as one
// more piece of work, and a moved one passes its count on.
TEST(DetachedWork, EachTokenCountsUntilItsLastHolderIsGone) {
    const int before = DetachedWork::underWay();
    {
        DetachedWork::Token first;
        EXPECT_EQ(DetachedWork::underWay(), before + 1);
        {
            const DetachedWork::Token copy(first);
            EXPECT_EQ(DetachedWork::underWay(), before + 2);
            DetachedWork::Token moved(std::move(first));
            EXPECT_EQ(DetachedWork::underWay(), before + 2);
        }
        EXPECT_EQ(DetachedWork::underWay(), before);
    }
    EXPECT_EQ(DetachedWork::underWay(), before);
}
