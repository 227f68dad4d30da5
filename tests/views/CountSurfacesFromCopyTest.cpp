// Every count a finished copy shows, read back from each surface after a real
// copy through the engine: pass counts and rates come from the job's
// counters (the report keeps only the first 2,000 results), and a resumed
// copy says what it wrote and what was already there.

#include "views/CopySurfacesFixture.h"

#include "app/CompletionOverlay.h"
#include "app/CompletionSummary.h"
#include "app/WindowState.h"
#include "engine/EngineLog.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/ByteFormatter.h"
#include "platform/MainThread.h"
#include "platform/SettingsStore.h"
#include "services/PDFReportGenerator.h"
#include "services/ReportExport.h"
#include "support/PdfTools.h"
#include "support/StoredHistory.h"
#include "support/TodaysLog.h"
#include "views/history/ReportCardView.h"
#include "views/progress/CompletionBlockView.h"
#include "views/progress/CopyProgressLogic.h"
#include "views/shared/FittedLabel.h"

#include <QLabel>

#include <condition_variable>
#include <functional>
#include <mutex>

namespace {

class CountSurfacesFromCopyTest : public CopySurfacesFixture {
protected:
    static QString engineLog() {
        return TodaysLog::read();
    }

    // `count` tiny files in folders of 100: DCIM/100/F0000.JPG …
    void fillCard(int count, qsizetype size) {
        for (int i = 0; i < count; ++i)
            writeFile(card() + QStringLiteral("/DCIM/%1/F%2.JPG").arg(100 + i / 100).arg(i, 4, 10, QLatin1Char('0')),
                      bytes(size, quint32(i + 1)));
    }
};

TEST_F(CountSurfacesFromCopyTest, OneCorruptedCopyAmongTheLastFilesIsOneErrorOnEverySurface) {
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    fillCard(2600, 16);
    tuning.writeFault = [](const QString& target, qint64 offset, char* data, qint64 length) {
        if (target.contains(QStringLiteral("F2550.JPG")) && offset == 0 && length > 0) data[0] ^= 0x01;
    };
    retune();
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
    ASSERT_EQ(job->checksumErrors(), 1);
    ASSERT_EQ(job->validatedFileCount(), 2600);
    const CopyReport report = StoredHistory::full(copier->reports().first());
    // The report keeps 2,000 results: counting them would miss 600 files.
    ASSERT_EQ(report.fileResults.size(), 2000);

    CompletionBlockView block;
    block.setValues(CopyProgressLogic::completionInput(*job), job->verificationMode());
    const auto badge = [&](const char* name) {
        return block.findChild<QWidget*>(QString::fromLatin1(name))->findChild<QLabel*>(QStringLiteral("badgeCount"))->text();
    };
    const QHash<QString, QString> row = csvRow(report);

    const struct {
        const char* surface;
        std::function<QString()> text;
        QStringList says;
        QStringList neverSays;
    } surfaces[] = {
        {"completion card", [&] { return CompletionCard::row(job, "statVerification"); }, {"Passed 2,599, Failed 1"}, {}},
        {"completion card's files", [&] { return CompletionCard::row(job, "statFiles"); }, {"2,600/2,600 files"}, {}},
        {"history card's files", [&] { return historyTexts(report).join(" | "); }, {"2,600/2,600 files"}, {"2600"}},
        {"engine log", [&] { return engineLog(); }, {"2,600/2,600 files, verify errors 1"}, {"2600/2600"}},
        {"progress view badges", [&] { return badge("passedBadge") + " passed, " + badge("failedBadge") + " failed"; },
         {"2,599 passed, 1 failed"}, {}},
        {"history card", [&] { return (historyTexts(report, "reportPassPercent") + historyTexts(report, "reportFailedHeading") +
                                       historyTexts(report, "reportFailedFile")).join(" | "); },
         {"99% passed", "Verification failed (1):", "F2550.JPG"}, {"100%"}},
        {"CSV", [&] { return "errors " + row["Verify Errors"] + ", rate " + row["Pass Rate"] + ", verified " + row["Verified"]; },
         {"errors 1, rate 99.9%, verified 2600"}, {}},
        {"PDF", [&] { return pdfText(report); },
         {"1 errors", "2,599/2,600 passed", "99.9%",
          PdfTools::asRead(L10n::pdfMediaCountWithSize(2600, ByteFormatter::format(2600 * 16)))},
         {"100.0%", "/2,000 passed", PdfTools::asRead(L10n::pdfMediaCountWithSize(2000, ByteFormatter::format(2000 * 16)))}},
    };
    for (const auto& surface : surfaces) {
        SCOPED_TRACE(surface.surface);
        const QString text = surface.text();
        const QString flat = QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString& says : surface.says) EXPECT_TRUE(flat.contains(says)) << says.toStdString() << " in: " << text.toStdString();
        for (const QString& never : surface.neverSays) EXPECT_FALSE(flat.contains(never)) << never.toStdString();
    }
}

// A fresh copy cancelled part-way, its resume cancelled again, and a last
// resume that completes: every surface gives what the run wrote and what was
// already there, and none of them calls an ended copy "100% passed".
TEST_F(CountSurfacesFromCopyTest, CancelledAndResumedCopiesSayWhatTheyWroteAndWhatWasAlreadyThere) {
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    constexpr int kFiles = 40;
    constexpr qsizetype kSize = 4096;
    fillCard(kFiles, kSize);
    SettingsStore::standard().setInt("copyParallelism", 1);
    FileCopier::JobPtr running;
    QObject::connect(copier.get(), &FileCopier::currentJobChanged, copier.get(), [&] { running = copier->currentJob(); });

    qint64 recorded = 0;  // files the last run left in the card's resume record
    for (const char* cancelAt : {"F0015.JPG", "F0030.JPG", ""}) {
        SCOPED_TRACE(cancelAt);
        const bool cancels = *cancelAt != '\0';
        // Progress as the window has it when the run writes its first file:
        // files already there count as done. The job's figures belong to the
        // window's thread, so they are read there; the first write waits for
        // that read, which comes after everything the run posted before it.
        std::optional<qint64> doneAtFirstWrite;
        std::mutex firstWriteMutex;
        std::condition_variable firstWriteRead;
        bool firstWrite = true;
        tuning.writeFault = [&, cancels, name = QString::fromLatin1(cancelAt)](const QString& target, qint64, char*, qint64) {
            std::unique_lock<std::mutex> lock(firstWriteMutex);
            if (std::exchange(firstWrite, false)) {
                MainThread::post([&] {
                    const std::optional<qint64> done = running ? std::optional(running->doneBytes()) : std::nullopt;
                    std::lock_guard<std::mutex> locked(firstWriteMutex);
                    doneAtFirstWrite = done;
                    firstWriteRead.notify_all();
                });
                firstWriteRead.wait_for(lock, std::chrono::seconds(30), [&] { return doneAtFirstWrite.has_value(); });
            }
            lock.unlock();
            if (cancels && target.contains(name)) copier->cancelCopy();
        };
        retune();
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        ASSERT_EQ(job->status(), cancels ? CopyJobStatus::cancelled : CopyJobStatus::completed)
            << job->errorMessage().toStdString();
        ASSERT_TRUE(doneAtFirstWrite.has_value());
        EXPECT_GE(*doneAtFirstWrite, recorded * kSize);
        EXPECT_EQ(job->alreadyPresentByRecord(), recorded);
        EXPECT_EQ(job->alreadyPresentBytes(), recorded * kSize);
        const qint64 written = job->copiedFileCount() - recorded;
        EXPECT_GT(written, 0);
        EXPECT_EQ(job->copiedBytes(), written * kSize);
        EXPECT_EQ(job->doneBytes(), job->copiedFileCount() * kSize);

        const CopyReport report = copier->reports().first();
        const QString already = L10n::verdictAlreadyPresent(recorded);
        const QString wrote = L10n::verdictWrittenNow(written, ByteFormatter::format(written * kSize));
        const QString whole = ByteFormatter::format(job->copiedFileCount() * kSize);
        const QStringList resumeNotes = recorded > 0 ? QStringList{already, wrote} : QStringList{};

        // The completion card and the progress view's line.
        const CompletionSummary summary = CompletionSummary::of({job});
        EXPECT_EQ(summary.notes(), resumeNotes);
        EXPECT_TRUE(CompletionCard::row(job, "statBytes").startsWith(whole)) << CompletionCard::row(job, "statBytes").toStdString();
        const QString detail = CopyProgressLogic::completionLine(CopyProgressLogic::completionInput(*job))->detail;
        for (const QString& note : resumeNotes) EXPECT_TRUE(detail.contains(note)) << detail.toStdString();
        if (cancels) {
            const QString before = L10n::verdictCopiedBeforeEnd(job->copiedFileCount(), kFiles, whole);
            EXPECT_TRUE(detail.contains(before)) << detail.toStdString();
            EXPECT_TRUE(summary.subtitle().contains(before)) << summary.subtitle().toStdString();
        }

        // The history card, in both languages: what was done, never "100% passed" for an ended copy.
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
            L10n::setCurrent(language);
            const QStringList outcome = historyTexts(report, "reportOutcome");
            for (const QString& note : recorded > 0 ? QStringList{L10n::verdictAlreadyPresent(recorded),
                                                                  L10n::verdictWrittenNow(written, ByteFormatter::format(written * kSize))}
                                                    : QStringList{})
                EXPECT_TRUE(outcome.contains(note)) << outcome.join(" | ").toStdString();
            const QStringList pass = historyTexts(report, "reportPassPercent");
            if (cancels)
                EXPECT_TRUE(pass.isEmpty()) << pass.join(" | ").toStdString();
            else
                EXPECT_EQ(pass, QStringList{L10n::logPassPercent(100)});
        }
        L10n::setCurrent(AppLanguage::english);

        // The CSV row.
        const QHash<QString, QString> row = csvRow(report);
        EXPECT_EQ(row["Already There"], QString::number(recorded));
        EXPECT_EQ(row["Written Files"], QString::number(written));
        EXPECT_EQ(row["Copied Bytes"], QString::number(job->copiedFileCount() * kSize));
        EXPECT_EQ(row["Written Bytes"], QString::number(written * kSize));
        EXPECT_EQ(row["Already There Bytes"], QString::number(recorded * kSize));
        EXPECT_EQ(row["Pass Rate"], cancels ? "N/A" : "100.0%");

        // The PDF: the same notes; an ended copy's file table says that none was verified.
        const QString text = QString(pdfText(report)).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString& note : resumeNotes) EXPECT_TRUE(text.contains(PdfTools::asRead(note))) << note.toStdString() << " in: " << text.toStdString();
        EXPECT_EQ(text.contains(L10n::verdictNoneVerified()), cancels);
        EXPECT_EQ(text.contains("Pass Rate"), !cancels);

        recorded = job->copiedFileCount();
    }
}

}  // namespace
