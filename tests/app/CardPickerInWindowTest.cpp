#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"

#include "support/EventLoop.h"
#include "support/MountFixture.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(CardPickerInWindow, TwoCardsDestinationAndRemarkLandInTheWindowsBatchState) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    MountFixture fx;
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-1/block/sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"),
                         true);
    fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-2/block/sdc"), QStringLiteral("sdc1"), QStringLiteral("8:33"),
                         true);
    fx.addMount(fx.makeMountPoint(QStringLiteral("A001")), QStringLiteral("exfat"), QStringLiteral("/dev/sdb1"),
                QStringLiteral("8:17"));
    fx.addMount(fx.makeMountPoint(QStringLiteral("B001")), QStringLiteral("exfat"), QStringLiteral("/dev/sdc1"),
                QStringLiteral("8:33"));
    fx.writeTable();
    auto volumes = std::make_unique<FixtureScannerSource>(fx.options());
    VolumeScanner* scanner = volumes->scanner();
    ContentView window(std::make_unique<IdleEngine>(), std::move(volumes), nullptr);
    window.resize(1200, 640);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return scanner->volumes().size() == 2 && !scanner->isScanning(); }));
    const QUuid a = scanner->volumes().at(0).id;
    const QUuid b = scanner->volumes().at(1).id;
    window.setDestinationURL(QStringLiteral("/srv/Footage"));

    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a) && picker->rowFor(b); }));
    QTest::mouseClick(picker->rowFor(a)->checkBox(), Qt::LeftButton);
    QTest::mouseClick(picker->rowFor(b)->checkBox(), Qt::LeftButton);
    EXPECT_EQ(window.batchSelectedVolumes(), (QSet<QUuid>{a, b}));

    QMenu menu;
    picker->fillPillMenu(b, &menu);
    for (QAction* act : menu.actions())
        if (act->objectName() == QLatin1String("destLockGlobal")) act->trigger();
    EXPECT_EQ(window.batchCardDestinations().value(b), QStringLiteral("/srv/Footage"));

    QLineEdit* remark = picker->rowFor(a)->remarkField();
    QApplication::setActiveWindow(&window);
    remark->setFocus();
    ASSERT_TRUE(waitUntil([&] { return remark->hasFocus(); }, 2000));
    QTest::keyClicks(remark, QStringLiteral(" Crew A "));
    EXPECT_EQ(window.batchCardNames().value(a), QStringLiteral("Crew A"));

    // The window's destination moves: the pinned card keeps its folder.
    window.setDestinationURL(QStringLiteral("/srv/Other"));
    EXPECT_EQ(picker->effectiveDest(b), QStringLiteral("/srv/Footage"));
    EXPECT_EQ(picker->effectiveDest(a), QStringLiteral("/srv/Other"));
    EXPECT_EQ(remark->text(), QStringLiteral(" Crew A "));
}

}  // namespace
