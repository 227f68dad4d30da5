/*
 * Sends Ctrl+C to a real window in three situations and watches whether the pre-copy confirmation
 * opens: with no card selected, with a card selected but a text field focused, and with the same
 * card after the field lost focus.
 */
#include "app/ContentView.h"
#include "l10n/L10n.h"

#include "support/EventLoop.h"
#include "support/FixedCardWindow.h"
#include "support/TempHome.h"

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
    FixedCardWindow fixture;
    ContentView& window = fixture.window();
    const VolumeInfo& card = fixture.card;
    ASSERT_TRUE(fixture.waitForActive());

    // Nothing selected: the keys start nothing.
    window.state().setDestinationURL(QStringLiteral("/srv/Footage"));
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    // A place check still running could open the confirmation later, so the flag is read only once
    // none is.
    ASSERT_TRUE(waitUntil([&] { return !window.isCheckingPlace(); }));
    EXPECT_FALSE(window.state().showPreCopyConfirm());

    window.state().setBatchSelectedVolumes({card.id});
    auto* field = window.findChild<QLineEdit*>(QStringLiteral("projectNameField"));
    ASSERT_NE(field, nullptr);
    field->setFocus();
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }, 30000));
    QTest::keyClicks(field, QStringLiteral("Pilot"));
    field->selectAll();
    // Emptied first, so that "Pilot" can only come from the key press below.
    QApplication::clipboard()->clear();
    QTest::keyClick(field, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("Pilot"));
    ASSERT_TRUE(waitUntil([&] { return !window.isCheckingPlace(); }));
    EXPECT_FALSE(window.state().showPreCopyConfirm());

    // The selection and destination are unchanged from the step before: only the focus differs, so
    // it alone explains the new result.
    field->clearFocus();
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(waitUntil([&] { return window.state().showPreCopyConfirm(); }));
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
