/*
 * Drives a real CopyProgressView from CopyJob setters and reads the outcome back from child
 * widgets found by object name, and from the view's speed recorder. Speed changes reach the
 * recorder as they happen, while drawing waits for a refresh that settle() forces; two tests wait
 * for that refresh instead, to show that it comes by itself. Order matters: what a job did before
 * open() or setJob() was not watched by the view and is not recorded. Settings, language and the
 * stored speed history are shared state outside the view.
 */
#include "views/progress/CopyProgressView.h"

#include "model/SpeedHistoryRecorder.h"
#include "views/shared/Palette.h"
#include "views/progress/BatchCardListView.h"
#include "views/progress/HashBlockView.h"
#include "views/progress/ProgressBarView.h"
#include "views/progress/ProgressBlockView.h"
#include "views/shared/FittedLabel.h"

#include "ProgressTestSupport.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include <memory>

namespace {

// Holds one job, one view and a count of cancel callbacks. The view is not built with the fixture,
// so a test can first replace the job, prepare its state or change settings and then call open().
class CopyProgressViewTest : public ProgressTest {
protected:
    std::shared_ptr<CopyJob> job = makeJob();
    int cancels = 0;
    // Declared last, so it is destroyed first: the view's callback captures this and increments
    // cancels, which must still exist while the view does.
    std::unique_ptr<CopyProgressView> view;

    // Takes whatever job holds at the moment of the call. Reassigning job afterwards does not
    // reach the view; that needs setJob().
    void open(QList<std::shared_ptr<CopyJob>> batch = {}, bool batchMode = false) {
        view = std::make_unique<CopyProgressView>(job, [this] { ++cancels; }, batch, batchMode);
        view->resize(420, 600);
        view->show();
    }
    template <typename T = QWidget>
    T* find(const char* name) const {
        return view->findChild<T*>(name);
    }
    // Uses isHidden() rather than isVisible(), so the answer is about the widget's own flag and
    // not about a hidden parent. A missing widget records a failure as well as returning false;
    // otherwise EXPECT_FALSE(shown(...)) would pass on a misspelt name.
    bool shown(const char* name) const {
        QWidget* widget = find(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget && !widget->isHidden();
    }
    QString text(const char* name) const { return find<QLabel>(name)->text(); }
    // Progress is drawn on the next refresh; tests look at once.
    void settle() { view->refreshNow(); }
    // Reads the bytes in the settings store instead of asking the recorder, so tests can tell a
    // session that was persisted from one held in memory.
    static QString storedHistory() {
        return QString::fromUtf8(SettingsStore::standard().dataValue(SpeedHistoryRecorder::baselineKey));
    }
};

TEST_F(CopyProgressViewTest, PendingJobShowsWaitingHeaderAndStatisticsOnly) {
    open();
    EXPECT_EQ(text("statusTitle"), "Waiting");
    EXPECT_EQ(text("statusIcon"), "◷");
    EXPECT_FALSE(shown("cancelButton"));
    EXPECT_TRUE(shown("statsCard"));
    // These widgets must exist and be hidden, not be absent, because shown() fails on a name it
    // cannot find.
    for (const char* name : {"batchOverview", "copyProgressBlock", "verifyProgressBlock", "completionBlock",
                             "speedChartSection", "hashBlock", "currentFileRow", "failedFilesSection", "batchCards",
                             "errorBanner", "statsSpeedRow", "statsVerifyRow", "statsEtaRow"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_EQ(text("statsFilesValue"), "0 / 0");
    EXPECT_EQ(text("statsDataValue"), "Zero\u00A0KB / Zero\u00A0KB");
}

// A listed card waiting for another card's copy into its destination root
// says it waits, and can be cancelled meanwhile.
TEST_F(CopyProgressViewTest, ACardWaitingForItsTurnSaysItWaits) {
    open();
    job->setStatus(CopyJobStatus::scanning);
    // The flag changes the title but not the status, which stays scanning; that is why the cancel
    // button remains available.
    job->setWaitingForTurn(true);
    settle();
    EXPECT_EQ(text("statusTitle"), "Waiting");
    EXPECT_TRUE(shown("cancelButton"));
    job->setWaitingForTurn(false);
    settle();
    EXPECT_EQ(text("statusTitle"), "Scanning files…");
}

// In a batch onto a share the cards copy one after another: a listed card
// waiting for its turn, and one not started, say "Waiting" in the card list
// rather than a 0% that reads as a stalled copy; once its turn comes a card
// shows its percentage.
TEST_F(CopyProgressViewTest, CardsWaitingInABatchSayWaitingInTheCardList) {
    job->setTotalBytes(1000);
    job->setCopiedBytes(400);
    job->setStatus(CopyJobStatus::copying);
    auto turn = makeJob("B002", CopyJobStatus::scanning, 0, 1000);
    turn->setWaitingForTurn(true);
    auto queued = makeJob("C003", CopyJobStatus::pending, 0, 0);
    open({job, turn, queued}, true);
    auto* cards = find<BatchCardListView>("batchCards");
    // A hidden label is listed as "-" instead of being skipped, so that positions in the list keep
    // matching the cards.
    auto percents = [&] {
        QStringList texts;
        for (QLabel* label : cards->findChildren<QLabel*>("batchCardPercent"))
            texts << (label->isHidden() ? QStringLiteral("-") : label->text());
        return texts;
    };
    EXPECT_EQ(percents(), (QStringList{"40%", "Waiting", "Waiting"}));
    // Labels already on screen must follow a language change at the next refresh, without the view
    // being rebuilt.
    L10n::setCurrent(AppLanguage::chinese);
    settle();
    EXPECT_EQ(percents(), (QStringList{"40%", "等待开始", "等待开始"}));
    L10n::setCurrent(AppLanguage::english);
    // Once its turn comes, 0 of 1000 bytes is a true 0% and is shown as such, while the pending
    // card still says it waits.
    turn->setWaitingForTurn(false);
    turn->setStatus(CopyJobStatus::copying);
    settle();
    EXPECT_EQ(percents(), (QStringList{"40%", "0%", "Waiting"}));
}

TEST_F(CopyProgressViewTest, CopyingShowsBlockSpeedAndRemainingTimeAndCancelCallsBack) {
    open();
    job->setStatus(CopyJobStatus::scanning);
    job->setTotalBytes(1'000'000'000);
    job->setTotalFileCount(10);
    job->setStatus(CopyJobStatus::copying);
    job->setCopiedBytes(250'000'000);
    job->setCopiedFileCount(2);
    // The first positive speed while copying, and so the first sample of the copy window.
    job->setSpeed(50'000'000);
    job->setCurrentFileName("DCIM/100MSDCF/C0001.MP4");
    settle();

    EXPECT_EQ(text("statusTitle"), "Copying files…");
    auto* block = find<ProgressBlockView>("copyProgressBlock");
    ASSERT_TRUE(shown("copyProgressBlock"));
    // 250,000,000 of 1,000,000,000 bytes.
    EXPECT_EQ(block->percentText(), "25%");
    EXPECT_EQ(block->detailText(), "50\u00A0MB/s");
    EXPECT_EQ(block->color(), Palette::blue());
    EXPECT_EQ(text("statsSpeedValue"), "50\u00A0MB/s");
    EXPECT_EQ(text("statsFilesValue"), "2 / 10");
    EXPECT_EQ(text("statsDataValue"), "250\u00A0MB / 1\u00A0GB");
    // 750,000,000 bytes left at 50,000,000 a second.
    EXPECT_EQ(text("statsEtaValue"), "15s");
    EXPECT_EQ(find<FittedLabel>("currentFileName")->text(), "DCIM/100MSDCF/C0001.MP4");
    EXPECT_FALSE(shown("speedChartSection"));  // one sample so far

    // A second sample is what the chart needs to appear.
    job->setSpeed(60'000'000);
    settle();
    EXPECT_TRUE(shown("speedChartSection"));
    EXPECT_EQ(view->speedRecorder().samples(), (QList<double>{50'000'000, 60'000'000}));

    ASSERT_TRUE(shown("cancelButton"));
    // The click runs the callback, which here only counts. Nothing changes the job's status, so
    // the button must not hide itself.
    QTest::mouseClick(find<QPushButton>("cancelButton"), Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(shown("cancelButton"));  // stays until the status moves on

    job->setSpeed(0);  // stalled: no capsule, no speed row, no remaining time
    settle();
    EXPECT_EQ(block->detailText(), "");
    EXPECT_FALSE(shown("statsSpeedRow"));
    EXPECT_FALSE(shown("statsEtaRow"));
    // The stalled speed must not be appended, nor may it clear the two samples already taken.
    EXPECT_EQ(view->speedRecorder().samples().size(), 2);  // 0 is never a sample
}

TEST_F(CopyProgressViewTest, VerifyingShowsRateHashesAndFileRateChart) {
    // The copy was asked for with MD5; the settings have moved on since.
    CopyRequest asked = job->request();
    asked.fullVerifyAlgorithm = FullVerifyAlgorithm::md5;
    // The algorithm belongs to the request, so a new job is built from the altered copy, and this
    // has to come before open() hands the job to the view.
    job = std::make_shared<CopyJob>(asked);
    // Deliberately different from the request: the hash heading below must still name MD5.
    setSetting("checksumAlgorithm", "SHA-256");
    open();
    job->setStatus(CopyJobStatus::copying);
    job->setSpeed(10'000'000);
    job->setTotalFileCount(340);
    job->setStatus(CopyJobStatus::verifying);
    job->setSpeed(20'000'000);  // a late copy speed while verifying is no copy sample
    job->setValidatedFileCount(120);
    // The first sample of the verify window, which is kept apart from the copy window.
    job->setVerifySpeed(3.5);
    job->setCurrentSourceHash("0123456789abcdef0123456789abcdef");
    job->setCurrentTargetHash("");
    settle();

    EXPECT_EQ(view->speedRecorder().samples(), QList<double>{10'000'000});
    auto* block = find<ProgressBlockView>("verifyProgressBlock");
    ASSERT_TRUE(shown("verifyProgressBlock"));
    // 120 of 340 files is 35.29%, truncated.
    EXPECT_EQ(block->percentText(), "35%");
    EXPECT_EQ(block->detailText(), "120/340  files · 3.5  files/s");
    EXPECT_EQ(block->color(), Palette::green());
    EXPECT_EQ(text("statusTitle"), "Verifying files…");
    EXPECT_EQ(text("statsVerifyValue"), "120 / 340");
    EXPECT_EQ(text("statsErrorsValue"), "0");
    EXPECT_FALSE(shown("speedChartSection"));  // the verify window has one sample

    auto* hash = find<HashBlockView>("hashBlock");
    ASSERT_TRUE(shown("hashBlock"));
    EXPECT_TRUE(text("hashHeading").endsWith("Live Hash Compare (MD5 Verify)"));
    EXPECT_EQ(hash->sourceHash(), "0123456789abcdef0123456789abcdef");
    // A source hash alone is enough to show the block; the target side stays empty until its hash
    // arrives.
    EXPECT_EQ(hash->targetHash(), "");

    // The second verify rate makes the chart appear, now in files per second and without the
    // baseline, which is hidden for this chart.
    job->setVerifySpeed(4.0);
    job->setChecksumErrors(2);
    settle();
    ASSERT_TRUE(shown("speedChartSection"));
    EXPECT_EQ(text("speedLatestValue"), "4.0 files/s");
    EXPECT_FALSE(shown("speedBaseline"));
    EXPECT_EQ(block->color(), Palette::orange());
    // The state's hue, its lightness moved only as far as reading on its card needs.
    const auto hueOf = [](const QColor& c) { return c.hslHueF(); };
    // Only the hue is compared, since the lightness may be adjusted; 0.02 of the 0 to 1 hue circle
    // is about 7 degrees.
    EXPECT_NEAR(hueOf(find<QLabel>("statusIcon")->palette().color(QPalette::WindowText)), hueOf(Palette::orange()), 0.02);
    EXPECT_EQ(text("statsErrorsValue"), "2");
    EXPECT_NEAR(hueOf(find<QLabel>("statsErrorsValue")->palette().color(QPalette::WindowText)), hueOf(Palette::red()), 0.02);
}

TEST_F(CopyProgressViewTest, CompletionSavesOneSessionAndShowsBadges) {
    setSetting("verificationMode", "quick");  // changed since this full copy was asked for
    open();
    job->setVerificationMode(VerificationMode::full);
    job->setStatus(CopyJobStatus::scanning);
    job->setTotalBytes(100);
    job->setTotalFileCount(3);
    job->setStatus(CopyJobStatus::copying);
    job->setSpeed(1000);
    // Together with the 1000 above this gives the average of 2000 expected in the saved session.
    // No refresh lies between the two calls, so sampling cannot depend on drawing.
    job->setSpeed(3000);
    // One of the three results differs from the others, yet the badge below must read 3 passed and
    // no failed badge may show, as the counters say 3 validated and 0 errors.
    job->setFileResults({result(true, true), result(true, false), result(true, true)});
    job->setValidatedFileCount(3);
    letTimePass(*job);
    // The change to completed while the view watches is what saves the session.
    job->setStatus(CopyJobStatus::completed);
    settle();

    ASSERT_EQ(view->speedRecorder().baselineRecords().size(), 1);
    const SpeedSessionRecord saved = view->speedRecorder().baselineRecords().first();
    EXPECT_EQ(saved.sourceName, "A001");
    EXPECT_EQ(saved.averageCopySpeed, 2000.0);
    EXPECT_EQ(saved.verificationMode, "full");  // the copy's own mode
    // The record must also have reached the settings store, not just the recorder's list.
    EXPECT_TRUE(storedHistory().contains("\"sourceName\":\"A001\""));

    EXPECT_EQ(text("statusTitle"), "Copy Complete ✓");
    EXPECT_FALSE(shown("cancelButton"));
    EXPECT_EQ(text("completionStatusLine"), "✔ All files verified ✓");
    EXPECT_TRUE(shown("completionBadges"));
    // The badges count the engine's counters of every file, not the kept
    // results (nor their flags read again under another algorithm).
    auto* passed = find("passedBadge")->findChild<QLabel*>("badgeCount");
    EXPECT_EQ(passed->text(), "3");
    EXPECT_FALSE(shown("failedBadge"));
    EXPECT_TRUE(shown("statsVerifyRow"));

    // An error arriving after completion must still change the badges, title and line: 3 validated
    // with 1 error leaves 2 passed.
    job->setChecksumErrors(1);
    settle();
    // Looked up again rather than read through the earlier pointer, so the check does not depend
    // on the badge widget surviving the redraw.
    EXPECT_EQ(find("passedBadge")->findChild<QLabel*>("badgeCount")->text(), "2");
    ASSERT_TRUE(shown("failedBadge"));
    EXPECT_EQ(find("failedBadge")->findChild<QLabel*>("badgeCount")->text(), "1");
    EXPECT_EQ(find("failedBadge")->findChild<QLabel*>("badgeLabel")->text(), "Failed");
    EXPECT_EQ(text("statusTitle"), "Copy completed (with errors)");
    EXPECT_EQ(text("completionStatusLine"), "✓ Copy completed, 1 file failed verification");

    // The same view given a new run clears the windows, keeps the history.
    job->setStatus(CopyJobStatus::scanning);
    settle();
    // Scanning marks the start of a new run, so the samples of the finished one must not leak into
    // its chart or average.
    EXPECT_TRUE(view->speedRecorder().samples().isEmpty());
    EXPECT_EQ(view->speedRecorder().baselineRecords().size(), 1);
}

TEST_F(CopyProgressViewTest, CancelledStoresNothingAndFailedStoresOne) {
    open();
    job->setStatus(CopyJobStatus::copying);
    job->setSpeed(1000);
    // A speed was sampled before this, so the absence of a session is due to the cancellation and
    // not to a lack of data.
    job->setStatus(CopyJobStatus::cancelled);
    settle();
    EXPECT_TRUE(view->speedRecorder().baselineRecords().isEmpty());
    EXPECT_TRUE(storedHistory().isEmpty());
    EXPECT_EQ(text("completionStatusLine"), "◼ Cancelled");
    EXPECT_FALSE(shown("completionBadges"));
    EXPECT_FALSE(shown("statsVerifyRow"));  // errors are not shown for a cancelled job

    auto failed = makeJob("B002");
    // Handed over before its status changes, so that the view watches the run from the start and
    // can record it.
    view->setJob(failed);
    failed->setStatus(CopyJobStatus::copying);
    failed->setSpeed(500);
    failed->appendFailedFile("DCIM/a.JPG");
    failed->appendFailedFile("DCIM/b.JPG");
    failed->setErrorMessage("Source card removed");
    letTimePass(*failed);
    failed->setStatus(CopyJobStatus::failed);
    settle();
    ASSERT_EQ(view->speedRecorder().baselineRecords().size(), 1);
    EXPECT_EQ(view->speedRecorder().baselineRecords().first().sourceName, "B002");
    EXPECT_EQ(text("statusTitle"), "Copy Failed");
    // Files that failed to copy, counted beside the files as well.
    EXPECT_EQ(text("failedFilesHeading"), "⚠ Copy Failed Files (2)");
    // The file counters were never set and stay at 0 / 0; the failed part is counted from the list
    // of failed files.
    EXPECT_EQ(text("statsFilesValue"), "0 / 0 · 2 failed");
    auto* list = find<QListWidget>("failedFilesList");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "• DCIM/b.JPG");
    EXPECT_LE(list->height(), 100);
    EXPECT_EQ(find<QLabel>("errorBannerText")->text(), "Source card removed");
    // Plain text keeps a message that contains markup characters from being rendered as rich text.
    EXPECT_EQ(find<QLabel>("errorBannerText")->textFormat(), Qt::PlainText);

    // Names that look like markup must appear literally. With the two above the list holds 52
    // entries, so index 51 is the last one added, number 49.
    for (int i = 0; i < 50; ++i) failed->appendFailedFile(QStringLiteral("<b>%1</b>").arg(i));
    settle();
    EXPECT_EQ(list->count(), 52);
    EXPECT_EQ(list->item(51)->text(), "• <b>49</b>");
    EXPECT_EQ(list->height(), 100);  // the rest scrolls
}

TEST_F(CopyProgressViewTest, AJobAlreadyFinishedWhenShownSavesNoSession) {
    job->setStatus(CopyJobStatus::copying);
    job->setSpeed(1000);
    letTimePass(*job);
    job->setStatus(CopyJobStatus::completed);
    // The view first meets the job as completed. It never saw the job reach that status, so it has
    // no run of its own to save.
    open();
    job->setChecksumErrors(0);  // a later change that is no status change
    settle();
    EXPECT_TRUE(view->speedRecorder().baselineRecords().isEmpty());
    EXPECT_TRUE(view->speedRecorder().samples().isEmpty());

    // A new run given to the same view counts against what it showed last.
    auto next = makeJob("B002");
    view->setJob(next);
    next->setStatus(CopyJobStatus::scanning);
    next->setStatus(CopyJobStatus::copying);
    next->setSpeed(2000);
    letTimePass(*next);
    next->setStatus(CopyJobStatus::completed);
    // Checked without settle(): the session is saved on the status change itself, not on the next
    // redraw. The average of 2000 also shows that the first job's speed of 1000 was left out.
    ASSERT_EQ(view->speedRecorder().baselineRecords().size(), 1);
    EXPECT_EQ(view->speedRecorder().baselineRecords().first().averageCopySpeed, 2000.0);
}

TEST_F(CopyProgressViewTest, BatchModeSumsCardsAndOffersCancelWhileAnyCardRuns) {
    auto copying = makeJob("B002", CopyJobStatus::copying, 640, 1000);
    auto cancelled = makeJob("C003", CopyJobStatus::cancelled, 0, 0);
    job->setTotalBytes(1000);
    job->setCopiedBytes(1000);
    job->setStatus(CopyJobStatus::completed);
    // The observed job is already completed, so whatever keeps the cancel button up has to come
    // from the batch.
    open({job, copying, cancelled}, true);

    EXPECT_EQ(text("statusTitle"), "Batch Copy Progress");
    EXPECT_TRUE(shown("cancelButton"));  // another card still copies
    EXPECT_EQ(text("batchOverviewCount"), "1/3 completed");
    // 1000 + 640 + 0 copied of 1000 + 1000 + 0 is 1640/2000, or 82%.
    EXPECT_EQ(text("batchOverviewPercent"), "82%");
    // The 1640 copied bytes are rounded to whole kilobytes, so both sides read 2 KB although the
    // percentage is below 100.
    EXPECT_EQ(text("batchOverviewBytes"), "2\u00A0KB / 2\u00A0KB");
    auto* cards = find<BatchCardListView>("batchCards");
    ASSERT_TRUE(shown("batchCards"));
    ASSERT_EQ(cards->rowCount(), 3);
    const QList<QLabel*> percents = cards->findChildren<QLabel*>("batchCardPercent");
    EXPECT_EQ(percents.at(1)->text(), "64%");
    EXPECT_TRUE(percents.at(2)->isHidden());  // no size known
    // The cancelled card is third in the batch, and its symbol is found at that same position.
    EXPECT_EQ(cards->findChildren<QLabel*>("batchCardSymbol").at(2)->text(), "◼");

    // Another card's progress reaches the overview without the observed job changing.
    copying->setCopiedBytes(1000);
    copying->setStatus(CopyJobStatus::failed);
    // No settle() here: the view has to notice a change in a card other than its own job by
    // itself. The failed card counts as finished, so the text moves from 1 to 2 of 3.
    ASSERT_TRUE(waitUntil([&] { return text("batchOverviewCount") == "2/3 completed"; }, 30000));
    // With one card completed, one failed and one cancelled, nothing is left to cancel.
    EXPECT_FALSE(shown("cancelButton"));
    EXPECT_LE(find<QScrollArea>("batchCardsScroll")->height(), BatchCardListView::kMaxListHeight);
}

TEST_F(CopyProgressViewTest, BatchEdgeCases) {
    // An empty batch still gets the batch title, but there are no cards to sum or list.
    open({}, true);
    EXPECT_EQ(text("statusTitle"), "Batch Copy Progress");
    EXPECT_FALSE(shown("batchOverview"));
    EXPECT_FALSE(shown("batchCards"));
    EXPECT_FALSE(shown("cancelButton"));

    // setBatch() updates the sections at once, which is why no settle() follows.
    view->setBatch({job}, true);
    EXPECT_TRUE(shown("batchOverview"));
    EXPECT_FALSE(shown("batchCards"));
    // The single job has no size yet, so the overview must show 0% rather than divide by zero.
    EXPECT_EQ(text("batchOverviewPercent"), "0%");
    const ProgressBarView::Geometry empty = ProgressBarView::geometry(300, 0);
    // The fill is never narrower than the bar is high, even at zero progress.
    EXPECT_EQ(empty.fillWidth, ProgressBarView::kHeight);
    EXPECT_FALSE(empty.dotVisible);
}

TEST_F(CopyProgressViewTest, ProgressBarGeometry) {
    // The dot needs progress strictly above 0.01: exactly 1% has none, 1.01% does.
    EXPECT_FALSE(ProgressBarView::geometry(200, 0.01).dotVisible);
    EXPECT_TRUE(ProgressBarView::geometry(200, 0.0101).dotVisible);
    const ProgressBarView::Geometry full = ProgressBarView::geometry(200, 1.0);
    EXPECT_EQ(full.fillWidth, 200);
    // The dot is centred on the end of the fill.
    EXPECT_EQ(full.dotCenterX, 200);
    EXPECT_EQ(ProgressBarView::geometry(200, 1.2).fillWidth, 240);  // runs past the track
    const ProgressBarView::Geometry nan = ProgressBarView::geometry(200, std::nan(""));
    // NaN is drawn like zero progress, with the minimum fill and no dot.
    EXPECT_EQ(nan.fillWidth, ProgressBarView::kHeight);
    EXPECT_FALSE(nan.dotVisible);
}

TEST_F(CopyProgressViewTest, ChineseTexts) {
    // Set before open(), so this covers the texts a view is built with; the switch while a view is
    // open is covered by the batch card test.
    L10n::setCurrent(AppLanguage::chinese);
    job->setStatus(CopyJobStatus::copying);
    job->setTotalBytes(100);
    open();
    EXPECT_EQ(text("statusTitle"), "正在拷贝文件…");
    EXPECT_EQ(find<QPushButton>("cancelButton")->text(), "⊗ 取消");
    // Only the end of the heading is compared, leaving whatever stands before the words out of the
    // check.
    EXPECT_TRUE(find<ProgressBlockView>("copyProgressBlock")->findChild<QLabel*>("progressBlockHeading")->text().endsWith("拷贝进度"));
}

TEST_F(CopyProgressViewTest, ManyUpdatesAreDrawnTogetherAndTheLastOneShows) {
    open();
    job->setStatus(CopyJobStatus::copying);
    job->setTotalBytes(1000);
    // The loop runs without returning to the event loop, so the updates pile up before anything
    // can be drawn. Only the last value, 1000 of 1000, gives the 100% awaited below; a view that
    // dropped late updates would stop short of it.
    for (int i = 1; i <= 1000; ++i) job->setCopiedBytes(i);
    // Drawing waits for the refresh; then the final value is there.
    ASSERT_TRUE(waitUntil([&] { return find<ProgressBlockView>("copyProgressBlock")->percentText() == "100%"; }, 30000));
    EXPECT_EQ(text("statsDataValue"), "1\u00A0KB / 1\u00A0KB");
}

}  // namespace
