#include "views/settings/SettingsView.h"

#include "engine/EngineTestSupport.h"
#include "platform/SettingsStore.h"

#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace {

class SettingsThrottleInEngine : public EngineFixture {};

// The limit the pane's slider sets is the rate the copy engine paces its
// writes to: measured on the engine's clock, the bytes written per second
// of waiting match the stop the user chose.
TEST_F(SettingsThrottleInEngine, TheSlidersLimitIsTheRateACopyApplies) {
    constexpr qint64 kBytes = 8'000'000;
    writeFile(card() + "/A.MOV", bytes(kBytes, 21));
    SettingsView pane({}, SettingsStore::standard());
    pane.show();
    QTest::mouseClick(pane.findChild<QPushButton*>(QStringLiteral("moreSettingsHeader")), Qt::LeftButton);
    auto* slider = pane.findChild<QSlider*>(QStringLiteral("ioThrottleSlider"));
    ASSERT_NE(slider, nullptr);

    for (int stop : {1, 2}) {
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Home);
        for (int i = 0; i < stop; ++i) QTest::keyClick(slider, Qt::Key_Right);
        const qint64 limitBytesPerSecond = qint64(stop) * 64 * 1000 * 1000;

        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const qsizetype before = clock.sleeps().size();
        const auto job = copy(VerificationMode::none);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed);
        qint64 waitedMs = 0;
        for (qsizetype i = before; i < clock.sleeps().size(); ++i) waitedMs += clock.sleeps().at(i);
        // The first slice goes at once; the rest is paid for at the limit.
        const double expectedMs = double(kBytes) * 1000.0 / double(limitBytesPerSecond);
        const double firstSliceMs = double(IoThrottle::kSliceBytes) * 1000.0 / double(limitBytesPerSecond);
        EXPECT_GE(double(waitedMs), expectedMs - firstSliceMs - 2) << stop;
        EXPECT_LE(double(waitedMs), expectedMs + 2) << stop;
    }
}

}  // namespace
