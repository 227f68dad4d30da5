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
#include <QHash>
#include <QMenu>
#include <QMessageBox>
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

// Mend: the destination drive's Eject stayed live in the card list while a
// copy wrote to it (pressed during "Writing checksum manifests…", the app ran
// umount). Every drive the batch reads or writes, its card, the destination's
// and the backup's, offers no Eject, from its row or its menu, until the batch
// has ended; a drive the batch does not touch keeps its Eject throughout.
TEST(CardPickerInWindow, NoDriveACopyReadsOrWritesOffersAnEjectUntilTheCopyEnds) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    auto posed = std::make_unique<PosedEngine>();
    PosedEngine* engine = posed.get();
    FakeCardWindow drives({QStringLiteral("A001"), QStringLiteral("DEST1"), QStringLiteral("BKP1"), QStringLiteral("OTHER")},
                          {}, std::move(posed));
    ContentView& window = drives.window();
    ASSERT_TRUE(drives.waitForCards());
    QHash<QString, VolumeInfo> byName;
    for (const VolumeInfo& volume : drives.scanner()->volumes()) byName.insert(volume.name, volume);
    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(byName.value("OTHER").id) != nullptr; }));
    const QString destination = byName.value("DEST1").url + QStringLiteral("/Footage");
    const QString backup = byName.value("BKP1").url + QStringLiteral("/Backup/Day1");
    ASSERT_TRUE(QDir().mkpath(destination) && QDir().mkpath(backup));
    window.state().setDestinationURL(destination);
    window.state().setBackupURL(backup);
    window.state().setBatchSelectedVolumes({byName.value("A001").id});

    const auto ejectOffered = [&](const char* name) {
        const VolumeInfo volume = byName.value(name);
        CardRowView* row = picker->rowFor(volume.id);
        const bool button = row->findChild<QAbstractButton*>(QStringLiteral("ejectButton"))->isVisibleTo(row);
        std::unique_ptr<QMenu> menu(picker->volumeContextMenu(volume));
        const bool item = menu->findChild<QAction*>(QStringLiteral("ejectAction")) != nullptr;
        EXPECT_EQ(button, item) << name;
        return button;
    };
    for (const char* name : {"A001", "DEST1", "BKP1", "OTHER"}) EXPECT_TRUE(ejectOffered(name)) << name;

    // The fake card's size is a real card's: the drives say they have the room.
    window.setCapacityProbe([](const QString&) { return std::optional<qint64>(qint64(1) << 50); });
    ASSERT_TRUE(window.startBatchCopy(destination));
    ASSERT_TRUE(waitUntil([&] { return window.state().isCopying() && engine->jobs.size() == 1; }, 30000));
    const auto job = engine->jobs.first();
    // The copy's stages, its last file verified and its manifests being written included.
    for (const auto& [status, stage] : {std::pair{CopyJobStatus::copying, FinishingStage::none},
                                        std::pair{CopyJobStatus::verifying, FinishingStage::checksumManifests},
                                        std::pair{CopyJobStatus::completed, FinishingStage::deliveryReport}}) {
        job->setStatus(status);
        job->setFinishingStage(stage);
        engine->publish();
        QCoreApplication::processEvents();
        for (const char* name : {"A001", "DEST1", "BKP1"}) EXPECT_FALSE(ejectOffered(name)) << name;
        EXPECT_TRUE(ejectOffered("OTHER"));
    }
    job->setFinishingStage(FinishingStage::none);
    engine->finish();
    ASSERT_TRUE(waitUntil([&] { return !window.state().isCopying(); }));
    QCoreApplication::processEvents();
    for (const char* name : {"A001", "DEST1", "BKP1", "OTHER"}) EXPECT_TRUE(ejectOffered(name)) << name;
}

// Mend: the card list's Eject refused by the system (here umount: the folder
// is no mount of the kernel's) said so on the console only. The window says
// which card and why.
TEST(CardPickerInWindow, AnEjectTheSystemRefusesIsSaidInTheWindowWithItsReason) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    FakeCardWindow cards({QStringLiteral("A001")});
    ContentView& window = cards.window();
    ASSERT_TRUE(cards.waitForCards());
    const VolumeInfo a = cards.scanner()->volumes().at(0);
    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a.id) && picker->rowFor(a.id)->isVisible(); }));
    QTest::mouseClick(picker->rowFor(a.id)->findChild<QAbstractButton*>(QStringLiteral("ejectButton")), Qt::LeftButton);
    QMessageBox* alert = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        alert = window.findChild<QMessageBox*>(QStringLiteral("ejectRefusedAlert"));
        return alert && alert->isVisible();
    }, 90000));
    EXPECT_TRUE(alert->text().startsWith(QStringLiteral("A001 could not be ejected: "))) << alert->text().toStdString();
    // The system's own words follow the card's name.
    EXPECT_GT(alert->text().size(), QStringLiteral("A001 could not be ejected: ").size());
    EXPECT_TRUE(picker->rowFor(a.id) != nullptr);
    alert->buttons().first()->click();
}

}  // namespace
