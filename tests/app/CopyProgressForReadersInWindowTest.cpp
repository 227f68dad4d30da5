#include "support/WindowScenes.h"

#include "app/BottomBar.h"

#include <QAccessible>
#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The scene of `file` on screen (the scenes before it shown on the way, as
// each builds on the last).
bool showScene(WindowScenes& scenes, const QString& file) {
    for (const WindowScenes::Scene& scene : scenes.scenes()) {
        QString why;
        if (!scene.show(why)) return false;
        if (scene.file == file) return true;
    }
    return false;
}

// A running copy: a reader finds a progress bar named for the copy whose
// value is the percent the bar shows, and a speed limit in force is said in
// words in the bar, going when the limit is lifted.
TEST(CopyProgressForReadersTest, TheRunningCopyIsAProgressBarWithItsValueAndSaysItsSpeedLimit) {
    WindowScenes scenes(AppLanguage::english);
    ASSERT_TRUE(scenes.open({1200, 640})) << "the fake card did not appear";
    SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, 64);
    ASSERT_TRUE(showScene(scenes, QStringLiteral("copy-running-failed")));
    auto* strip = scenes.window().findChild<ProgressStrip*>(QStringLiteral("singleProgressBar"));
    ASSERT_TRUE(strip && strip->isVisible());

    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(strip);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->role(), QAccessible::ProgressBar);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Copy progress"));
    QAccessibleValueInterface* value = face->valueInterface();
    ASSERT_TRUE(value);
    EXPECT_EQ(value->currentValue().toInt(), static_cast<int>(std::lround(strip->progress() * 100)));
    // The value follows the bar (this scene's files all fail, so it stands at 0).
    strip->setProgress(0.452, Qt::blue, false);
    const int percent = 45;
    EXPECT_EQ(value->currentValue().toInt(), percent);
    EXPECT_EQ(value->minimumValue().toInt(), 0);
    EXPECT_EQ(value->maximumValue().toInt(), 100);
    EXPECT_EQ(face->text(QAccessible::Value), QString::number(percent) + QLatin1Char('%'));

    auto* limit = scenes.window().findChild<QLabel*>(QStringLiteral("speedLimit"));
    ASSERT_TRUE(limit);
    scenes.settle();
    EXPECT_TRUE(limit->isVisible());
    EXPECT_EQ(limit->text(), QStringLiteral("Limited to 64 MB/s"));
    SettingsStore::standard().setInt(EngineSettings::Keys::ioThrottleMB, 0);
    scenes.settle();
    EXPECT_FALSE(limit->isVisible());
}

}  // namespace
