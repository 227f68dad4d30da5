#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "views/settings/ShortcutPickerView.h"

#include "support/EventLoop.h"
#include "support/FixedCardWindow.h"
#include "support/TempHome.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class FreeKeys : public HotKeyProbe {
public:
    bool canRegister(QChar, int) override { return true; }
};

// The header's "Custom Shortcut" opens the picker on the stored shortcut;
// what it stores is the key the window starts a copy with.
TEST(ShortcutPickerInWindow, TheChosenShortcutIsStoredAndStartsTheCopy) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    ShortcutConflictDetector::setProbe(std::make_shared<FreeKeys>());
    FixedCardWindow fixture;
    ContentView& window = fixture.window();
    const VolumeInfo& card = fixture.card;
    ASSERT_TRUE(fixture.waitForActive());
    window.state().setDestinationURL(QStringLiteral("/srv/Footage"));
    window.state().setBatchSelectedVolumes({card.id});

    auto* action = window.findChild<QAction*>(QStringLiteral("customShortcutAction"));
    ASSERT_NE(action, nullptr);
    action->trigger();
    auto* sheet = window.findChild<ShortcutPickerView*>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->isVisible());
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("keyCell_B")), Qt::LeftButton);
    QTest::mouseClick(sheet->findChild<QRadioButton*>(QStringLiteral("modifier_18")), Qt::LeftButton, {}, QPoint(8, 10));
    EXPECT_EQ(SettingsStore::standard().stringValue(QStringLiteral("copyShortcutKey")), "b");
    EXPECT_EQ(SettingsStore::standard().intValue(QStringLiteral("copyShortcutModifiers")), 18);
    QTest::mouseClick(sheet->findChild<QPushButton*>(QStringLiteral("shortcutPickerDone")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return window.findChild<ShortcutPickerView*>() == nullptr; }, 2000));
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }, 2000));

    // The old keys start nothing; the new ones open the confirmation.
    QTest::keyClick(&window, Qt::Key_C, Qt::ControlModifier);
    EXPECT_FALSE(window.state().showPreCopyConfirm());
    QTest::keyClick(&window, Qt::Key_B, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(window.state().showPreCopyConfirm());

    ShortcutConflictDetector::setProbe(nullptr);
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
