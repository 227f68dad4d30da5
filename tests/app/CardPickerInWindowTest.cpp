#include "app/ContentView.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"

#include "support/EventLoop.h"
#include "support/FakeCardWindow.h"
#include "support/TempHome.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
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

// Mend: the pane read the window again only when its cards, destination,
// card folders or remarks changed, so a language switch left every text of
// it, the chips and the toolbar, in the language it was drawn in. Switched
// both ways, each follows at once.
TEST(CardPickerInWindow, TheRowsAndToolbarFollowALanguageSwitch) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    FakeCardWindow cards({QStringLiteral("A001")}, [](const QString& root) {
        QDir().mkpath(root + QStringLiteral("/DCIM"));
        QFile photo(root + QStringLiteral("/DCIM/IMG_0001.JPG"));
        ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
        photo.write("jpeg");
    });
    ContentView& window = cards.window();
    ASSERT_TRUE(cards.waitForCards());
    const QUuid a = cards.scanner()->volumes().at(0).id;
    window.state().setDestinationURL(QStringLiteral("/srv/Footage"));
    window.state().setBatchSelectedVolumes({a});
    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a) != nullptr; }));
    CardRowView* row = picker->rowFor(a);
    auto* type = row->findChild<QLabel*>(QStringLiteral("typeBadge"));
    auto* destPill = row->findChild<QToolButton*>(QStringLiteral("destPill"));
    auto* count = picker->findChild<QLabel*>(QStringLiteral("selectedCountPill"));
    auto* selectAll = picker->findChild<QPushButton*>(QStringLiteral("selectAllButton"));
    auto* deselect = picker->findChild<QPushButton*>(QStringLiteral("deselectButton"));
    ASSERT_TRUE(type && destPill && count && selectAll && deselect);
    auto* eject = row->findChild<QAbstractButton*>(QStringLiteral("ejectButton"));
    ASSERT_NE(eject, nullptr);
    // The card's figures, once its media scan has read the photo.
    auto* media = picker->findChild<QWidget*>(QStringLiteral("mediaResults"));
    ASSERT_TRUE(waitUntil([&] { return media && media->isVisible(); }, 30000));
    const auto imagesRowSays = [&](const QString& name) {
        for (const QLabel* label : picker->findChild<QWidget*>(QStringLiteral("mediaRowImages"))->findChildren<QLabel*>())
            if (label->text() == name) return true;
        return false;
    };

    const struct {
        AppLanguage language;
        const char* kind;
        const char* selectAll;
        const char* deselect;
        const char* count;
        const char* pill;
        const char* eject;
        const char* images;
    } switches[] = {
        {AppLanguage::chinese, "存储卡", "全选", "取消", "已选 1", "目标: Footage", "弹出", "图片"},
        {AppLanguage::english, "Memory Card", "Select All", "Deselect", "1 Selected", "Dest: Footage", "Eject", "Images"},
    };
    for (const auto& to : switches) {
        SCOPED_TRACE(to.kind);
        L10n::setCurrent(to.language);
        EXPECT_TRUE(waitUntil([&] { return type->text().contains(QString::fromUtf8(to.kind)); }, 5000))
            << type->text().toStdString();
        EXPECT_EQ(selectAll->text(), QString::fromUtf8(to.selectAll));
        EXPECT_EQ(deselect->text(), QString::fromUtf8(to.deselect));
        EXPECT_EQ(count->text(), QString::fromUtf8(to.count));
        EXPECT_TRUE(destPill->text().contains(QString::fromUtf8(to.pill))) << destPill->text().toStdString();
        EXPECT_EQ(row->remarkField()->placeholderText(), L10n::cardPickerRemarkPlaceholder());
        EXPECT_EQ(eject->text(), QString::fromUtf8(to.eject));
        EXPECT_TRUE(imagesRowSays(QString::fromUtf8(to.images)));
    }
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
