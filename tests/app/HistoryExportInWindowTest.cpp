#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/VolumeSource.h"
#include "l10n/HistoryTexts.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "views/history/LogView.h"

#include "support/EventLoop.h"
#include "support/HistoryFixture.h"
#include "support/ScriptedSaveFileChooser.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Ctrl+E pressed at once after the window came up, while its history is still
// read: the window says why the export waits (the greyed menu entry's reason)
// and writes nothing; once the history is read the same key exports it.
TEST(HistoryExportInWindow, CtrlEWhileTheHistoryIsReadSaysWhyItWaits) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ASSERT_TRUE(QDir().mkpath(AppPaths::reportsDir()));
    for (const char* card : {"A001", "B002"})
        ASSERT_FALSE(HistoryFixture::report(QLatin1String(card), HistoryFixture::at(2026, 3, 18, 9))
                         .writeToFolder(AppPaths::reportsDir())
                         .isEmpty());
    ScriptedSaveFileChooser chooser;
    ContentView window(std::make_unique<FileCopierBridge>(), std::make_unique<FixedVolumeSource>(), nullptr);
    window.resize(1200, 640);
    // Showing the window starts reading the history; no turn of the event
    // loop has let it finish before the key.
    window.show();
    QApplication::setActiveWindow(&window);
    auto* loading = window.findChild<QLabel*>(QStringLiteral("historyLoading"));
    ASSERT_NE(loading, nullptr);
    ASSERT_TRUE(loading->isVisibleTo(&window));

    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    EXPECT_TRUE(chooser.requests.isEmpty());
    EXPECT_EQ(window.state().toastMessage(), HistoryTexts::exportAllAfterLoading());
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("toast"))->text(), HistoryTexts::exportAllAfterLoading());

    ASSERT_TRUE(waitUntil([&] { return !loading->isVisibleTo(&window); }));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_E, Qt::ControlModifier);
    ASSERT_EQ(chooser.requests.size(), 1);
    EXPECT_TRUE(chooser.requests[0].proposedName.endsWith(QStringLiteral(".csv")));
    ASSERT_TRUE(chooser.cancel());
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
