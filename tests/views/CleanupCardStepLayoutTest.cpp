#include "l10n/L10n.h"
#include "model/VolumeScanner.h"
#include "views/cleanup/CardSelectionStep.h"
#include "views/cleanup/CleanupView.h"

#include "support/EventLoop.h"
#include "support/LayoutWalk.h"
#include "support/MountFixture.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// A USB disk that is not removable (an external drive, not a camera card)
// beside a card with a camera tag, listed in the card step of a pane as
// narrow as the window's left column: the drive's kind, the card's tag and
// every other text of the rows are whole, in both languages.
TEST(CleanupCardStepLayout, AnExternalDriveAndATaggedCardShowWholeInANarrowPane) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        SCOPED_TRACE(language == AppLanguage::chinese ? "Chinese" : "English");
        MountFixture fx;
        fx.addSysfsPartition(QStringLiteral("pci0000:00/usb1/1-4/block/sdd"), QStringLiteral("sdd1"), QStringLiteral("8:49"),
                             false);
        const QString drive = fx.makeMountPoint(QStringLiteral("Backup Drive With A Long Name"));
        fx.addMount(drive, QStringLiteral("exfat"), QStringLiteral("/dev/sdd1"), QStringLiteral("8:49"));
        const QString card = fx.addCard(QStringLiteral("A001"), 0);
        fx.mountCard(card, 0);
        fx.writeTable();
        VolumeScanner scanner(fx.options());
        ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 2 && !scanner.isScanning(); }, 10000));
        CleanupView view(&scanner, nullptr);
        view.resize(290, 600);
        view.show();
        ASSERT_TRUE(waitUntil([&] { return !view.findChildren<QWidget*>(QStringLiteral("volumeRow")).isEmpty(); }, 30000));
        for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();

        bool kindShown = false;
        for (QLabel* label : view.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == L10n::volumeKindExternalDrive()) kindShown = true;
        EXPECT_TRUE(kindShown);
        const QStringList faults = LayoutWalk::faults(&view);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
    }
    L10n::setCurrent(AppLanguage::english);
}

// The card step's banner draws each of its facts whole, in bold, in both
// languages: no ink reaches a fact's last column, where the label's edge
// would clip it (the last character of "不可恢复" once lost its right side).
TEST(CleanupCardStepLayout, TheBannersFactsAreDrawnWholeToTheirLastCharacter) {
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        SCOPED_TRACE(language == AppLanguage::chinese ? "Chinese" : "English");
        std::unique_ptr<QWidget> banner(CardSelectionStep::warningBanner());
        for (const int width : {290, 600}) {
            banner->resize(width, banner->heightForWidth(width) > 0 ? banner->heightForWidth(width) : 80);
            banner->show();
            for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
            int facts = 0;
            for (QLabel* fact : banner->findChildren<QLabel*>()) {
                const QString text = fact->text();
                if (text != L10n::cleanupOnlyMediaFiles() && text != L10n::cleanupNoFolderDelete() &&
                    text != L10n::cleanupIrreversible())
                    continue;
                ++facts;
                const QImage drawn = fact->grab().toImage();
                const int last = drawn.width() - 1;
                const QRgb ground = drawn.pixel(0, 0);
                int ink = 0;
                for (int y = 0; y < drawn.height(); ++y)
                    if (drawn.pixel(last, y) != ground) ++ink;
                EXPECT_EQ(ink, 0) << text.toStdString() << " at " << width << " px";
            }
            EXPECT_EQ(facts, 3);
        }
    }
    L10n::setCurrent(AppLanguage::english);
}

// Ten cards in a short pane: the user scrolls down the list and ticks a
// card in view there, then another further up. Each tick rebuilds the rows; the list stays
// where the user scrolled it and the card ticked stays under the pointer.
TEST(CleanupCardStepLayout, TheCardListKeepsItsPlaceWhenACardIsTicked) {
    MountFixture fx;
    for (int i = 0; i < 10; ++i) fx.mountCard(fx.addCard(QStringLiteral("CARD%1").arg(i, 2, 10, QLatin1Char('0')), i), i);
    fx.writeTable();
    VolumeScanner scanner(fx.options());
    ASSERT_TRUE(waitUntil([&] { return scanner.volumes().size() == 10 && !scanner.isScanning(); }, 10000));
    CleanupView view(&scanner, nullptr);
    view.resize(290, 420);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return view.findChildren<QWidget*>(QStringLiteral("volumeRow")).size() >= 10; }, 30000));
    for (int turn = 0; turn < 4; ++turn) QCoreApplication::processEvents();
    auto* list = view.findChild<QScrollArea*>(QStringLiteral("cardList"));
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the list does not scroll in this pane";
    bar->setValue(bar->maximum());
    for (int tick = 0; tick < 2; ++tick) {
        SCOPED_TRACE(tick == 0 ? "the first tick" : "the second tick");
        const int scrolled = bar->value();
        ASSERT_GT(scrolled, 0);
        // The tick box nearest the middle of the list, as the user sees it
        // (the Start button that comes with the first tick takes the list's foot).
        QAbstractButton* lowest = nullptr;
        const int middle = list->viewport()->height() / 2;
        const auto distance = [&](QAbstractButton* box) {
            return std::abs(box->mapTo(list->viewport(), box->rect().center()).y() - middle);
        };
        for (QAbstractButton* box : list->findChildren<QAbstractButton*>(QStringLiteral("volumeCheckBox"))) {
            if (!box->isVisible() || box->isChecked()) continue;
            if (!lowest || distance(box) < distance(lowest)) lowest = box;
        }
        ASSERT_NE(lowest, nullptr);
        QWidget* tickedRow = lowest;
        while (tickedRow && tickedRow->objectName() != QLatin1String("volumeRow")) tickedRow = tickedRow->parentWidget();
        ASSERT_NE(tickedRow, nullptr);
        const QString id = tickedRow->property("volumeId").toString();
        const QPoint at = lowest->mapTo(&view, lowest->rect().center());
        QTest::mouseClick(lowest, Qt::LeftButton, {}, lowest->rect().center());
        for (int turn = 0; turn < 6; ++turn) QCoreApplication::processEvents();
        EXPECT_EQ(bar->value(), scrolled);
        // The row now under the pointer is the card just ticked.
        QWidget* hit = view.childAt(at);
        QWidget* row = hit;
        while (row && row->objectName() != QLatin1String("volumeRow")) row = row->parentWidget();
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->property("volumeId").toString().toStdString(), id.toStdString());
        bar->setValue(std::max(1, bar->maximum() / 2));
    }
}

}  // namespace
