#include "support/WindowScenes.h"
#include "support/TabKeys.h"

#include "engine/CleanupService.h"
#include "l10n/L10n.h"
#include "views/cleanup/CleanupFlow.h"
#include "views/cleanup/CleanupView.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TabKeys::focused;
using TabKeys::focusedName;

// The real window's cleanup pane worked by keys alone, one card from its
// choice to the last question before anything is deleted.
class CleanupKeysInWindow : public ::testing::Test {
protected:
    void SetUp() override {
        scenes = std::make_unique<WindowScenes>(AppLanguage::english);
        ASSERT_TRUE(scenes->open({1200, 640})) << "the fake card did not appear";
        QApplication::setActiveWindow(&scenes->window());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&scenes->window()));
    }
    void TearDown() override {
        scenes.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    void press(int key) {
        ASSERT_NE(focused(), nullptr);
        QTest::keyClick(focused(), Qt::Key(key));
        scenes->settle();
    }
    // Tab until the control named `name` holds the focus.
    bool tabTo(const QString& name) {
        return TabKeys::tabTo(&scenes->content(), name);
    }

    std::unique_ptr<WindowScenes> scenes;
};

TEST_F(CleanupKeysInWindow, OneCardIsChosenScannedTickedAndConfirmedByKeys) {
    ASSERT_TRUE(tabTo(QStringLiteral("cleanupModeButton")));
    press(Qt::Key_Space);
    CleanupFlow* flow = scenes->cleanupView()->flow();
    const QUuid card = scenes->scanner().volumes().first().id;

    // Space on the card's row ticks it; the row, made anew, keeps the focus.
    ASSERT_TRUE(tabTo(QStringLiteral("volumeRow")));
    press(Qt::Key_Space);
    EXPECT_EQ(flow->selectedVolumeIDs(), (QSet<QUuid>{card}));
    EXPECT_EQ(focusedName(), QStringLiteral("volumeRow"));
    press(Qt::Key_Space);
    EXPECT_TRUE(flow->selectedVolumeIDs().isEmpty());
    press(Qt::Key_Space);
    ASSERT_EQ(flow->selectedVolumeIDs(), (QSet<QUuid>{card}));

    ASSERT_TRUE(tabTo(QStringLiteral("startScanButton")));
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return flow->step() == CleanupStep::selectFolders; }, 20000));
    scenes->settle();

    // A folder's box takes the focus and Space ticks it, the focus staying.
    ASSERT_TRUE(tabTo(QStringLiteral("folderTick")));
    QWidget* box = focused();
    const qsizetype before = flow->service()->selectedFolders().size();
    press(Qt::Key_Space);
    EXPECT_NE(flow->service()->selectedFolders().size(), before);
    EXPECT_EQ(focused(), box);
    press(Qt::Key_Space);
    EXPECT_EQ(flow->service()->selectedFolders().size(), before);
    ASSERT_GT(before, 0);

    ASSERT_TRUE(tabTo(QStringLiteral("folderDeleteButton")));
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return flow->step() == CleanupStep::confirm; }, 20000));
    scenes->settle();
    ASSERT_TRUE(tabTo(QStringLiteral("riskCheckBox")));
    press(Qt::Key_Space);
    EXPECT_TRUE(flow->riskAcknowledged());
    ASSERT_TRUE(tabTo(QStringLiteral("confirmPhraseField")));
    for (const QChar c : flow->confirmPhrase()) {
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(focused(), &key);
    }
    ASSERT_EQ(flow->confirmText(), flow->confirmPhrase());
    ASSERT_TRUE(tabTo(QStringLiteral("permanentDeleteButton")));
    QWidget* deleteButton = focused();
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return scenes->cleanupView()->finalAlert() != nullptr; }));
    QMessageBox* alert = scenes->cleanupView()->finalAlert();
    ASSERT_TRUE(QTest::qWaitForWindowActive(alert));
    // Escape answers Cancel; the focus is back on the button that asked.
    QTest::keyClick(focused() ? focused() : alert, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !flow->showDeleteConfirmAlert(); }));
    // The desktop gives the window back its activation as the alert goes.
    if (!QApplication::activeWindow()) QApplication::setActiveWindow(&scenes->window());
    EXPECT_TRUE(waitUntil([&] { return focused() == deleteButton; })) << "focus on " << focusedName().toStdString();
    EXPECT_EQ(flow->step(), CleanupStep::confirm);
}

}  // namespace
