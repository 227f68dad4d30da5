/*
 * Pins the limits SplitClamps::clamp puts on a proposed divider position for a given total width,
 * for dividers 0 and 1.
 */
#include "app/SplitClamps.h"

#include <gtest/gtest.h>

namespace {

TEST(SplitClamps, LeftDividerBetween200And500OrFortyFivePercent) {
    EXPECT_EQ(SplitClamps::clamp(0, 10, 1400), 200);
    EXPECT_EQ(SplitClamps::clamp(0, 900, 1400), 500);      // wider than ~1111: 500
    EXPECT_EQ(SplitClamps::clamp(0, 900, 1000), 450);      // narrower: 45 %
    EXPECT_EQ(SplitClamps::clamp(0, 321, 1000), 321);
    EXPECT_EQ(SplitClamps::clamp(0, 300, 400), 200);       // too narrow: the minimum wins
}

TEST(SplitClamps, RightDividerHeldTwoHundredFromTheRightEdge) {
    // 1200 - 200 = 1000 whatever is proposed, smaller or larger.
    for (double proposed : {0.0, 700.0, 1199.0, 5000.0}) EXPECT_EQ(SplitClamps::clamp(1, proposed, 1200), 1000);
}

}  // namespace
