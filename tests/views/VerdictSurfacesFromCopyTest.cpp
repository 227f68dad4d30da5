/*
 * Runs a real copy for each way it can end and compares what the job, the stored report, the
 * completion card, the progress line, the CSV row and the PDF say about it. One table row holds an
 * ending together with the texts expected for it. For each row the loop empties the card and the
 * destination, fills the card, sets the verification mode or a fault, applies the tuning, copies,
 * and then reads the surfaces one after another. The job's verdict is checked first, because the
 * expected texts mean nothing if the copy ended in another way.
 */
#include "views/CopySurfacesFixture.h"

#include "support/PdfTools.h"
#include "app/CompletionSummary.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "services/PDFReportGenerator.h"
#include "views/history/ReportCardView.h"
#include "services/ReportExport.h"
#include "views/progress/CopyProgressLogic.h"

namespace {

// What every surface says of one real copy through the engine, for each way
// a copy can end: no surface may claim more than the engine proved.
class VerdictSurfacesFromCopyTest : public CopySurfacesFixture {
protected:

    // Three clips in two folders of the card; DCIM/101 holds the last two,
    // the last one large enough to be copied in pieces.
    void fillCard() {
        writeFile(card() + "/DCIM/100/A.MOV", bytes(3000, 1));
        writeFile(card() + "/DCIM/101/B.MOV", bytes(4000, 2));
        writeFile(card() + "/DCIM/101/C.MOV", bytes(100 * 1024, 3));
    }
};

// The first three endings differ in the verification mode alone. The other three run in full mode
// with a fault or a cancel put into the copy.
enum class Ending { full, quick, none, checksumErrors, failedCard, cancelled };

// One ending and what must be read for it. The texts are compared whole except the subtitle and
// the PDF texts, which are looked for inside a longer text.
struct Row {
    const char* name;
    Ending ending;
    CopyVerdict verdict;
    CompletionSummary::Mark mark;
    const char* title;
    const char* subtitle;  // a part of the completion card's subtitle
    const char* verification;
    const char* progressLine;
    const char* csvOutcome;
    const char* csvPassRate;
    qint64 copiedFiles;  // -1: fewer than all, however many the cancel let through
    QStringList pdfSays;
    QStringList pdfNeverSays;
};

TEST_F(VerdictSurfacesFromCopyTest, EverySurfaceSaysWhatTheEngineProved) {
    // The PDF is checked through its extracted text, so without these tools the test fails at the
    // start instead of passing with that part unchecked.
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    using M = CompletionSummary::Mark;
    using V = CopyVerdict;
    // Texts that belong to a comparison of contents. The PDF of a copy that was not fully compared
    // must show none of them.
    const QStringList digestCounts{"3/3 passed", "Pass Rate", "MANIFEST"};
    // Two numbers to know: with 2 of 3 files passed the rate is 66.66…, which is cut to 66.6% and
    // not rounded up to 66.7%. The failed card counts 1 copied file because just A.MOV lies
    // outside the folder that cannot be listed.
    const Row rows[] = {
        {"completed full", Ending::full, V::verified, M::tick, "Copy Complete", "Data safely transferred", "All Passed ✓",
         "All files verified ✓", "verified", "100.0%", 3, {"All Passed", "3/3 passed", "A001/SHA256_MANIFEST.json"}, {}},
        {"quick", Ending::quick, V::sizesChecked, M::neutral, "Copy Complete", "File sizes checked; contents not compared",
         "Sizes checked", "File sizes checked; contents not compared", "sizesChecked", "N/A", 3,
         {"File sizes checked"}, digestCounts},
        {"verification off", Ending::none, V::notVerified, M::neutral, "Copy Complete", "Files copied without verification",
         "Not verified", "Files copied without verification", "notVerified", "N/A", 3, {"Not verified"}, digestCounts},
        {"completed with errors", Ending::checksumErrors, V::checksumErrors, M::warning, "Copy Complete (needs check)",
         "Some files failed verification", "Passed 2, Failed 1", "Copy completed, 1 file failed verification",
         "checksumErrors", "66.6%", 3, {"1 errors", "2/3 passed"}, {}},
        // The unreadable folder's files are not even listed: what could be read is
    // copied and checked, and counted against the card without a rate.
        {"failed card", Ending::failedCard, V::failed, M::warning, "Copy Failed", "Copy failed: 1 folder on the card",
         "Copy Failed", "Copy Failed", "failed", "N/A", 1, {"Copy Failed", "1 of 1 file (", "could not be read"}, {"Pass Rate"}},
        {"cancelled mid-copy", Ending::cancelled, V::cancelled, M::neutral, "Cancelled", " of 3 files (", "Cancelled",
         "Cancelled", "cancelled", "N/A", -1, {"Cancelled", " of 3 files ("}, digestCounts},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a fresh card and an empty destination, so files left by one ending
        // cannot change the counts of the next.
        QDir(card()).removeRecursively();
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        fillCard();
        // tuning outlives the pass of the loop, so a fault set for one row would strike the
        // following ones too.
        tuning.writeFault = {};
        tuning.listingFault = {};
        // With one file at a time, the cancel during C.MOV does not race against other files still
        // being written.
        SettingsStore::standard().setInt("copyParallelism", 1);
        VerificationMode mode = VerificationMode::full;
        if (row.ending == Ending::quick) mode = VerificationMode::quick;
        if (row.ending == Ending::none) mode = VerificationMode::none;
        if (row.ending == Ending::checksumErrors)
            tuning.writeFault = [](const QString& target, qint64 offset, char* data, qint64) {
                // Flips a single bit in the first piece of C.MOV. The size stays the same, so just
                // a comparison of contents can notice it. The test on offset keeps the damage to
                // one place, as the file may arrive in several pieces.
                if (target.contains("C.MOV") && offset == 0) data[10] ^= 0x01;
            };
        if (row.ending == Ending::failedCard)
            tuning.listingFault = [folder = card() + "/DCIM/101"](const QString& path, int entriesRead) {
                // Refuses the one folder with a permission error and returns 0, no error, for the
                // rest. The path is captured by value because the function is stored and runs
                // later, during the copy.
                return path == folder && entriesRead == -1 ? EACCES : 0;
            };
        if (row.ending == Ending::cancelled)
            tuning.writeFault = [this](const QString& target, qint64, char*, qint64) {
                // Cancelling from inside a write of C.MOV makes sure the copy is under way and
                // this file unfinished, so fewer than 3 files can be complete. It may run more
                // than once if further pieces are written.
                if (target.contains("C.MOV")) copier->cancelCopy();
            };
        // Has to come after the faults and settings above and before the copy that is meant to
        // meet them.
        retune();
        const FileCopier::JobPtr job = copy(mode);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->verdict(), row.verdict) << job->errorMessage().toStdString();
        ASSERT_FALSE(copier->reports().isEmpty());
        // Reports of earlier rows are not cleared by this loop, so the newest has to come first
        // for this to be the report of the copy just made.
        const CopyReport report = copier->reports().first();
        EXPECT_EQ(report.verdict(), row.verdict);

        // The completion card.
        const CompletionSummary summary = CompletionSummary::of({job});
        EXPECT_EQ(summary.mark(), row.mark);
        EXPECT_EQ(summary.title(), QString::fromUtf8(row.title));
        EXPECT_TRUE(summary.subtitle().contains(QString::fromUtf8(row.subtitle))) << summary.subtitle().toStdString();
        EXPECT_EQ(summary.verificationText(), QString::fromUtf8(row.verification));
        // Follows the mode that was asked for, not the outcome: it stays true for the failed and
        // the cancelled copy, which also ran in full mode.
        EXPECT_EQ(summary.digestsCompared, mode == VerificationMode::full);

        // The progress view's completion block.
        const auto line = CopyProgressLogic::completionLine(CopyProgressLogic::completionInput(*job));
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->text, QString::fromUtf8(row.progressLine));
        const bool ended = row.verdict == V::failed || row.verdict == V::cancelled;
        EXPECT_EQ(line->detail.contains("copied before it ended"), ended) << line->detail.toStdString();

        // The CSV row: files actually copied, a pass rate only for a content check, the outcome at the end.
        const QStringList columns = csvColumns(report);
        // The highest column read below is 15, so at least 16 are needed.
        ASSERT_GE(columns.size(), 16);
        if (row.copiedFiles >= 0)
            EXPECT_EQ(columns.at(5).toLongLong(), row.copiedFiles);
        else
            EXPECT_LT(columns.at(5).toLongLong(), 3);
        // Holds for the cancelled row too, where the table can give no exact number: the CSV must
        // agree with the job.
        EXPECT_EQ(columns.at(5).toLongLong(), job->copiedFileCount());
        EXPECT_EQ(columns.at(12), QString::fromUtf8(row.csvPassRate));
        EXPECT_EQ(columns.at(15), QString::fromUtf8(row.csvOutcome));

        // The delivery PDF as a reader sees it.
        const QString text = pdfText(report);
        ASSERT_FALSE(text.isEmpty());
        for (const QString& says : row.pdfSays)
            EXPECT_TRUE(text.contains(says)) << says.toStdString() << " in:\n" << text.toStdString();
        for (const QString& never : row.pdfNeverSays) EXPECT_FALSE(text.contains(never)) << never.toStdString();
        // Checked in both directions for each row, so "All Passed" cannot slip into the PDF of an
        // ending whose list of forbidden texts leaves it out.
        EXPECT_EQ(text.contains("All Passed"), row.verdict == V::verified);
        EXPECT_EQ(ReportCardModel::isClean(report), row.verdict == V::verified);
    }
}

}  // namespace
