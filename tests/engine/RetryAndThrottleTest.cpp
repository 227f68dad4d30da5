#include "engine/IoThrottle.h"
#include "engine/RetrySchedule.h"
#include "FakeEngineClock.h"

#include <gtest/gtest.h>

namespace {

TEST(RetrySchedule, WaitsDoubleAndNetworkWaitsStartAtTwoSecondsCappedAtSixty) {
    const struct { int attempt; bool network; double seconds; } cases[] = {
        {0, false, 1}, {1, false, 2}, {2, false, 4}, {3, false, 8}, {4, false, 16},
        {0, true, 2},  {1, true, 4},  {2, true, 8},  {3, true, 16}, {4, true, 32}, {5, true, 60}, {9, true, 60},
    };
    for (const auto& c : cases) EXPECT_EQ(RetrySchedule::waitSeconds(c.attempt, c.network), c.seconds) << c.attempt;
    EXPECT_EQ(RetrySchedule::waitMilliseconds(1, false), 2000);
}

TEST(RetrySchedule, NetworkErrorsAreTheConnectionAndVanishedShareErrors) {
    for (int code : {ENETDOWN, ENETUNREACH, ENETRESET, ECONNABORTED, ECONNRESET, ECONNREFUSED, ETIMEDOUT, EHOSTDOWN,
                     EHOSTUNREACH, EPIPE, ENOENT, EIO, EFBIG})
        EXPECT_TRUE(RetrySchedule::isNetworkError(EngineError::posix(code, {}))) << code;
    for (int code : {EACCES, EPERM, ENOSPC, EROFS})
        EXPECT_FALSE(RetrySchedule::isNetworkError(EngineError::posix(code, {}))) << code;
    EXPECT_FALSE(RetrySchedule::isNetworkError({QStringLiteral("CopyShortSource"), ECONNRESET, {}}));
}

TEST(RetrySchedule, OnlyErrorsThatMayPassAreWaitedFor) {
    // An I/O error, a share that dropped, a source cut short: another attempt may succeed.
    for (int code : {EIO, ETIMEDOUT, EHOSTDOWN, ECONNRESET, ESTALE, ENOENT, EAGAIN})
        EXPECT_TRUE(RetrySchedule::waitingMayHelp(EngineError::posix(code, {}))) << code;
    EXPECT_TRUE(RetrySchedule::waitingMayHelp({QStringLiteral("CopyShortSource"), -3, {}}));
    // Refused, read-only, full, over quota, a name too long, the wrong kind of thing in the way.
    for (int code : {EACCES, EPERM, EROFS, ENOSPC, EDQUOT, ENAMETOOLONG, ENOTDIR, EEXIST, EISDIR, ELOOP})
        EXPECT_FALSE(RetrySchedule::waitingMayHelp(EngineError::posix(code, {}))) << code;
    // Only no space or quota means the destination is full.
    EXPECT_TRUE(RetrySchedule::destinationFull(EngineError::posix(ENOSPC, {})));
    EXPECT_TRUE(RetrySchedule::destinationFull(EngineError::posix(EDQUOT, {})));
    EXPECT_FALSE(RetrySchedule::destinationFull(EngineError::posix(EROFS, {})));
    EXPECT_FALSE(RetrySchedule::destinationFull({QStringLiteral("CopyPartial"), ENOSPC, {}}));
}

TEST(IoThrottle, NoLimitNeverWaits) {
    FakeEngineClock clock;
    IoThrottle throttle(clock);
    for (int i = 0; i < 10; ++i) EXPECT_TRUE(throttle.acquire(100 << 20));
    EXPECT_TRUE(clock.sleeps().isEmpty());
}

TEST(IoThrottle, BytesGrantedStayUnderTheLimitAcrossCallers) {
    FakeEngineClock clock;
    IoThrottle throttle(clock);
    const qint64 limit = 4'000'000;
    throttle.setLimit(limit);
    const qint64 start = clock.nowMs();
    qint64 granted = 0;
    // Several workers asking in turn share one pace: every grant, at the
    // moment it is given, keeps the total within the limit plus one slice.
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(throttle.acquire(IoThrottle::kSliceBytes));
        granted += IoThrottle::kSliceBytes;
        const double elapsed = double(clock.nowMs() - start) / 1000.0;
        EXPECT_LE(double(granted), double(limit) * elapsed + double(IoThrottle::kSliceBytes) + 1.0) << i;
    }
    // And it does not crawl: 40 MiB at 4 MB/s takes about 10.5 s.
    EXPECT_NEAR(double(clock.nowMs() - start) / 1000.0, 40.0 * IoThrottle::kSliceBytes / limit - 0.26, 0.05);
}

// Writes far smaller than a millisecond's worth go at the limit, not at the
// pace of whole-millisecond waits.
TEST(IoThrottle, SmallWritesAreGrantedAtTheLimitItself) {
    for (const qint64 limit : {qint64(64'000'000), qint64(1024'000'000)}) {
        FakeEngineClock clock;
        IoThrottle throttle(clock);
        throttle.setLimit(limit);
        const qint64 start = clock.nowMs();
        constexpr qint64 kSmall = 16 * 1024;
        constexpr int kCount = 2000;
        for (int i = 0; i < kCount; ++i) ASSERT_TRUE(throttle.acquire(kSmall));
        const double expectedMs = double(kSmall) * kCount * 1000.0 / double(limit);
        EXPECT_NEAR(double(clock.nowMs() - start), expectedMs, 2.0) << limit;
    }
}

TEST(IoThrottle, CancelEndsAWait) {
    FakeEngineClock clock;
    IoThrottle throttle(clock);
    throttle.setLimit(1000);
    std::atomic<bool> cancel{false};
    EXPECT_TRUE(throttle.acquire(1000, &cancel));
    cancel = true;
    EXPECT_FALSE(throttle.acquire(1000, &cancel));
}

}  // namespace
