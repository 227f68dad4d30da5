// The window keeps the size the user set: no text and no row of a copy raises
// its minimum, before, during or after a batch, whatever the batch's length
// and whatever a cancel has to say.

#include "app/Application.h"
#include "app/BottomBar.h"
#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "app/SplitPanelsView.h"
#include "l10n/L10n.h"
#include "l10n/OutcomeTexts.h"
#include "platform/SettingsStore.h"

#include "support/BatchScene.h"
#include "support/EventLoop.h"
#include "support/HeldCopy.h"
#include "support/TempHome.h"
#include "support/WindowFakes.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class WindowSizeHeld : public ::testing::TestWithParam<AppLanguage> {
protected:
    TempHome home;
    QTemporaryDir cards;
    QTemporaryDir destination;
    ContentView* content = nullptr;
    std::unique_ptr<ImageVoviCopierApp> window;
    QSize minimumBefore;

    void SetUp() override { L10n::setCurrent(GetParam()); }
    void TearDown() override {
        window.reset();
        L10n::setCurrent(AppLanguage::system);
    }

    QList<VolumeInfo> sevenCards() {
        QList<VolumeInfo> volumes;
        for (int i = 1; i <= 7; ++i) {
            volumes << BatchScene::twoClipCard(cards, QStringLiteral("CARD%1").arg(i, 2, 10, QLatin1Char('0')));
        }
        return volumes;
    }

    // The real window as the application builds it, at its default size.
    void open(std::unique_ptr<CopyEngineBridge> engine, const QList<VolumeInfo>& volumesShown) {
        content = new ContentView(std::move(engine), BatchScene::showing(volumesShown), nullptr);
        window = std::make_unique<ImageVoviCopierApp>(content);
        window->resize(1200, 640);
        window->show();
        settle();
        BatchScene::tickForBatch(*content, destination.path(), volumesShown);
        settle();
        minimumBefore = window->minimumSize();
        expectHeld("before the batch");
    }
    static void settle() {
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // The window stands at the size it was given, its minimum where it was
    // before the batch and its content's at the design's 920 × 580.
    void expectHeld(const char* when) {
        SCOPED_TRACE(when);
        settle();
        EXPECT_EQ(window->size(), QSize(1200, 640));
        EXPECT_EQ(window->minimumSize(), minimumBefore);
        EXPECT_EQ(content->minimumSizeHint(), ContentView::kMinimumSize);
    }
};

// Mend: 1200 × 640 became 1200 × 767 in a seven-card batch (640 → 667 with
// two cards in Chinese): the batch rows raised the window's minimum. The
// rows scroll in their own area instead, the first of them in view.
TEST_P(WindowSizeHeld, ASevenCardBatchKeepsTheWindowsSizeAndScrollsItsRows) {
    auto held = std::make_shared<HeldCopy>(destination.path());
    auto engine = std::make_unique<FileCopierBridge>();
    engine->copier().setTuning(HeldCopy::holding(FileCopier::Tuning{}, held));
    const QList<VolumeInfo> volumes = sevenCards();
    open(std::move(engine), volumes);

    ASSERT_TRUE(content->startBatchCopy(destination.path()));
    auto* bar = content->findChild<BottomBar*>(QStringLiteral("bottomBar"));
    ASSERT_TRUE(waitUntil([&] {
        return bar->mood() == BottomBar::Mood::batch &&
               content->findChildren<QWidget*>(QStringLiteral("batchCardRow")).size() == 7;
    }, 60000));
    expectHeld("during the batch");
    auto* rows = content->findChild<QScrollArea*>(QStringLiteral("batchRowsArea"));
    ASSERT_NE(rows, nullptr);
    // The first rows stand in view; the last is scrolled to.
    EXPECT_GT(rows->verticalScrollBar()->maximum(), 0);
    const QList<QWidget*> shown = content->findChildren<QWidget*>(QStringLiteral("batchCardRow"));
    EXPECT_TRUE(rows->viewport()->rect().contains(shown.first()->geometry()));
    rows->ensureWidgetVisible(shown.last(), 0, 0);
    settle();
    EXPECT_TRUE(rows->viewport()->rect().contains(shown.last()->geometry().translated(0, -rows->verticalScrollBar()->value())));

    held->release();
    ASSERT_TRUE(waitUntil([&] { return !content->state().isCopying(); }, 120000));
    expectHeld("after the batch, with its completion card");
}

// Mend: after Cancel on a share that stopped answering, the status line
// "The destination stopped answering (/run/user/…/gvfs/smb-share:port=4452,
// server=127.0.0.1,share=footage/DAY04); …" set the minimum width to 1,914 px
// and it stayed so into the next copy. The share is named as users know it,
// the line wraps, and the window keeps its size, then and in the next copy.
TEST_P(WindowSizeHeld, AHungSharesCancelSaysItWithinTheWindowAndNamesTheShare) {
    auto posed = std::make_unique<PosedEngine>();
    PosedEngine* engine = posed.get();
    const QList<VolumeInfo> volumes = sevenCards().mid(0, 1);
    open(std::move(posed), volumes);

    const QString share = home.filePath(QStringLiteral(
        "runtime/gvfs/smb-share:port=4452,server=127.0.0.1,share=footage/DAY04/a-long-folder-name-of-the-shoot"));
    ASSERT_TRUE(content->startBatchCopy(destination.path()));
    ASSERT_TRUE(waitUntil([&] { return engine->jobs.size() == 1; }, 30000));
    // What the engine leaves of a copy it let go of: cancelled, its message
    // saying why, sealed.
    const auto job = engine->jobs.first();
    job->setStatus(CopyJobStatus::cancelled);
    job->setErrorMessage(OutcomeTexts::destinationStoppedAnswering(share));
    job->seal();
    engine->publish();
    engine->finish();
    ASSERT_TRUE(waitUntil([&] { return !content->state().isCopying(); }));
    auto* status = content->findChild<QLabel*>(QStringLiteral("cancelOutcomeText"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(waitUntil([&] { return status->isVisible(); }));
    QString said = status->text();
    said.remove(QChar(0x200B));  // the break chances long paths get
    EXPECT_FALSE(said.contains(QStringLiteral("smb-share:"))) << said.toStdString();
    EXPECT_TRUE(said.contains(OutcomeTexts::destinationStoppedAnswering(
        L10n::lang() == AppLanguage::english ? QStringLiteral("footage/DAY04/a-long-folder-name-of-the-shoot on 127.0.0.1")
                                             : QStringLiteral("127.0.0.1 上的 footage/DAY04/a-long-folder-name-of-the-shoot"))))
        << said.toStdString();
    // Whole: wrapped within the window, nothing of it cut.
    EXPECT_TRUE(waitUntil([&] {
        const QRect shown(status->mapTo(window.get(), QPoint(0, 0)), status->size());
        return window->rect().contains(shown) && status->height() >= status->heightForWidth(status->width());
    }, 10000)) << status->width() << "×" << status->height() << " needs " << status->heightForWidth(status->width());
    expectHeld("after the cancel");

    // The next copy starts from the window as it was.
    ASSERT_TRUE(content->startBatchCopy(destination.path()));
    ASSERT_TRUE(waitUntil([&] { return engine->jobs.size() == 1 && engine->jobs.first() != job; }, 30000));
    engine->jobs.first()->setStatus(CopyJobStatus::copying);
    engine->publish();
    expectHeld("during the next copy");
    engine->jobs.first()->setStatus(CopyJobStatus::cancelled);
    engine->publish();
    engine->finish();
}

// Mend: the left pane could not be narrowed below about 300 px; its drag
// limit is 200. Dragged to its far left, in copy and in cleanup mode, it
// stands at 200, and the window keeps its size.
TEST_P(WindowSizeHeld, TheLeftPaneGoesDownToTwoHundred) {
    open(std::make_unique<IdleEngine>(), sevenCards().mid(0, 2));
    auto* split = content->findChild<SplitPanelsView*>(QStringLiteral("splitPanels"));
    ASSERT_NE(split, nullptr);
    ASSERT_TRUE(waitUntil([&] { return split->didSetInitialPositions(); }, 30000));
    for (const LeftPanelMode mode : {LeftPanelMode::copy, LeftPanelMode::cleanup}) {
        SCOPED_TRACE(mode == LeftPanelMode::copy ? "copy" : "cleanup");
        content->state().setLeftPanelMode(mode);
        settle();
        split->dragDivider(0, 5);
        settle();
        EXPECT_EQ(split->sizes().at(0), 200);
        expectHeld("narrowed");
        split->dragDivider(0, 300);
        settle();
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowSizeHeld, ::testing::Values(AppLanguage::english, AppLanguage::chinese),
                         [](const ::testing::TestParamInfo<AppLanguage>& info) {
                             return info.param == AppLanguage::english ? "English" : "Chinese";
                         });

}  // namespace
