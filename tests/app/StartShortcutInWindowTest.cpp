#include "app/ContentView.h"
#include "l10n/L10n.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The start keys in the real window: they open the pre-copy confirmation
// only while the copy is ready, and a focused text field keeps Ctrl+C.
TEST(StartShortcutInWindow, OpensTheConfirmationOnlyWhenReadyAndLeavesTextFieldsTheirCopyKeys) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    auto volumes = std::make_unique<FixedVolumeSource>();
    const VolumeInfo card(QStringLiteral("/media/u/A001"), QStringLiteral("A001"), 1'000, 500, true, true, false,
                          QStringLiteral("exfat"), std::nullopt);
    volumes->setVolumes({card});
    ContentView window(std::make_unique<IdleEngine>(), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Nothing selected: the keys start nothing.
    window.state().setDestinationURL(QStringLiteral("/srv/Footage"));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(window.state().showPreCopyConfirm());

    window.state().setBatchSelectedVolumes({card.id});
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("projectNameField"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 2000));
    QTest::keyClicks(field, QStringLiteral("Pilot"));
    field->selectAll();
    QApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Pilot"));
    EXPECT_FALSE(window.state().showPreCopyConfirm());

    field->clearFocus();
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(window.state().showPreCopyConfirm());
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
