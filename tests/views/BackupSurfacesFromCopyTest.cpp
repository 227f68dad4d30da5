// The backup copy of a real copy through the engine, as every surface tells
// it: whether it was made, where, how much of it, and that it was not
// verified; and a backup that fails part-way fails the job everywhere.

#include "views/CopySurfacesFixture.h"

#include "app/CompletionOverlay.h"
#include "app/WindowState.h"
#include "engine/EngineLog.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "services/PDFReportGenerator.h"
#include "services/ReportExport.h"
#include "support/PdfTools.h"
#include "support/TodaysLog.h"
#include "views/history/ReportCardView.h"

#include <QLabel>

namespace {

class BackupSurfacesFromCopyTest : public CopySurfacesFixture {
protected:
    QString backup() const { return dir.filePath("backup"); }

    // The CSV row's value under `title`.
    static QString csvValue(const CopyReport& report, const QString& title) {
        return csvRow(report).value(title, QStringLiteral("<none>"));
    }
    static QString engineLog() {
        return TodaysLog::read();
    }
    // The lines the history card shows under the report.
    static QStringList historyLines(const CopyReport& report) {
        ReportCardView card(report, true);
        QStringList lines;
        for (const QLabel* label : card.findChildren<QLabel*>(QStringLiteral("reportOutcome"))) lines << asRead(label->text());
        return lines;
    }
};

TEST_F(BackupSurfacesFromCopyTest, TheBackupIsAccountedForOnEverySurface) {
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    const struct {
        const char* name;
        bool fails;
        BackupCopy::State state;
        qint64 files;
        CopyVerdict verdict;
        const char* line;     // the start of the backup's line on the card, the history and the PDF
        const char* logLine;  // the start of the engine log's line
    } cases[] = {
        {"whole", false, BackupCopy::State::complete, 3, CopyVerdict::verified, "Backup copy made in ",
         "💾 Backup copy made: "},
        // The backup's DCIM/101 cannot be made (a file stands at its place):
        // two of the three files miss the backup.
        {"part-way", true, BackupCopy::State::failed, 1, CopyVerdict::failed, "Backup copy failed: 1 of 3 files",
         "❌ Backup copy failed: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& folder : {card(), dest(), backup()}) QDir(folder).removeRecursively();
        QDir().mkpath(dest());
        QDir().mkpath(backup());
        writeFile(card() + "/DCIM/100/A.MOV", bytes(3000, 1));
        writeFile(card() + "/DCIM/101/B.MOV", bytes(4000, 2));
        writeFile(card() + "/DCIM/101/C.MOV", bytes(100 * 1024, 3));
        if (c.fails) writeFile(backup() + "/A001/DCIM/101", "in the way");

        const FileCopier::JobPtr job = copy(VerificationMode::full, "A001", backup());
        ASSERT_TRUE(job);
        EXPECT_EQ(job->verdict(), c.verdict) << job->errorMessage().toStdString();
        EXPECT_EQ(job->errorMessage().startsWith("Backup copy failed: "), c.fails) << job->errorMessage().toStdString();
        // The job's own counts still describe the destination copy, which is whole.
        EXPECT_EQ(job->copiedFileCount(), 3);
        EXPECT_TRUE(job->failedFiles().isEmpty());
        ASSERT_TRUE(job->backupCopy());
        const BackupCopy backupCopy = *job->backupCopy();
        EXPECT_EQ(backupCopy.state, c.state);
        EXPECT_EQ(backupCopy.path, backup() + "/A001");
        EXPECT_EQ(backupCopy.files, c.files);
        EXPECT_EQ(backupCopy.totalFiles, 3);
        EXPECT_EQ(backupCopy.bytes, c.fails ? 3000 : 3000 + 4000 + 100 * 1024);
        if (!c.fails) {
            EXPECT_EQ(readFile(backup() + "/A001/DCIM/101/C.MOV"), bytes(100 * 1024, 3));
        }

        ASSERT_FALSE(copier->reports().isEmpty());
        const CopyReport report = copier->reports().first();
        EXPECT_EQ(report.verdict(), c.verdict);
        EXPECT_EQ(report.backup, backupCopy);
        // Stored and read back (an older reader ignores the key).
        const auto stored = CopyReport::fromJson(report.toJson());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->backup, backupCopy);
        EXPECT_FALSE(report.toJson().value("backup").toObject().value("verified").toBool(true));

        const QString line = backupCopy.summaryLine();
        EXPECT_TRUE(line.startsWith(QString::fromUtf8(c.line))) << line.toStdString();
        EXPECT_TRUE(line.contains(backup() + "/A001")) << line.toStdString();
        EXPECT_TRUE(line.endsWith("(backup not verified)")) << line.toStdString();

        // The completion card, the history card, the CSV, the PDF and the engine log.
        const QString notes = CompletionCard::notes(job);
        EXPECT_TRUE(notes.contains(line)) << notes.toStdString();
        // The history and the PDF name the backup's failure once, in the
        // message; the backup's line beside it says how far it got.
        const QString beside = backupCopy.summaryLineBeside(report.errorMessage);
        EXPECT_EQ(beside == line, !c.fails) << beside.toStdString();
        EXPECT_TRUE(historyLines(report).contains(beside)) << historyLines(report).join(" | ").toStdString();
        EXPECT_EQ(historyLines(report).join(" | ").count("Backup copy failed"), c.fails ? 1 : 0);
        EXPECT_EQ(csvValue(report, "Outcome"), toRawValue(c.verdict));
        EXPECT_EQ(csvValue(report, "Backup"), toRawValue(c.state));
        EXPECT_EQ(csvValue(report, "Backup Path"), backup() + "/A001");
        EXPECT_EQ(csvValue(report, "Backup Files"), QString::number(c.files));
        EXPECT_EQ(csvValue(report, "Backup Bytes"), QString::number(backupCopy.bytes));
        EXPECT_EQ(csvValue(report, "Backup Verified"), "false");
        const QString pdf = pdfText(report).simplified();
        EXPECT_TRUE(pdf.contains(c.fails ? QStringLiteral("1 of 3 files, ") : QString::fromUtf8(c.line))) << pdf.toStdString();
        EXPECT_EQ(pdf.count("Backup copy failed"), c.fails ? 1 : 0) << pdf.toStdString();
        EXPECT_TRUE(pdf.contains("backup not verified")) << pdf.toStdString();
        EXPECT_EQ(pdf.contains("Copy Failed"), c.fails);
        const QString log = engineLog();
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logLine) + backup() + "/A001 — " + QString::number(c.files) +
                                 "/3 files"))
            << log.toStdString();
    }
}

}  // namespace
