/*
 * Checks the functions that turn a copy job's state into what the progress screen shows: symbols,
 * colours, titles, visible sections, percentages, remaining time, completion lines and batch
 * totals. Tests pass plain values, or CopyJob objects for the batch sums, and compare the returned
 * struct or text without creating a view. The language is shared state set through
 * L10n::setCurrent. Tests rely on starting in English, so a switch to Chinese comes after the
 * English checks or is paired with a switch back.
 */
#include "views/progress/CopyProgressLogic.h"
#include "platform/ByteFormatter.h"

#include "views/shared/Palette.h"

#include "ProgressTestSupport.h"

#include <cmath>
#include <limits>

using namespace CopyProgressLogic;
using namespace Palette;

namespace {

// Adds nothing to ProgressTest; the separate name gives these tests a suite of their own.
class CopyProgressLogicTest : public ProgressTest {};

TEST_F(CopyProgressLogicTest, StatusTableGivesSymbolColourAndTitlePerStatus) {
    struct Row {
        CopyJobStatus status;
        qint64 errors;
        QString symbol;
        QColor color;
        QString title;
    };
    // Verifying and completed appear twice because the error count changes their look: two errors
    // turn verifying from purple to orange, and one error turns completed from green to orange and
    // changes its title.
    const Row rows[] = {
        {CopyJobStatus::pending, 0, "clock", secondary(), "Waiting"},
        {CopyJobStatus::scanning, 0, "magnifyingglass", blue(), "Scanning files…"},
        {CopyJobStatus::copying, 0, "arrow.right.doc.on.clipboard", green(), "Copying files…"},
        {CopyJobStatus::verifying, 0, "checkmark.shield", named("purple"), "Verifying files…"},
        {CopyJobStatus::verifying, 2, "checkmark.shield", orange(), "Verifying files…"},
        {CopyJobStatus::syncingBackup, 0, "arrow.trianglehead.clockwise", orange(), "Syncing backup…"},
        {CopyJobStatus::completed, 0, "checkmark.circle.fill", green(), "Copy Complete ✓"},
        {CopyJobStatus::completed, 1, "checkmark.circle.fill", orange(), "Copy completed (with errors)"},
        {CopyJobStatus::failed, 0, "xmark.circle.fill", red(), "Copy Failed"},
        {CopyJobStatus::cancelled, 3, "stop.circle.fill", secondary(), "Cancelled"},
    };
    for (const Row& row : rows) {
        // All rows share the same three expectations, so the trace is what tells which row failed.
        SCOPED_TRACE(toRawValue(row.status).toStdString() + " errors " + std::to_string(row.errors));
        // The verdict is derived from the row's own status and error count, so a row cannot pair a
        // status with a verdict that contradicts it. A completed full copy with 0 errors gets the
        // ticked title, with 1 error the "(with errors)" one.
        const StatusAppearance look =
            statusAppearance(row.status, row.errors, copyVerdictOf(row.status, VerificationMode::full, row.errors, 0));
        EXPECT_EQ(look.symbol, row.symbol);
        EXPECT_EQ(look.color, row.color);
        EXPECT_EQ(look.title, row.title);
    }
    // Only a content check earns the tick: a quick copy and one not verified say "Copy Complete".
    EXPECT_EQ(statusAppearance(CopyJobStatus::completed, 0, CopyVerdict::sizesChecked).title, "Copy Complete");
    EXPECT_EQ(statusAppearance(CopyJobStatus::completed, 0, CopyVerdict::sizesChecked).color, blue());
    EXPECT_EQ(statusAppearance(CopyJobStatus::completed, 0, CopyVerdict::notVerified).symbol, "info.circle.fill");
    // Switched last because the comparisons above expect English.
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(statusAppearance(CopyJobStatus::completed, 0, CopyVerdict::verified).title, "拷贝完成 ✓");
}

TEST_F(CopyProgressLogicTest, CancelButtonFollowsTheJobOrAnyActiveBatchJob) {
    using S = CopyJobStatus;
    // Outside batch mode the job's own status decides; verifying and syncing the backup can be
    // cancelled just like copying.
    for (S status : {S::scanning, S::copying, S::verifying, S::syncingBackup})
        EXPECT_TRUE(showsCancelButton(status, false, {}));
    for (S status : {S::pending, S::completed, S::failed, S::cancelled}) {
        EXPECT_FALSE(showsCancelButton(status, false, {S::copying}));  // the batch counts in batch mode only
        // Batch mode with no cards has nothing running, so an idle or finished job shows no
        // button.
        EXPECT_FALSE(showsCancelButton(status, true, {}));
        EXPECT_FALSE(showsCancelButton(status, true, {S::pending, S::completed, S::failed, S::cancelled}));
        // One active card is enough, even beside a finished one and when the observed job itself
        // is idle or finished.
        EXPECT_TRUE(showsCancelButton(status, true, {S::completed, S::syncingBackup}));
    }
    EXPECT_FALSE(hasActiveJobs({}));
}

TEST_F(CopyProgressLogicTest, SectionsFollowStatusAndContent) {
    // One input is carried through all the statuses without being reset. Fields left over from an
    // earlier step therefore show that the status, and not just the content, decides whether a
    // section appears.
    SectionInput in;
    in.status = CopyJobStatus::copying;
    in.copySampleCount = 1;
    Sections s = sections(in);
    EXPECT_TRUE(s.copyBlock);
    EXPECT_FALSE(s.speedChart);  // from the second sample on
    in.copySampleCount = 2;
    EXPECT_TRUE(sections(in).speedChart);

    in.status = CopyJobStatus::verifying;  // copy samples no longer count
    EXPECT_FALSE(sections(in).speedChart);
    // The chart returns once the verify samples reach two of their own; the two copy samples are
    // still in the input and did not help.
    in.verifySampleCount = 2;
    in.hasSourceHash = true;
    s = sections(in);
    EXPECT_TRUE(s.speedChart && s.verifyBlock && s.hashBlock && !s.copyBlock && !s.completionBlock);

    in.status = CopyJobStatus::completed;
    s = sections(in);
    EXPECT_TRUE(s.completionBlock);
    // The source hash and both sample counts are still set here, so it is the completed status
    // that hides these sections.
    EXPECT_FALSE(s.hashBlock || s.speedChart);

    // The overview needs at least one card and the card list at least two, since a single card's
    // list would repeat the overview. The steps below go through 0, 1 and 2 cards.
    in.isBatchMode = true;
    in.batchJobCount = 0;
    s = sections(in);
    EXPECT_FALSE(s.batchOverview || s.batchCards);
    in.batchJobCount = 1;
    s = sections(in);
    EXPECT_TRUE(s.batchOverview);
    EXPECT_FALSE(s.batchCards);
    in.batchJobCount = 2;
    EXPECT_TRUE(sections(in).batchCards);
}

// Truncation is towards zero: 0.999 gives 99, and -0.019 is -1.9 percent and gives -1, where
// rounding down would give -2. Values above 1 pass through, so a caller that wants a ceiling must
// apply it before calling.
TEST_F(CopyProgressLogicTest, PercentIsTruncatedNeverClampedAndNeverFromNonFiniteValues) {
    const std::pair<double, QString> cases[] = {
        {0.0, "0%"},    {0.01, "1%"},   {0.999, "99%"}, {1.0, "100%"},
        {1.2, "120%"},  {-0.019, "-1%"}, {std::nan(""), "0%"},
        {std::numeric_limits<double>::infinity(), "0%"},
    };
    for (const auto& [fraction, text] : cases) EXPECT_EQ(percentText(fraction), text) << fraction;
}

TEST_F(CopyProgressLogicTest, RemainingTimeIsTruncatedAndFallsBackToCalculating) {
    struct Case {
        double speed;
        qint64 copied;
        qint64 total;
        QString english;
        QString chinese;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // The estimate is the bytes left divided by the speed, cut to whole seconds; from an hour on,
    // the seconds are dropped. Row four has 35,999 bytes left at 10 a second, 3,599.9 s, which
    // must read 59m 59s and not round up to an hour. In the last row total minus copied does not
    // fit in qint64, so it must reach the fallback rather than show an overflowed number.
    const Case cases[] = {
        {100'000'000, 0, 1'000'000'000, "10s", "10 秒"},
        {1, 0, 90, "1m 30s", "1 分 30 秒"},
        {1, 0, 3600, "1h 0m", "1 时 0 分"},
        {10, 1, 36000, "59m 59s", "59 分 59 秒"},  // 3,599.9 s
        {0, 0, 100, "Calculating…", "计算中…"},
        {-5, 0, 100, "Calculating…", "计算中…"},
        {std::nan(""), 0, 100, "Calculating…", "计算中…"},
        {inf, 0, 100, "Calculating…", "计算中…"},
        {100, 100, 100, "Calculating…", "计算中…"},   // nothing left
        {1e-300, 0, 1'000'000, "Calculating…", "计算中…"},  // an estimate beyond any clock
        {1, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), "Calculating…", "计算中…"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.english.toStdString());
        L10n::setCurrent(AppLanguage::english);
        EXPECT_EQ(formattedETA(c.speed, c.copied, c.total), c.english);
        L10n::setCurrent(AppLanguage::chinese);
        EXPECT_EQ(formattedETA(c.speed, c.copied, c.total), c.chinese);
    }
    // This call meets all the conditions: copying, a positive speed and bytes left. Each call
    // below breaks one of them: zero speed, NaN speed, nothing left, another status.
    EXPECT_TRUE(showsETA(CopyJobStatus::copying, 10, 0, 100));
    EXPECT_FALSE(showsETA(CopyJobStatus::copying, 0, 0, 100));
    EXPECT_FALSE(showsETA(CopyJobStatus::copying, std::nan(""), 0, 100));
    EXPECT_FALSE(showsETA(CopyJobStatus::copying, 10, 100, 100));
    EXPECT_FALSE(showsETA(CopyJobStatus::verifying, 10, 0, 100));
}

TEST_F(CopyProgressLogicTest, ProgressDetailsAndTitles) {
    // Units are decimal, so 1,500,000 bytes are 1.5 MB, and a no-break space joins the number to
    // its unit.
    EXPECT_EQ(copyDetail(1'500'000), "1.5\u00A0MB/s");
    // No usable speed gives an empty optional instead of a zero rate, so the caller can leave the
    // detail out.
    EXPECT_FALSE(copyDetail(0).has_value());
    EXPECT_FALSE(copyDetail(std::numeric_limits<double>::infinity()).has_value());

    EXPECT_EQ(verifyDetail(120, 340, 3.5), "120/340  files · 3.5  files/s");
    // Unlike the copy detail, the verify detail keeps its file count when the rate is zero or NaN
    // and drops just the rate part.
    EXPECT_EQ(verifyDetail(120, 340, 0), "120/340  files");
    EXPECT_EQ(verifyDetail(1, 2, std::nan("")), "1/2  files");
    EXPECT_EQ(verifyTitle(FullVerifyAlgorithm::both), "Verify Progress (SHA-256 + MD5 Dual Verify)");
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(verifyDetail(120, 340, 3.5), "120/340 个文件 · 3.5 个/秒");
}

TEST_F(CopyProgressLogicTest, CompletionLineAndBadgeCounts) {
    using V = CopyVerdict;
    // Builds the same partial copy each time, 3 of 10 files and 3000 bytes, so that differences
    // between the lines come from the verdict and the failed count alone.
    auto line = [](V verdict, qint64 failed = 0) {
        CompletionInput input;
        input.verdict = verdict;
        input.failedFiles = failed;
        input.copiedFiles = 3;
        input.totalFiles = 10;
        input.copiedBytes = 3000;
        return completionLine(input);
    };
    EXPECT_EQ(line(V::verified)->text, "All files verified ✓");
    EXPECT_EQ(line(V::verified)->color, green());
    EXPECT_EQ(line(V::verified)->detail, "");
    EXPECT_EQ(line(V::sizesChecked)->text, "File sizes checked; contents not compared");
    EXPECT_EQ(line(V::notVerified)->text, "Files copied without verification");
    EXPECT_EQ(line(V::checksumErrors, 1)->text, "Copy completed, 1 file failed verification");
    EXPECT_EQ(line(V::checksumErrors, 2)->text, "Copy completed, 2 files failed verification");
    EXPECT_EQ(line(V::checksumErrors, 2)->color, orange());
    EXPECT_EQ(line(V::failed)->text, "Copy Failed");
    EXPECT_EQ(line(V::failed)->detail, "3 of 10 files (" + ByteFormatter::format(3000) + ") copied before it ended");
    // A copy that went through every file says how many failed instead.
    EXPECT_EQ(line(V::failed, 7)->detail, "3 of 10 files (" + ByteFormatter::format(3000) + ") copied, 7 failed");
    // 3 copied and 7 failed account for all 10 files, so the copy went through the whole list.
    // With 6 failed one file was never reached, and the wording falls back to "before it ended".
    EXPECT_EQ(line(V::failed, 6)->detail, line(V::failed)->detail);
    EXPECT_EQ(line(V::cancelled)->symbol, "stop.circle.fill");
    EXPECT_EQ(line(V::cancelled)->detail, line(V::failed)->detail);
    // A job still running has no completion line at all, so callers must check the optional first.
    EXPECT_FALSE(line(V::unfinished).has_value());
    CompletionInput recopy;
    recopy.verdict = V::verified;
    recopy.alreadyPresentFiles = 3;
    recopy.writtenBesideFiles = 1;
    EXPECT_EQ(completionLine(recopy)->detail, "3 already at the destination · 1 written beside an existing file");
    EXPECT_TRUE(showsBadges(VerificationMode::full, 1));
    EXPECT_FALSE(showsBadges(VerificationMode::quick, 1));
    EXPECT_FALSE(showsBadges(VerificationMode::full, 0));

    // The badges count the job's counters, which cover every file (the kept
    // results stop at 2,000).
    const std::tuple<qint64, qint64, qint64, qint64> cases[] = {
        // validated, checksum errors → passed, failed
        {2600, 1, 2599, 1},
        {3, 0, 3, 0},
        {2, 5, 0, 2},  // never more failed than verified
    };
    // The failed count is capped at the validated count and passed is the rest: 2600 with 1 error
    // gives 2599 and 1. For 2 validated with 5 errors the cap gives 2 failed and 0 passed; without
    // it passed would be -3.
    for (const auto& [validated, errors, passed, failed] : cases) {
        CompletionInput input;
        input.validatedFiles = validated;
        input.checksumErrors = errors;
        const BadgeCounts counts = badgeCounts(input);
        EXPECT_EQ(counts.passed, passed);
        EXPECT_EQ(counts.failed, failed);
    }
}

TEST_F(CopyProgressLogicTest, BatchTotalsCountCancelledInNeither) {
    const auto done = makeJob("A", CopyJobStatus::completed, 100, 100);
    const auto broken = makeJob("B", CopyJobStatus::failed, 20, 200);
    const auto stopped = makeJob("C", CopyJobStatus::cancelled, 30, 300);
    // The cancelled job still adds its bytes: 100 + 20 + 30 = 150 of 100 + 200 + 300 = 600, hence
    // 0.25.
    const BatchTotals totals = batchTotals({done.get(), broken.get(), stopped.get()});
    EXPECT_EQ(totals.totalBytes, 600);
    EXPECT_EQ(totals.copiedBytes, 150);
    EXPECT_DOUBLE_EQ(totals.progress, 0.25);
    EXPECT_EQ(totals.completed, 1);
    EXPECT_EQ(totals.failed, 1);
    // The count text adds completed and failed together, 1 + 1 of 3 jobs; the cancelled job only
    // raises the total.
    EXPECT_EQ(batchCountText(totals), "2/3 completed");

    // An empty batch has zero total bytes, so progress must come out as 0.0 and not as the NaN of
    // 0/0.
    const BatchTotals none = batchTotals({});
    EXPECT_EQ(batchCountText(none), "0/0 completed");
    EXPECT_EQ(none.progress, 0.0);

    // Sizes unknown while scanning: no progress and no card percentage.
    const auto scanning = makeJob("D", CopyJobStatus::scanning, 0, 0);
    EXPECT_EQ(batchTotals({scanning.get()}).progress, 0.0);
    EXPECT_FALSE(cardPercent(*scanning).has_value());
    // More counted than planned never reads above 100.
    const auto over = makeJob("E", CopyJobStatus::verifying, 150, 100);
    EXPECT_EQ(cardPercent(*over), "100%");
    // percentText does not clamp, so reading 100% here shows that batchTotals caps 150/100 itself.
    EXPECT_EQ(percentText(batchTotals({over.get()}).progress), "100%");
    // Sums saturate instead of wrapping to a negative total.
    const auto huge = makeJob("F", CopyJobStatus::copying, 0, std::numeric_limits<qint64>::max());
    EXPECT_EQ(batchTotals({huge.get(), done.get()}).totalBytes, std::numeric_limits<qint64>::max());

    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(batchCountText(totals), "2/3 完成");
}

// Cards still waiting for their scan count by what their volumes hold: a
// batch whose first card is done while two wait is a third done, not whole.
TEST_F(CopyProgressLogicTest, BatchTotalsCountCardsNotYetListedByWhatTheyHold) {
    const auto done = makeJob("A", CopyJobStatus::completed, 100, 100);
    // The volume is built with 1000 and 1000 - used, and the request leaves the job without a
    // listed total, so the used bytes are what the totals have to go by.
    auto waiting = [](const char* name, qint64 used) {
        return std::make_shared<CopyJob>(CopyRequest{
            .source = VolumeInfo(QStringLiteral("/media/u/") + name, name, 1000, 1000 - used, true, true, false,
                                 std::nullopt, std::nullopt),
            .destination = QStringLiteral("/dest")});
    };
    const auto second = waiting("B", 100);
    const auto third = waiting("C", 100);
    // One waiting card stays pending and the other is scanning, as both states must count by their
    // volume.
    third->setStatus(CopyJobStatus::scanning);
    const BatchTotals totals = batchTotals({done.get(), second.get(), third.get()});
    // 100 listed plus 100 for each waiting volume makes 300; 100 done of 300 is 33.3%, truncated
    // to 33.
    EXPECT_EQ(totals.totalBytes, 300);
    EXPECT_EQ(percentText(totals.progress), "33%");
    EXPECT_EQ(batchCountText(totals), "1/3 completed");
    // Once listed, the card's own count replaces its volume's.
    second->setTotalBytes(50);
    second->setStatus(CopyJobStatus::copying);
    // 100 + 50 + 100: the second card now counts by its listed size, while the third still scans
    // and keeps its volume's 100.
    EXPECT_EQ(batchTotals({done.get(), second.get(), third.get()}).totalBytes, 250);
}

TEST_F(CopyProgressLogicTest, CardAppearancePerStatus) {
    // Pending and running cards have no result yet, so their look comes from the status alone.
    const CopyVerdict running = CopyVerdict::unfinished;
    EXPECT_EQ(cardAppearance(CopyJobStatus::pending, running).symbol, "clock");
    EXPECT_EQ(cardAppearance(CopyJobStatus::syncingBackup, running).color, orange());
    EXPECT_EQ(cardAppearance(CopyJobStatus::cancelled, CopyVerdict::cancelled).symbol, "stop.circle.fill");
    EXPECT_EQ(cardAppearance(CopyJobStatus::cancelled, CopyVerdict::cancelled).color, secondary());
    EXPECT_EQ(cardAppearance(CopyJobStatus::failed, CopyVerdict::failed).color, red());
    // A completed card's row is green with a tick only for a content check.
    EXPECT_EQ(cardAppearance(CopyJobStatus::completed, CopyVerdict::verified).symbol, "checkmark.circle.fill");
    EXPECT_EQ(cardAppearance(CopyJobStatus::completed, CopyVerdict::sizesChecked).color, blue());
    EXPECT_EQ(cardAppearance(CopyJobStatus::completed, CopyVerdict::notVerified).symbol, "info.circle.fill");
    EXPECT_EQ(cardAppearance(CopyJobStatus::completed, CopyVerdict::checksumErrors).color, orange());
}

}  // namespace
