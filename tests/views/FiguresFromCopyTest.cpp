// Every figure of a finished copy (its duration, average speed, files and
// bytes) read back from each surface as a user reads it, after a real copy
// through the engine and after a resumed one: each surface gives the number
// the run stored, to the digit it shows.

#include "views/CopySurfacesFixture.h"

#include "app/CompletionOverlay.h"
#include "app/WindowState.h"
#include "platform/AppPaths.h"
#include "platform/ByteFormatter.h"
#include "platform/SettingsStore.h"
#include "views/history/ReportCardView.h"

#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <functional>

namespace {

// Runs real copies of a small card and compares the figures each report surface shows with the
// ones worked out from the stored report. SetUp fills the card with equal-sized files, so an
// expected byte count is a file count times kSize. Both tests end in expectOneNumberPerFigure,
// which derives the expected texts once from the report's two timestamps and the number of files
// already present, then looks for them in the cards, CSV, PDF and JSON. The first test copies
// everything in one run; the second cancels a run, copies again and passes on how many files the
// first run left.
class FiguresFromCopyTest : public CopySurfacesFixture {
protected:
    static constexpr int kFiles = 48;
    static constexpr qsizetype kSize = 20'000;

    void SetUp() override {
        CopySurfacesFixture::SetUp();
        // The seed i + 1 differs for each file, and the names run from F0000.JPG to F0047.JPG.
        for (int i = 0; i < kFiles; ++i)
            writeFile(card() + QStringLiteral("/DCIM/100/F%1.JPG").arg(i, 4, 10, QLatin1Char('0')), bytes(kSize, quint32(i + 1)));
    }

    // Reads the report back from disk instead of serialising the object in memory, so the JSON
    // checks cover what was really saved.
    static QJsonObject storedJson(const CopyReport& report) {
        return QJsonDocument::fromJson(readFile(QDir(AppPaths::reportsDir()).filePath(report.storedFileName()))).object();
    }

    // Every surface of the job's report shows the figures the run stored:
    // its span from creation to end, the bytes it wrote, the files counted
    // and the bytes of those files at the destination.
    void expectOneNumberPerFigure(const FileCopier::JobPtr& job, qint64 alreadyThere) {
        // Takes the first report in the list as this job's; the jobId check stops the comparison
        // if another one stands there.
        const CopyReport report = copier->reports().first();
        ASSERT_EQ(report.jobId, job->id());
        ASSERT_EQ(report.completedAt, job->endedAt());
        const qint64 ms = report.createdAt.msecsTo(report.completedAt);
        // The span divides the byte count below, so zero must be ruled out first.
        ASSERT_GT(ms, 0);
        // With 9 files already there, 39 were written: 39 * 20,000 = 780,000 bytes, against
        // 960,000 for the whole card.
        const qint64 written = (kFiles - alreadyThere) * kSize;
        ASSERT_EQ(job->copiedBytes(), written);
        // Worked out from the milliseconds, not from the rounded durations below: 780,000 bytes in
        // 1,500 ms is 520,000 bytes a second, though the cards show 1 second.
        const QString speed = ByteFormatter::formatSpeed(double(written) / (double(ms) / 1000.0));
        const qint64 wholeSeconds = ms / 1000;
        // The expected texts below have a seconds part only, so they hold just for runs under a
        // minute.
        ASSERT_LT(wholeSeconds, 60);
        // Whole seconds are cut off, not rounded: 1,999 ms reads "1 sec".
        const QString cardDuration = QStringLiteral("%1 sec").arg(wholeSeconds);
        const QString shortDuration = QStringLiteral("%1s").arg(wholeSeconds);
        // The CSV keeps the hundredths the speed beside it was worked out from.
        const qint64 hundredths = (ms + 5) / 10;
        // Hundredths are rounded to the nearest and padded to two digits: 1,046 ms gives (1,046 +
        // 5) / 10 = 105, shown as "1.05s".
        const QString csvDuration =
            QStringLiteral("%1.%2s").arg(hundredths / 100).arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        // A resumed copy shows the card's whole size with this run's bytes in brackets; a copy
        // from scratch shows the size alone.
        const QString whole = alreadyThere == 0 ? ByteFormatter::format(kFiles * kSize)
                                                : ByteFormatter::format(kFiles * kSize) + " (" +
                                                      L10n::verdictBytesWritten(ByteFormatter::format(written)) + ")";
        const QHash<QString, QString> row = csvRow(report);
        const QJsonObject json = storedJson(report);
        // A missing key, or one that holds no whole number, reads as -1, which can't match an
        // expected count.
        const auto number = [&](const char* key) { return QString::number(json.value(QLatin1String(key)).toInteger(-1)); };

        // Each text is a function, so a surface is read only when the loop reaches it, under its
        // own trace. The lambdas capture locals by reference and must not outlive this call.
        const struct {
            const char* surface;
            std::function<QString()> text;
            QStringList says;
        } surfaces[] = {
            {"completion card",
             [&] {
                 return QStringList{CompletionCard::row(job, "statFiles"), CompletionCard::row(job, "statBytes"),
                                    CompletionCard::row(job, "statDuration"), CompletionCard::row(job, "statSpeed")}
                     .join(" | ");
             },
             {L10n::contentNFiles(kFiles, kFiles) + " | " + whole + " | " + cardDuration + " | " + speed}},
            {"history card",
             [&] { return (historyTexts(report, "reportStatText") + historyTexts(report, "reportSpeed")).join(" | "); },
             {L10n::logFilesStat(kFiles, kFiles) + " | " + whole + " | " + shortDuration + " | · " + speed}},
            {"CSV",
             [&] {
                 return row["Copied"] + " files, " + row["Copied Bytes"] + " bytes, written " + row["Written Files"] +
                        " files, " + row["Written Bytes"] + " bytes, " + row["Duration"] + ", " + row["Avg Speed"];
             },
             {QStringLiteral("%1 files, %2 bytes, written %3 files, %4 bytes, ")
                      .arg(kFiles)
                      .arg(kFiles * kSize)
                      .arg(kFiles - alreadyThere)
                      .arg(written) +
              csvDuration + ", " + PdfTools::asRead(speed)}},
            {"PDF",
             [&] { return pdfText(report); },
             {PdfTools::asRead(whole), shortDuration, PdfTools::asRead(speed)}},
            {"JSON",
             [&] {
                 return number("copiedFiles") + " files, " + number("bytesAtDestination") + " bytes, written " +
                        number("writtenFiles") + " files, " + number("copiedBytes") + " bytes";
             },
             {QStringLiteral("%1 files, %2 bytes, written %3 files, %4 bytes")
                  .arg(kFiles)
                  .arg(kFiles * kSize)
                  .arg(kFiles - alreadyThere)
                  .arg(written)}},
        };
        for (const auto& surface : surfaces) {
            SCOPED_TRACE(surface.surface);
            // Line breaks become spaces so that a figure wrapped across two lines still matches.
            const QString text = QString(surface.text()).replace(QLatin1Char('\n'), QLatin1Char(' '));
            // EXPECT, not ASSERT: one wrong figure doesn't hide those on the surfaces after it.
            for (const QString& says : surface.says) EXPECT_TRUE(text.contains(says)) << says.toStdString() << "\n in: " << text.toStdString();
        }
    }
};

TEST_F(FiguresFromCopyTest, ACopyShowsOneNumberPerFigureOnEverySurface) {
    // Fails instead of skipping, since the PDF figures can't be read without these tools.
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ASSERT_TRUE(job);
    ASSERT_EQ(job->verdict(), CopyVerdict::verified) << job->errorMessage().toStdString();
    // With nothing already there, the written figures equal the whole: 48 files and 960,000 bytes.
    expectOneNumberPerFigure(job, 0);
}

// Cancelled half-way, then resumed in a run that takes more than a second:
// every surface counts the card's whole and gives this run's part beside it.
TEST_F(FiguresFromCopyTest, AResumedCopyCountsTheSameFilesAndBytesOnEverySurface) {
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    SettingsStore::standard().setInt("copyParallelism", 1);
    // Cancelled as the tenth file is written.
    QSet<QString> written;
    // Counts distinct targets, not calls, so several writes to one file count once.
    tuning.writeFault = [this, &written](const QString& target, qint64, char*, qint64) {
        written.insert(target);
        if (written.size() == 10) copier->cancelCopy();
    };
    retune();
    const FileCopier::JobPtr cancelled = copy(VerificationMode::full);
    ASSERT_TRUE(cancelled);
    ASSERT_EQ(cancelled->status(), CopyJobStatus::cancelled);
    // Read from the cancelled job instead of assuming nine. The bounds below make sure that the
    // second run both finds files and writes some.
    const qint64 alreadyThere = cancelled->copiedFileCount();
    ASSERT_GT(alreadyThere, 0);
    ASSERT_LT(alreadyThere, kFiles);

    bool slowed = false;
    // std::exchange returns the old value, so only the first write sleeps. That one pause of 1,100
    // ms takes the run past a second, so the durations shown aren't zero.
    tuning.writeFault = [&slowed](const QString&, qint64, char*, qint64) {
        if (!std::exchange(slowed, true)) QThread::msleep(1100);
    };
    retune();
    const FileCopier::JobPtr resumed = copy(VerificationMode::full);
    ASSERT_TRUE(resumed);
    ASSERT_EQ(resumed->verdict(), CopyVerdict::verified) << resumed->errorMessage().toStdString();
    // The expected written figures subtract this count, so both runs must agree on it before the
    // surfaces are compared.
    ASSERT_EQ(resumed->alreadyPresentFiles(), alreadyThere);
    expectOneNumberPerFigure(resumed, alreadyThere);
}

}  // namespace
