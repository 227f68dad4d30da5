#include "app/CommandBus.h"
#include "app/CompletionOverlay.h"
#include "app/ContentView.h"
#include "app/PreCopyConfirmView.h"
#include "l10n/L10n.h"
#include "views/cardpicker/CardPickerView.h"
#include "views/cardpicker/CardPickerWidgets.h"
#include "views/cardpicker/CardRowView.h"
#include "views/destpicker/CopyActionBar.h"

#include "support/CardFiles.h"
#include "support/StartInWindow.h"
#include "support/EventLoop.h"
#include "support/FakeCardWindow.h"
#include "support/TempHome.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using JobPtr = std::shared_ptr<CopyJob>;

// Two cards in the real window, both ticked through their rows, with a
// destination: every surface that counts or names the ticked cards is read
// through its widget.
class SelectionInWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        auto engine = std::make_unique<PosedEngine>();
        fake = engine.get();
        cards = std::make_unique<FakeCardWindow>(QStringList{QStringLiteral("A_CARD1"), QStringLiteral("B_CARD2")},
                                                 std::function<void(const QString&)>{}, std::move(engine));
        ASSERT_TRUE(cards->waitForCards());
        a = cards->scanner()->volumes().at(0);
        b = cards->scanner()->volumes().at(1);
        picker = window().findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
        ASSERT_NE(picker, nullptr);
        ASSERT_TRUE(waitUntil([&] { return picker->rowFor(a.id) && picker->rowFor(b.id); }));
        // The fake cards report the size of the disk they live on; the free
        // space is not what these tests look at.
        window().setCapacityProbe([](const QString&) { return std::optional<qint64>(); });
        window().state().setDestinationURL(dest.path());
        QTest::mouseClick(picker->rowFor(a.id)->checkBox(), Qt::LeftButton);
        QTest::mouseClick(picker->rowFor(b.id)->checkBox(), Qt::LeftButton);
        ASSERT_EQ(window().state().batchSelectedVolumes(), (QSet<QUuid>{a.id, b.id}));
    }
    void TearDown() override {
        cards.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    ContentView& window() { return cards->window(); }
    template <typename T>
    T* child(const char* name) {
        return window().findChild<T*>(QString::fromLatin1(name));
    }
    PreCopyConfirmView* sheet() { return child<PreCopyConfirmView>("preCopyConfirmView"); }
    bool listed(const VolumeInfo& card) {
        for (const VolumeInfo& volume : cards->scanner()->volumes())
            if (volume.id == card.id) return true;
        return false;
    }

    // What each surface says about the ticked cards: the card list's count,
    // the bottom bar, the start button, the cards the list shows ticked.
    struct Surfaces {
        int stateCount;
        bool countShown;
        QString countText;
        bool barSummaryShown;
        QString barSource;
        bool startOffered;
        bool startKeysOn;
        int rowsTicked;
    };
    Surfaces read() {
        auto* count = child<QLabel>("selectedCountPill");
        int ticked = 0;
        for (const VolumeInfo& card : {a, b})
            if (CardRowView* row = picker->rowFor(card.id); row && row->checkBox()->isChecked()) ++ticked;
        return {window().state().selectedCount(),
                count->isVisible(),
                count->text(),
                child<QLabel>("pathSource")->isVisible(),
                child<QLabel>("pathSource")->text(),
                child<CopyStartButton>("copyStartButton")->isVisible(),
                child<QShortcut>("copyStartShortcut")->isEnabled(),
                ticked};
    }
    // No way in opens the sheet: the menu's two items and the window's own request.
    void expectNoStartIsOffered() {
        const QList<JobPtr> before = fake->jobs;
        CommandBus::instance().post(AppNotification::startCopy);
        CommandBus::instance().post(AppNotification::startBatchCopy);
        ASSERT_TRUE(startAndWaitForPlaceAnswer(window()));
        EXPECT_EQ(sheet(), nullptr);
        EXPECT_EQ(fake->jobs, before);
        EXPECT_FALSE(window().state().isCopying());
    }

    TempHome home;
    QTemporaryDir dest;
    PosedEngine* fake = nullptr;
    std::unique_ptr<FakeCardWindow> cards;
    CardPickerView* picker = nullptr;
    VolumeInfo a, b;
};

// Mend: after Eject on the completion card the header still counted two
// cards and the bottom bar named them, while the list showed none ticked; the
// batch button stayed on and opened a sheet with no card.
TEST_F(SelectionInWindowTest, EjectOnTheCompletionCardLeavesEverySurfaceWithNoCard) {
    const Surfaces before = read();
    EXPECT_EQ(before.stateCount, 2);
    EXPECT_TRUE(before.countShown);
    EXPECT_EQ(before.countText, "2 Selected");
    EXPECT_EQ(before.barSource, "2 cards");
    EXPECT_TRUE(before.startOffered);
    EXPECT_EQ(before.rowsTicked, 2);

    ASSERT_TRUE(window().startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 2 && window().state().isCopying(); }));
    for (const JobPtr& job : fake->jobs) job->setStatus(CopyJobStatus::completed);
    fake->finish();
    auto* overlay = child<CompletionOverlay>("completionOverlay");
    ASSERT_TRUE(window().state().showCompletionAlert());
    // The system ejects each card: its mount goes away.
    overlay->setEjector([&](const QString& mountPoint, std::function<void(const EjectResult&)> done) {
        cards->unmount(mountPoint);
        done({true, false, {}});
    });
    auto* eject = overlay->findChild<QPushButton*>(QStringLiteral("ejectCardButton"));
    ASSERT_TRUE(waitUntil([&] { return eject->isVisible(); }));
    QTest::mouseClick(eject, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cards->scanner()->volumes().isEmpty() && !cards->scanner()->isScanning(); }));

    const Surfaces after = read();
    EXPECT_EQ(after.stateCount, 0);
    EXPECT_FALSE(after.countShown);
    EXPECT_FALSE(after.barSummaryShown);
    EXPECT_EQ(child<QLabel>("missingRequirementHint")->text(), "Please select a card");
    EXPECT_FALSE(after.startOffered);
    EXPECT_FALSE(after.startKeysOn);
    EXPECT_TRUE(window().state().batchCardDestinations().isEmpty());
    expectNoStartIsOffered();
}

// A card pulled out of its reader leaves the selection at once, and the
// sheet listing it closes with a word instead of copying fewer cards than it
// showed. A start that is reached anyway with no card says why.
TEST_F(SelectionInWindowTest, ACardThatLeavesLeavesTheSelectionAndTheOpenSheet) {
    ASSERT_TRUE(startAndWaitForPlaceAnswer(window()));
    ASSERT_NE(sheet(), nullptr);
    cards->unmount(b.url);
    ASSERT_TRUE(waitUntil([&] { return !listed(b) && !cards->scanner()->isScanning(); }));
    EXPECT_TRUE(waitUntil([&] { return sheet() == nullptr; }, 30000));
    ASSERT_TRUE(window().state().toastMessage().has_value());
    EXPECT_EQ(*window().state().toastMessage(), L10n::contentBatchCardLeft());
    EXPECT_TRUE(fake->jobs.isEmpty());

    const Surfaces one = read();
    EXPECT_EQ(window().state().batchSelectedVolumes(), QSet<QUuid>{a.id});
    EXPECT_EQ(one.countText, "1 Selected");
    EXPECT_EQ(one.barSource, "A_CARD1");
    EXPECT_TRUE(one.startOffered);
    EXPECT_EQ(one.rowsTicked, 1);

    cards->unmount(a.url);
    ASSERT_TRUE(waitUntil([&] { return !listed(a) && !cards->scanner()->isScanning(); }));
    EXPECT_EQ(read().stateCount, 0);
    EXPECT_FALSE(read().startOffered);
    expectNoStartIsOffered();
    EXPECT_FALSE(window().startBatchCopy(dest.path()));
    ASSERT_TRUE(window().state().toastMessage().has_value());
    EXPECT_EQ(*window().state().toastMessage(),
              "No card to copy: the selected cards are no longer connected; tick a card again");
    EXPECT_FALSE(window().state().isCopying());
    EXPECT_FALSE(window().state().isCheckingSpace());
}

// Mend: a card's file count stayed as first read until a restart. It is
// read again when the user ticks the card and when a copy of it ends.
TEST(CardFiguresInWindow, ACardsFiguresAreReadAgainWhenTickedAndAfterACopy) {
    TempHome home;
    L10n::setCurrent(AppLanguage::english);
    QString root;
    auto engine = std::make_unique<PosedEngine>();
    PosedEngine* fake = engine.get();
    FakeCardWindow cards({QStringLiteral("A001")}, [&](const QString& r) { root = r; CardFiles::fill(r, "C", 1, 1); },
                         std::move(engine));
    ASSERT_TRUE(cards.waitForCards());
    ContentView& window = cards.window();
    const VolumeInfo card = cards.scanner()->volumes().first();
    QTemporaryDir dest;
    window.state().setDestinationURL(dest.path());
    auto* picker = window.findChild<CardPickerView*>(QStringLiteral("cardPickerView"));
    ASSERT_TRUE(waitUntil([&] { return picker->rowFor(card.id) != nullptr; }));
    window.setCapacityProbe([](const QString&) { return std::optional<qint64>(); });
    // The detail block of a card ticked again is a new one; the old may
    // still wait for its deletion.
    const auto shownTotal = [&]() -> QString {
        for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("mediaTotalFiles")))
            if (label->isVisible()) return label->text();
        return {};
    };
    QAbstractButton* tick = picker->rowFor(card.id)->checkBox();

    QTest::mouseClick(tick, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shownTotal() == L10n::cardPickerTotalFilesCount(2); }));
    QTest::mouseClick(tick, Qt::LeftButton);
    CardFiles::write(root + QStringLiteral("/DCIM/100MSDCF/C0002.JPG"), 20480);
    QTest::mouseClick(picker->rowFor(card.id)->checkBox(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return shownTotal() == L10n::cardPickerTotalFilesCount(3); }));

    // The card stays ticked through a copy that ends; what changed on it shows.
    ASSERT_TRUE(window.startBatchCopy(dest.path()));
    ASSERT_TRUE(waitUntil([&] { return fake->jobs.size() == 1 && window.state().isCopying(); }));
    CardFiles::write(root + QStringLiteral("/DCIM/100MSDCF/C0003.JPG"), 20480);
    fake->jobs.first()->setStatus(CopyJobStatus::completed);
    fake->finish();
    EXPECT_TRUE(waitUntil([&] { return shownTotal() == L10n::cardPickerTotalFilesCount(4); }));
}

}  // namespace
