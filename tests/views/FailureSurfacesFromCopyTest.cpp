// What a real copy through the engine did beside its plan, as every surface
// tells it: why each failed file failed, which files went beside a different
// file of their name, that a refused copy never listed the card and made no
// backup, and that its log closes every start line.

#include "views/CopySurfacesFixture.h"

#include "app/CompletionOverlay.h"
#include "app/CompletionSummary.h"
#include "app/WindowLogic.h"
#include "app/WindowState.h"
#include "engine/EngineLog.h"
#include "l10n/OutcomeTexts.h"
#include "model/ReportSummaryReader.h"
#include "platform/AppPaths.h"
#include "support/StoredHistory.h"
#include "support/TodaysLog.h"
#include "views/history/ReportCardView.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

class FailureSurfacesFromCopyTest : public CopySurfacesFixture {
protected:
    QString backup() const { return dir.filePath("backup"); }

    // Copies the card with a request of the test's making and waits for the job.
    FileCopier::JobPtr copyWith(CopyRequest request) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        request.source = volume(QStringLiteral("A001"), card());
        copier->startCopy(request);
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }
    static QString engineLog() {
        return TodaysLog::read();
    }
};

// A folder level longer than any file system's name limit (a custom template
// of 300 letters): no file of the card can be made at the destination.
TEST_F(FailureSurfacesFromCopyTest, EachFailedFileGivesItsReasonInBothLanguages) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const QStringList files{"DCIM/100CANON/IMG_0001.JPG", "DCIM/100CANON/IMG_0002.JPG", "DCIM/100CANON/IMG_0003.JPG"};
    for (const QString& file : files) writeFile(card() + "/" + file, bytes(2000, 7));
    const struct {
        AppLanguage language;
        const char* reason;
        const char* heading;
        const char* notCompleted;  // what the message never says of a copy that copied nothing
    } cases[] = {
        {AppLanguage::english, "File name too long for the destination", "3 files failed:", "completed"},
        {AppLanguage::chinese, "文件名对目标而言过长", "3 个文件失败：", "完成"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.language));
        L10n::setCurrent(c.language);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        const FileCopier::JobPtr job = copyWith({.destination = dest(),
                                                 .verificationMode = VerificationMode::full,
                                                 .folderTemplateKey = QStringLiteral("custom"),
                                                 .customFolderPattern = QString(300, QLatin1Char('x'))});
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_EQ(job->copiedFileCount(), 0);
        EXPECT_FALSE(job->errorMessage().contains(QString::fromUtf8(c.notCompleted))) << job->errorMessage().toStdString();
        ASSERT_FALSE(copier->reports().isEmpty());
        const CopyReport report = StoredHistory::full(copier->reports().first());  // as an opened card and an export read it
        ASSERT_EQ(report.failureReasons.size(), files.size());
        QStringList lines;
        for (const FileFailure& failure : report.failureReasons) {
            EXPECT_EQ(failure.reason, FileFailure::Reason::nameTooLong) << failure.detail.toStdString();
            lines << failure.path + QStringLiteral(" — ") + QString::fromUtf8(c.reason);
        }
        lines.sort();
        // Stored and read back.
        const auto stored = CopyReport::fromJson(report.toJson());
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->failureReasons, report.failureReasons);

        // The CSV, parsed: one line per failed file, with its reason.
        QStringList csvLines = csvRow(report).value("Failed File Reasons").split('\n');
        csvLines.sort();
        EXPECT_EQ(csvLines, lines);
        // The PDF as a reader gets it.
        const QString pdf = pdfText(report).simplified();
        for (const QString& line : lines) EXPECT_TRUE(pdf.contains(line)) << pdf.toStdString();
        // The history card and the completion card.
        const QStringList history = historyTexts(report);
        EXPECT_TRUE(history.contains(QString::fromUtf8(c.heading))) << history.join(" | ").toStdString();
        const QString notes = CompletionCard::notes(job);
        for (const QString& line : lines) {
            EXPECT_TRUE(history.contains(line)) << history.join(" | ").toStdString();
            EXPECT_TRUE(notes.contains(line)) << notes.toStdString();
        }
    }
}

// A file whose name holds a right-to-left override reads as itself on every
// surface that names it: the completion card, the history card and the PDF
// show the override by its code, never obey it ("4PM.jpg").
TEST_F(FailureSurfacesFromCopyTest, AFailedNameWithADirectionOverrideReadsAsItselfEverywhere) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    writeFile(card() + QStringLiteral("/DCIM/\u202Egpj.MP4"), bytes(2000, 7));
    const FileCopier::JobPtr job = copyWith({.destination = dest(),
                                             .verificationMode = VerificationMode::full,
                                             .folderTemplateKey = QStringLiteral("custom"),
                                             .customFolderPattern = QString(300, QLatin1Char('x'))});
    ASSERT_TRUE(job);
    ASSERT_EQ(job->failedFiles().size(), 1);
    ASSERT_FALSE(copier->reports().isEmpty());
    const CopyReport report = StoredHistory::full(copier->reports().first());
    const QString shown = QStringLiteral("DCIM/[U+202E]gpj.MP4 — File name too long for the destination");
    const QString notes = CompletionCard::notes(job);
    const QString history = historyTexts(report).join(QLatin1Char('\n'));
    const QString pdf = pdfText(report).simplified();
    for (const auto& [surface, text] : {std::pair{"completion card", notes}, std::pair{"history card", history},
                                        std::pair{"PDF", pdf}}) {
        SCOPED_TRACE(surface);
        EXPECT_TRUE(text.contains(shown)) << text.toStdString();
        EXPECT_FALSE(text.contains(QChar(0x202E)));
        EXPECT_FALSE(text.contains(QStringLiteral("4PM.jpg")));
    }
}

// A card of more files than full verification keeps results for: the file
// that went beside a different file of its name is named all the same.
TEST_F(FailureSurfacesFromCopyTest, AFileWrittenBesideIsNamedOnALargeRunsSurfaces) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    for (int i = 1; i <= 2100; ++i)
        writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), bytes(64, quint32(i)));
    writeFile(dest() + "/A001/DCIM/IMG_0500.JPG", bytes(99, 1));  // somebody else's file of that name
    const QString line = QStringLiteral("DCIM/IMG_0500.JPG → DCIM/IMG_0500 1.JPG");

    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    EXPECT_EQ(job->copiedFileCount(), 2100);
    EXPECT_EQ(readFile(dest() + "/A001/DCIM/IMG_0500 1.JPG"), bytes(64, 500));
    EXPECT_EQ(job->writtenBesideCount(), 1);
    const CopyReport report = StoredHistory::full(copier->reports().first());  // as an opened card and an export read it
    EXPECT_EQ(report.fileResults.size(), 2000);  // the kept results stop short of the card

    const QString notes = CompletionCard::notes(job);
    EXPECT_TRUE(notes.contains(line)) << notes.toStdString();
    EXPECT_TRUE(historyTexts(report).contains(line)) << historyTexts(report).join(" | ").toStdString();
    EXPECT_EQ(csvRow(report).value("Written Beside Paths"), line);
    const QString pdf = pdfText(report).simplified();
    EXPECT_TRUE(pdf.contains(line)) << pdf.toStdString();
}

// A file left at the destination where a folder of the copy must go: the
// files of that folder fail, each saying so in the language in force, and
// the rest of the card is copied.
TEST_F(FailureSurfacesFromCopyTest, AFileWhereAFolderMustGoIsNamedAsTheReason) {
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(900, 1));
    writeFile(card() + "/DCIM/IMG_0002.JPG", bytes(900, 2));
    writeFile(card() + "/MISC/NOTES.TXT", bytes(90, 3));
    writeFile(dest() + "/A001/DCIM", QByteArray("left here by another tool"));
    L10n::setCurrent(AppLanguage::chinese);
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->copiedFileCount(), 1);
    ASSERT_EQ(job->failureReasons().size(), 2);
    for (const FileFailure& failure : job->failureReasons())
        EXPECT_EQ(failure.reason, FileFailure::Reason::folderBlocked) << failure.detail.toStdString();
    const CopyReport report = StoredHistory::full(copier->reports().first());
    EXPECT_TRUE(historyTexts(report).contains(QStringLiteral("DCIM/IMG_0001.JPG — 目标处有一个文件占用了所需文件夹的位置")))
        << historyTexts(report).join(" | ").toStdString();
    EXPECT_EQ(readFile(dest() + "/A001/DCIM"), QByteArray("left here by another tool"));
}

// A copy that went through its whole card with more failures than the window
// names: the stored report keeps every failed file with its reason (the
// history reads it without that list), the CSV, whether of the one report
// or of all, and the PDF name every one under the heading of a copy that
// failed, and the window's surfaces name the first ten and count the rest.
// The history says how many failed, not that the copy stopped early.
TEST_F(FailureSurfacesFromCopyTest, EveryFailedFileIsNamedWithItsReasonInTheDeliveryReport) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    for (int i = 1; i <= 21; ++i)
        writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')), bytes(900, quint32(i)));
    for (int i = 1; i <= 3; ++i) writeFile(card() + QStringLiteral("/MISC/NOTE%1.TXT").arg(i), bytes(90, quint32(40 + i)));
    writeFile(dest() + "/A001/DCIM", QByteArray("left here by another tool"));
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::failed);
    EXPECT_EQ(job->copiedFileCount(), 3);
    ASSERT_EQ(job->failedFiles().size(), 21);
    QStringList lines;  // every failed file with its reason, in the order they failed
    for (const FileFailure& failure : job->failureReasons())
        lines << failure.path + QStringLiteral(" — A file at the destination stands where its folder must be");
    ASSERT_EQ(lines.size(), 21);
    const QString more = QStringLiteral("… and 11 more files");

    // The history holds the report without its list, also as read from its file.
    const CopyReport held = copier->reports().first();
    const std::optional<CopyReport> summary = ReportSummaryReader::read(readFile(held.storedPath));
    ASSERT_TRUE(summary);
    for (const CopyReport& light : {held, *summary}) {
        EXPECT_FALSE(light.holdsLists());
        EXPECT_EQ(light.failedFileCount(), 21);
        EXPECT_EQ(light.failureReasons.size(), kNamedFilesAtMost);
    }
    // Read whole, as an opened card and an export read it: every reason.
    const CopyReport report = StoredHistory::full(held);
    ASSERT_EQ(report.failureReasons, job->failureReasons());

    // The CSV of the report, and of all reports from what the history holds.
    EXPECT_EQ(csvRow(report).value("Failed File Reasons").split('\n'), lines);
    const QString all = ReportExport::allReportsCsv({held});
    const QStringList titles = csvFields(CopyReport::csvHeader());
    const QStringList allRow = csvFields(all.mid(all.indexOf('\n') + 1));
    ASSERT_EQ(allRow.size(), titles.size());
    EXPECT_EQ(allRow.at(titles.indexOf("Failed File Reasons")).split('\n'), lines);

    // The PDF: every file with its reason, under the heading of a copy failure.
    const QString pdf = pdfText(report).simplified();
    EXPECT_TRUE(pdf.contains("Copy Failed Files")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("Verification Failed Files")) << pdf.toStdString();
    for (const QString& line : lines) EXPECT_TRUE(pdf.contains(line)) << line.toStdString();
    EXPECT_TRUE(pdf.contains("3 of 24 files")) << pdf.toStdString();
    EXPECT_FALSE(pdf.contains("before it ended")) << pdf.toStdString();

    // The history card and the completion card: the first ten and the count of the rest.
    const QStringList history = historyTexts(report);
    const QString notes = CompletionCard::notes(job);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(history.contains(lines[i]), i < kNamedFilesAtMost) << lines[i].toStdString();
        EXPECT_EQ(notes.contains(lines[i]), i < kNamedFilesAtMost) << lines[i].toStdString();
    }
    EXPECT_TRUE(history.contains(more)) << history.join(" | ").toStdString();
    EXPECT_TRUE(notes.contains(more)) << notes.toStdString();
    // It ran through the card: it says how many failed, not that it stopped early.
    const QString copied = history.filter(QStringLiteral("3 of 24 files")).join(QLatin1Char('|'));
    EXPECT_TRUE(copied.endsWith(QStringLiteral("copied, 21 failed"))) << history.join(" | ").toStdString();
    EXPECT_TRUE(history.filter(QStringLiteral("before it ended")).isEmpty()) << history.join(" | ").toStdString();
}

// Copies that end before they list the card: their count is unknown, not
// 0/0, the backup they were given is named as not made, and the engine log
// closes what it opened.
TEST_F(FailureSurfacesFromCopyTest, ARefusedCopySaysItsCountIsUnknownAndClosesItsLog) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    for (int i = 1; i <= 28; ++i) writeFile(card() + QStringLiteral("/DCIM/IMG_%1.JPG").arg(i), bytes(500, quint32(i)));
    const struct {
        const char* name;
        QString destination;
        std::optional<QString> backup;
        const char* message;  // the start of the job's message
    } cases[] = {
        {"destination gone", dir.filePath("gone"), std::nullopt, "Destination folder does not exist"},
        {"backup gone", dest(), dir.filePath("gone"), "Backup destination folder does not exist"},
        // A folder that exists and takes no new file, even for the superuser.
        {"backup read-only", dest(), QStringLiteral("/proc"), "Backup destination not writable"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileCopier::JobPtr job =
            copyWith({.destination = c.destination, .verificationMode = VerificationMode::full, .backupURL = c.backup});
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::failed);
        EXPECT_TRUE(job->errorMessage().startsWith(QString::fromUtf8(c.message))) << job->errorMessage().toStdString();
        if (c.backup) {
            // Every refusal names its folder and says that nothing was written.
            EXPECT_TRUE(job->errorMessage().contains(*c.backup)) << job->errorMessage().toStdString();
            EXPECT_TRUE(job->errorMessage().endsWith(QStringLiteral("Nothing was written"))) << job->errorMessage().toStdString();
        }
        const CopyReport report = StoredHistory::full(copier->reports().first());  // as an opened card and an export read it
        EXPECT_FALSE(report.cardListed);
        EXPECT_EQ(report.backup.has_value(), c.backup.has_value());
        const QString notMade = c.backup ? OutcomeTexts::backupNotMade(*c.backup) : QString();
        if (c.backup) {
            EXPECT_EQ(report.backup->state, BackupCopy::State::notMade);
        }

        const QStringList history = historyTexts(report);
        EXPECT_TRUE(history.contains(OutcomeTexts::fileCountUnknown())) << history.join(" | ").toStdString();
        EXPECT_FALSE(history.contains(L10n::logFilesStat(0, 0)));
        EXPECT_EQ(history.contains(notMade), c.backup.has_value()) << history.join(" | ").toStdString();
        EXPECT_EQ(CompletionCard::row(job, "statFiles"), OutcomeTexts::fileCountUnknown());
        const auto row = csvRow(report);
        EXPECT_EQ(row.value("Total Files"), "");
        EXPECT_EQ(row.value("Card Listed"), "false");
        EXPECT_EQ(row.value("Backup"), c.backup ? "notMade" : "");
        const QString pdf = pdfText(report).simplified();
        EXPECT_TRUE(pdf.contains(OutcomeTexts::fileCountUnknown())) << pdf.toStdString();
        if (c.backup) {
            EXPECT_TRUE(pdf.contains(notMade)) << pdf.toStdString();
        }

        // The last start line of the log has its closing line after it.
        const QString log = engineLog();
        const qsizetype start = log.lastIndexOf(QStringLiteral("🚀 Copy start: A001 → ") + c.destination);
        ASSERT_GE(start, 0) << log.toStdString();
        EXPECT_TRUE(log.indexOf(QStringLiteral("❌ Copy failed: A001 — ") + QString::fromUtf8(c.message), start) > start)
            << log.mid(start).toStdString();
    }
}

// A copy cancelled before its backup began says that no backup was made.
TEST_F(FailureSurfacesFromCopyTest, ACancelledCopyNamesTheBackupItDidNotMake) {
    writeFile(card() + "/DCIM/IMG_1.JPG", bytes(500, 1));
    QDir().mkpath(backup());
    tuning.afterScan = [this](const QList<FileEntry>&) { copier->cancelCopy(); };
    retune();
    const FileCopier::JobPtr job = copy(VerificationMode::full, "A001", backup());
    ASSERT_TRUE(job);
    EXPECT_EQ(job->status(), CopyJobStatus::cancelled);
    ASSERT_TRUE(job->backupCopy());
    EXPECT_EQ(job->backupCopy()->state, BackupCopy::State::notMade);
    const QString notMade = OutcomeTexts::backupNotMade(backup());
    EXPECT_TRUE(CompletionCard::notes(job).contains(notMade)) << CompletionCard::notes(job).toStdString();
    const CopyReport report = StoredHistory::full(copier->reports().first());  // as an opened card and an export read it
    EXPECT_TRUE(report.cardListed);
    EXPECT_TRUE(historyTexts(report).contains(notMade));
    EXPECT_TRUE(engineLog().contains(QStringLiteral("💾 Backup copy not made: ") + backup()));
}

// Mend: in a batch, "No backup copy made in …" did not say which card's.
TEST_F(FailureSurfacesFromCopyTest, InABatchEachCardsBackupNoteNamesItsCard) {
    writeFile(card() + "/DCIM/IMG_1.JPG", bytes(500, 1));
    writeFile(card("card2") + "/DCIM/IMG_2.JPG", bytes(500, 2));
    QDir().mkpath(backup());
    tuning.afterScan = [this](const QList<FileEntry>&) { copier->cancelCopy(); };
    retune();
    const QList<FileCopier::JobPtr> jobs =
        batch({volume("A001", card()), volume("   ", card("card2"))}, VerificationMode::full, false, backup());
    ASSERT_EQ(jobs.size(), 2);
    const QStringList notes = CompletionSummary::of(jobs).notes();
    const QString notMade = OutcomeTexts::backupNotMade(backup());
    for (const FileCopier::JobPtr& job : jobs) {
        ASSERT_EQ(job->status(), CopyJobStatus::cancelled);
        EXPECT_TRUE(notes.contains(job->sourceVolume().shownName() + ": " + notMade)) << notes.join("\n").toStdString();
    }
    EXPECT_FALSE(notes.contains(notMade));
}

// Mend: a copy in which one file of two failed opens its message with
// "Copy failed:" once on the history card and the completion card (they read
// "Copy failed: Copy failed: …"), and counts that one file in the singular
// there, in the PDF and in the message the alert shows. A backup that missed
// one file says "Backup copy failed:" once in place of the copy's heading
// (it read "Backup copy failed: Copy failed: …", and "Copy failed: Backup
// copy failed: …" on the cards).
TEST_F(FailureSurfacesFromCopyTest, OneFailedFileIsSaidOnceAndInTheSingular) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    const struct {
        AppLanguage language;
        bool backupFails;  // else the destination copy fails the file
        const char* prefix;
        const char* count;
        const char* otherHeading;  // a heading the message never also says
    } cases[] = {
        {AppLanguage::english, false, "Copy failed:", "Copy failed: 1 file could not be copied: DCIM/BAD.MOV",
         "Backup copy failed:"},
        {AppLanguage::chinese, false, "拷贝失败：", "拷贝失败：1 个文件未能拷贝: DCIM/BAD.MOV", "备份失败："},
        {AppLanguage::english, true, "Backup copy failed:",
         "Backup copy failed: 1 file could not be copied: DCIM/BAD.MOV", "Copy failed:"},
        {AppLanguage::chinese, true, "备份失败：", "备份失败：1 个文件未能拷贝: DCIM/BAD.MOV", "拷贝失败："},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.count));
        L10n::setCurrent(c.language);
        for (const QString& folder : {card(), dest(), backup()}) QDir(folder).removeRecursively();
        QDir().mkpath(dest());
        QDir().mkpath(backup());
        writeFile(card() + "/GOOD.MOV", bytes(1000, 4));
        writeFile(card() + "/DCIM/BAD.MOV", bytes(1000, 5));
        if (c.backupFails) {
            // A file stands where the backup's DCIM folder must go.
            writeFile(backup() + "/A001/DCIM", "in the way");
            tuning.afterScan = nullptr;
        } else {
            // The file goes between the listing and the copy: it fails for root too.
            tuning.afterScan = [this](const QList<FileEntry>&) { QFile::remove(card() + "/DCIM/BAD.MOV"); };
        }
        retune();
        const FileCopier::JobPtr job = copyWith({.destination = dest(),
                                                 .verificationMode = VerificationMode::full,
                                                 .backupURL = c.backupFails ? std::optional(backup()) : std::nullopt});
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), CopyJobStatus::failed);
        const QString prefix = QString::fromUtf8(c.prefix);
        EXPECT_EQ(job->errorMessage(), QString::fromUtf8(c.count));
        ASSERT_FALSE(copier->reports().isEmpty());
        const CopyReport report = StoredHistory::full(copier->reports().first());
        WindowState state;
        CompletionOverlay overlay(&state, nullptr);
        overlay.showFor({job}, std::nullopt);
        const QString subtitle = asRead(overlay.findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text());
        const QString history = historyTexts(report, "reportOutcome").join(QLatin1Char('\n'));
        const QString pdf = pdfText(report);
        // The window's alert over the failed batch.
        const QString alert = WindowLogic::batchOutcome({job}, {}).errorMessage.value_or(QString());
        // Two headings in a row, of the copy or of its backup, in either language.
        static const QRegularExpression twice(
            QStringLiteral("(Copy failed|Backup copy failed|拷贝失败|备份失败)[:：]\\s*(Copy failed|Backup copy failed|拷贝失败|备份失败)[:：]"));
        const QString message = QString::fromUtf8(c.count).remove(QLatin1Char(' '));
        for (const auto& [surface, text] : {std::pair{"completion card", subtitle}, std::pair{"history card", history},
                                            std::pair{"PDF", pdf}, std::pair{"alert", alert}}) {
            SCOPED_TRACE(surface);
            EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).remove(QLatin1Char('\n')).contains(message))
                << text.toStdString();
            EXPECT_FALSE(text.contains(twice)) << text.toStdString();
            EXPECT_FALSE(text.contains(QString::fromUtf8(c.otherHeading))) << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("1 files"))) << text.toStdString();
        }
        if (!c.backupFails) {
            EXPECT_EQ(subtitle.count(prefix), 1) << subtitle.toStdString();
            EXPECT_EQ(history.count(prefix), 1) << history.toStdString();
            EXPECT_EQ(pdf.count(prefix), 1) << pdf.toStdString();
        }
    }
}

}  // namespace
