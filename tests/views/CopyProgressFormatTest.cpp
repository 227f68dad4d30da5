/*
 * Pins the texts that a copy's figures are turned into: remaining time, elapsed time, speed, size
 * and percentage. The two time formats are checked in English and Chinese by switching the
 * application's language before each call. Fractions are cut off, not rounded, and values that
 * cannot be shown have a fixed fallback.
 */
#include "views/shared/CopyProgressFormat.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace CopyProgressFormat;

namespace {

class CopyProgressFormatTest : public ::testing::Test {
protected:
    // The language is shared by the whole process, so it is put back for the tests that follow.
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }
};

TEST_F(CopyProgressFormatTest, RemainingTimeIsCompactAndDropsSecondsFromOneHour) {
    L10n::setCurrent(AppLanguage::english);
    // speed 1 byte/s: the remaining bytes are the seconds.
    struct Case { double speed; qint64 copied; qint64 total; const char* english; const char* chinese; };
    // 599 bytes at 10 per second are 59.9 s and show as 59s; 7325 s are 2 h 2 min 5 s, with the 5
    // dropped. No speed, a negative speed or nothing left to copy gives no time at all.
    const Case cases[] = {
        {10, 0, 599, "59s", "59秒"},  // 59.9 s
        {1, 0, 60, "1m0s", "1分0秒"},
        {1, 1, 66, "1m5s", "1分5秒"},
        {1, 0, 3599, "59m59s", "59分59秒"},
        {1, 0, 3600, "1h0m", "1时0分"},
        {1, 0, 7325, "2h2m", "2时2分"},
        {0, 0, 100, "Calculating…", "计算中…"},
        {-3, 0, 100, "Calculating…", "计算中…"},
        {50, 100, 100, "Calculating…", "计算中…"},
    };
    for (const Case& c : cases) {
        L10n::setCurrent(AppLanguage::english);
        EXPECT_EQ(formattedETA(c.speed, c.copied, c.total), QString::fromUtf8(c.english));
        L10n::setCurrent(AppLanguage::chinese);
        EXPECT_EQ(formattedETA(c.speed, c.copied, c.total), QString::fromUtf8(c.chinese));
    }
}

TEST_F(CopyProgressFormatTest, ElapsedTimeIsSpaced) {
    struct Case { double seconds; const char* english; const char* chinese; };
    // From one hour on the seconds go: 3725 s are 1 hr 2 min 5 sec and show as 1 hr 2 min.
    const Case cases[] = {
        {0, "0 sec", "0 秒"}, {0.4, "0 sec", "0 秒"}, {1, "1 sec", "1 秒"}, {59.9, "59 sec", "59 秒"}, {61, "1 min 1 sec", "1 分 1 秒"},
        {125, "2 min 5 sec", "2 分 5 秒"}, {3661, "1 hr 1 min", "1 时 1 分"}, {3725, "1 hr 2 min", "1 时 2 分"},
    };
    for (const Case& c : cases) {
        L10n::setCurrent(AppLanguage::english);
        EXPECT_EQ(formatDuration(c.seconds), QString::fromUtf8(c.english));
        L10n::setCurrent(AppLanguage::chinese);
        EXPECT_EQ(formatDuration(c.seconds), QString::fromUtf8(c.chinese));
    }
}

TEST_F(CopyProgressFormatTest, SpeedsPercentagesAndAverages) {
    EXPECT_EQ(formatSpeed(1'500'000.9), ByteFormatter::format(1'500'000) + "/s");
    EXPECT_EQ(formatSpeed(250'000'000), "250\u00A0MB/s");
    EXPECT_EQ(formatBytes(2'460'000'000), "2.46\u00A0GB");
    EXPECT_EQ(percentText(0.429), "42%");
    EXPECT_EQ(percentText(0), "0%");
    // Values above 1 are not capped here, whereas NaN and numbers as large as 1e300 below fall
    // back to 0%.
    EXPECT_EQ(percentText(1.25), "125%");
    EXPECT_EQ(percentText(0.426), QStringLiteral("42%"));
    EXPECT_EQ(percentText(0.999), QStringLiteral("99%"));
    EXPECT_EQ(percentText(std::nan("")), QStringLiteral("0%"));
    EXPECT_EQ(percentText(1e300), QStringLiteral("0%"));
    EXPECT_EQ(formatSpeed(std::numeric_limits<double>::quiet_NaN()), formatBytes(0) + "/s");
}

}  // namespace
