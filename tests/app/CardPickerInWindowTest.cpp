#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"

#include "support/EventLoop.h"
#include "support/FakeCardWindow.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CardPickerInWindow, TwoCardsDestinationAndRemarkLandInTheWindowsBatchState) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    FakeCardWindow cards({QStringLiteral("A001"), QStringLiteral("B001")});
    ContentView& window = cards.window();
    VolumeScanner* scanner = cards.scanner();
    ASSERT_TRUE(cards.waitForCards());
    const QUuid a = scanner->volumes().at(0).id;
    const QUuid b = scanner->volumes().at(1).id;
    window.state().setDestinationURL(QStringLiteral("/srv/Footage"));

    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a) && picker->rowFor(b); }));
    QTest::mouseClick(picker->rowFor(a)->checkBox(), Qt::LeftButton);
    QTest::mouseClick(picker->rowFor(b)->checkBox(), Qt::LeftButton);
    EXPECT_EQ(window.state().batchSelectedVolumes(), (QSet<QUuid>{a, b}));

    QMenu menu;
    picker->fillPillMenu(b, &menu);
    for (QAction* act : menu.actions())
        if (act->objectName() == QLatin1String("destLockGlobal")) act->trigger();
    EXPECT_EQ(window.state().batchCardDestinations().value(b), QStringLiteral("/srv/Footage"));

    QLineEdit* remark = picker->rowFor(a)->remarkField();
    QApplication::setActiveWindow(&window);
    remark->setFocus();
    ASSERT_TRUE(waitUntil([&] { return remark->hasFocus(); }, 30000));
    QTest::keyClicks(remark, QStringLiteral(" Crew A "));
    EXPECT_EQ(window.state().batchCardNames().value(a), QStringLiteral("Crew A"));

    // The window's destination moves: the pinned card keeps its folder.
    window.state().setDestinationURL(QStringLiteral("/srv/Other"));
    EXPECT_EQ(picker->effectiveDest(b), QStringLiteral("/srv/Footage"));
    EXPECT_EQ(picker->effectiveDest(a), QStringLiteral("/srv/Other"));
    EXPECT_EQ(remark->text(), QStringLiteral(" Crew A "));
}

}  // namespace
