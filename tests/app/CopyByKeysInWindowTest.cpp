/*
 * Walks one copy through the window by sending keys to whichever widget holds the focus, while a
 * posed engine takes the place of real copying. Each step tabs to a named control, presses a key
 * there and waits for the window's state to show the effect before the next step builds on it. The
 * job's figures and its end are set by hand through the engine, so the completion card appears
 * when the test decides.
 */
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/PreCopyConfirmView.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/shared/FocusRing.h"

#include "support/EventLoop.h"
#include "support/FakeCardWindow.h"
#include "support/ScriptedFolderChooser.h"
#include "support/TempHome.h"
#include "support/TabKeys.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using TabKeys::focused;
using TabKeys::focusedName;

using TabKeys::tabTo;

// The key goes to the widget focused now, not to a named one, so a control that lost the focus is
// not pressed by mistake. A failed assertion here returns from this helper only.
void press(int key) {
    ASSERT_NE(focused(), nullptr);
    QTest::keyClick(focused(), Qt::Key(key));
    QCoreApplication::processEvents();
}

// A copy from start to end by keys alone, in the real window with two cards
// listed: one card is chosen, a destination picked, the copy started and
// confirmed, and the completion card closed. Every control the focus
// reaches on the way is drawn with the ring.
TEST(CopyByKeysInWindow, OneCardIsCopiedAndItsCompletionCardClosedByKeys) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QTemporaryDir dest;
    ScriptedFolderChooser chooser;
    auto engine = std::make_unique<PosedEngine>();
    // Taken before the move empties `engine`; the job is posed and ended through it later.
    PosedEngine* fake = engine.get();
    FakeCardWindow cards({QStringLiteral("A_CARD1"), QStringLiteral("B_CARD2")}, {}, std::move(engine));
    ASSERT_TRUE(cards.waitForCards());
    ContentView& window = cards.window();
    // Reports no capacity figure, so the free space of the machine running the test is not read
    // through this probe.
    window.setCapacityProbe([](const QString&) { return std::optional<qint64>(); });
    const VolumeInfo a = cards.scanner()->volumes().at(0);
    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a.id) != nullptr; }));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto ringed = [] { return FocusRing::ringedControl() == focused(); };

    ASSERT_TRUE(tabTo(&window, QStringLiteral("cardRow")));
    press(Qt::Key_Space);
    EXPECT_EQ(window.state().batchSelectedVolumes(), (QSet<QUuid>{a.id}));
    EXPECT_TRUE(ringed());

    ASSERT_TRUE(tabTo(&window, QStringLiteral("rootDirectoryButton")));
    EXPECT_TRUE(ringed());
    press(Qt::Key_Space);
    ASSERT_EQ(chooser.requests.size(), 1);
    ASSERT_TRUE(chooser.answer(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return window.state().destinationURL() == dest.path(); }));

    ASSERT_TRUE(tabTo(&window, QStringLiteral("copyStartButton")));
    EXPECT_TRUE(ringed());
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return window.preCopyConfirmView() && window.preCopyConfirmView()->isVisible(); }));
    PreCopyConfirmView* sheet = window.preCopyConfirmView();
    // The focus follows the active window, so the sheet must be active before Tab can walk its
    // controls.
    QApplication::setActiveWindow(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet));
    ASSERT_TRUE(tabTo(sheet, QStringLiteral("confirmStartButton")));
    EXPECT_TRUE(ringed()) << "the sheet's start button";
    press(Qt::Key_Space);
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 1 && window.state().isCopying(); }));
    // Figures and status come before finish(), so the job already reads as completed, 3 of 3
    // files, when the run ends.
    fake->jobs[0]->setTotalFileCount(3);
    fake->jobs[0]->setCopiedFileCount(3);
    fake->jobs[0]->setStatus(CopyJobStatus::completed);
    fake->finish();
    auto* overlay = window.findChild<CompletionOverlay*>(QStringLiteral("completionOverlay"));
    ASSERT_TRUE(waitUntil([&] { return overlay->isVisible() && overlay->contentOpacity() == 1.0; }));
    if (QApplication::activeWindow() != &window) QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The card's buttons in their order, each ringed; Tab stays on the card.
    QStringList order;
    TabKeys::press(overlay, 1);
    // Five turns for four buttons: turns 0 to 3 record each once, and turn 4 must find
    // openDestinationButton again, which proves the wrap.
    for (int i = 0; i < 5; ++i) {
        order << focusedName();
        EXPECT_TRUE(overlay->isAncestorOf(focused())) << focusedName().toStdString();
        EXPECT_TRUE(ringed()) << focusedName().toStdString();
        press(Qt::Key_Tab);
    }
    EXPECT_EQ(order, (QStringList{QStringLiteral("openDestinationButton"), QStringLiteral("ejectCardButton"),
                                  QStringLiteral("cleanCardButton"), QStringLiteral("gotItButton"),
                                  QStringLiteral("openDestinationButton")}));
    // The loop's last Tab moved the focus on past openDestinationButton, so gotItButton has to be
    // reached anew.
    ASSERT_TRUE(tabTo(&window, QStringLiteral("gotItButton")));
    press(Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return !window.state().showCompletionAlert() && !overlay->isVisible(); }));
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
