/*
 * Checks the animation helpers in three layers: the spring and easing curves as plain functions, a
 * value that moves along them, and a widget that slides and fades. The common rule is that the
 * state changes at once and just the painting takes time, so target or visibility is read right
 * after the call and the painted value after waiting. Waiting is done on a condition with a
 * generous limit, because the pace of frames depends on the machine.
 */
#include "views/shared/ViewAnimation.h"

#include "support/EventLoop.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

using namespace ViewAnimation;

TEST(ViewAnimation, SpringStartsAtRestOvershootsWhenUnderdampedAndSettles) {
    // Damping below 1 swings past the target; at exactly 1 and above it the spring approaches from
    // below without crossing.
    const struct {
        double response;
        double damping;
        bool overshoots;
    } springs[] = {{0.3, 0.5, true}, {0.25, 0.4, true}, {0.35, 0.5, true}, {0.3, 1.0, false}, {0.3, 1.5, false}};
    for (const auto& s : springs) {
        SCOPED_TRACE(testing::Message() << s.response << "/" << s.damping);
        EXPECT_DOUBLE_EQ(springValue(0, s.response, s.damping), 0);
        double peak = 0;
        // Looks at each millisecond of two seconds for the highest point. The limit of 1.001 below
        // leaves room for rounding, so a spring that merely reaches 1 does not count as
        // overshooting.
        for (int ms = 1; ms <= 2000; ++ms) peak = std::max(peak, springValue(ms / 1000.0, s.response, s.damping));
        EXPECT_EQ(peak > 1.001, s.overshoots);
        const int settle = springSettleMs(s.response, s.damping);
        EXPECT_GT(settle, 0);
        EXPECT_LT(settle, 2000);
        // An underdamped spring can cross its target and leave it again, so being close at one
        // moment proves little. The value has to stay within 0.002 for the next half second.
        for (int ms = settle; ms < settle + 500; ms += 10)
            EXPECT_NEAR(springValue(ms / 1000.0, s.response, s.damping), 1.0, 0.002) << ms;
    }
    // A stiffer spring settles sooner.
    EXPECT_LT(springSettleMs(0.25, 0.5), springSettleMs(0.35, 0.5));
    // The ease-in-out curve is symmetric and slow at both ends.
    const QEasingCurve curve = easeInOut();
    EXPECT_NEAR(curve.valueForProgress(0), 0, 1e-6);
    EXPECT_NEAR(curve.valueForProgress(0.5), 0.5, 1e-3);
    EXPECT_NEAR(curve.valueForProgress(1), 1, 1e-6);
    EXPECT_LT(curve.valueForProgress(0.1), 0.1);
    EXPECT_GT(curve.valueForProgress(0.9), 0.9);
}

TEST(ViewAnimation, AnimatedValueHoldsItsTargetAtOnceAndPaintsItsWayThere) {
    AnimatedValue value(0.0);
    int changes = 0;
    QObject::connect(&value, &AnimatedValue::valueChanged, [&] { ++changes; });
    value.easeTo(1.0, 0);  // no animation: there at once
    EXPECT_DOUBLE_EQ(value.value(), 1.0);
    EXPECT_FALSE(value.isRunning());

    value.easeTo(0.0, 150);
    EXPECT_DOUBLE_EQ(value.target(), 0.0);
    EXPECT_TRUE(value.isRunning());
    EXPECT_DOUBLE_EQ(value.value(), 1.0);  // nothing painted yet
    ASSERT_TRUE(waitUntil([&] { return !value.isRunning(); }, 30000));
    EXPECT_DOUBLE_EQ(value.value(), 0.0);
    // More than two signals show that the value passed through steps on its way and did not simply
    // jump twice.
    EXPECT_GT(changes, 2);

    // A reversal starts from where the painting stands, not from the old end.
    value.springTo(1.0, 0.3, 0.5);
    // Waits until the spring is visibly on its way, so that the turn happens in the middle of the
    // movement.
    ASSERT_TRUE(waitUntil([&] { return value.value() > 0.3; }, 30000));
    const double reversedFrom = value.value();
    value.springTo(0.0, 0.3, 0.5);
    // No event loop has run since the reading, so a difference here would be a jump caused by the
    // reversal itself.
    EXPECT_DOUBLE_EQ(value.value(), reversedFrom);
    ASSERT_TRUE(waitUntil([&] { return !value.isRunning(); }, 30000));
    EXPECT_DOUBLE_EQ(value.value(), 0.0);

    value.springTo(1.0, 0.3, 0.5);
    // Must also stop the running spring, or its next frame would overwrite 0.25.
    value.setImmediately(0.25);
    EXPECT_FALSE(value.isRunning());
    EXPECT_DOUBLE_EQ(value.value(), 0.25);
}

TEST(ViewAnimation, SlideFadeChangesVisibilityAtOnceAndLeavesNothingBehind) {
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* block = new QLabel(QStringLiteral("Summary"), &host);
    layout->addWidget(block);
    host.resize(200, 100);
    // The host has to be on screen, as the end of this test shows: nothing animates in a hidden
    // one.
    host.show();

    SlideFade::hide(block, 120);
    EXPECT_TRUE(block->isHidden());
    // A picture slides out in its place and takes no clicks.
    auto* ghost = host.findChild<QLabel*>(QStringLiteral("slideFadeGhost"));
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(ghost->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(waitUntil([&] { return host.findChild<QLabel*>(QStringLiteral("slideFadeGhost")) == nullptr; }, 30000));

    SlideFade::show(block, 120);
    EXPECT_TRUE(block->isVisible());
    // The effect is there for the length of the fade and must be taken off afterwards, or the
    // block would go on being painted through it.
    EXPECT_NE(block->graphicsEffect(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return block->graphicsEffect() == nullptr; }, 30000));

    // Without a length, or off screen, nothing animates.
    SlideFade::hide(block, 0);
    EXPECT_TRUE(block->isHidden());
    EXPECT_EQ(host.findChild<QLabel*>(QStringLiteral("slideFadeGhost")), nullptr);
    host.hide();
    SlideFade::show(block, 120);
    // isHidden() and not isVisible(): the block's own flag is cleared, but it cannot be visible
    // while its host is hidden.
    EXPECT_FALSE(block->isHidden());
    EXPECT_EQ(block->graphicsEffect(), nullptr);
}

}  // namespace
