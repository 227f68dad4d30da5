// What a copy met beside its figures (a destination it could not guard, a
// link in a checksum manifest's way, part files of an earlier copy it wrote
// again) is kept in its report: the history card, the CSV and the PDF read it
// back from the stored file as the completion card said it. A share is named
// in the CSV and the engine log as the user knows it, never by the machine's
// own folder for it.

#include "views/CopySurfacesFixture.h"

#include "engine/EngineLog.h"
#include "l10n/ContinuedCopyTexts.h"
#include "l10n/NetworkShareTexts.h"
#include "l10n/OutcomeTexts.h"
#include "support/StoredHistory.h"
#include "support/TodaysLog.h"

#include <QJsonObject>
#include <QLabel>

#include <functional>

namespace {

class CopyNotesFromCopyTest : public CopySurfacesFixture {
protected:
    QString reportsFolder() const { return copier->reportStore().reportsDirectory(); }

    static QStringList todaysLogLines() {
        return TodaysLog::read().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    // The PDF breaks a path anywhere: it is asked for the first words of
    // the line that are no part of one.
    static QString pdfWords(const QString& line) {
        QStringList run;
        for (const QString& word : line.split(QLatin1Char(' '))) {
            if (word.contains(QLatin1Char('/'))) {
                if (!run.isEmpty()) break;
                continue;
            }
            run << word;
            if (run.size() == 4) break;
        }
        return run.join(QLatin1Char(' '));
    }
    // The report of the last copy as the next start reads it from its file.
    CopyReport storedReport() {
        ReportStore again(reportsFolder());
        EXPECT_TRUE(StoredHistory::load(again));
        EXPECT_FALSE(again.reports().isEmpty());
        if (again.reports().isEmpty()) return CopyReport();
        // The history holds each report without its lists: its notes are all there.
        const CopyReport whole = StoredHistory::full(again.reports().first());
        EXPECT_EQ(again.reports().first().noteLines(), whole.noteLines());
        return whole;
    }
};

// Each case a real copy; every line its completion card gave is read back
// from the stored report on the history card and in the CSV, and its first
// words in the PDF (which wraps long lines and paths where it likes). Each
// note is what the copy really met: the lock could not be written, the part
// file was written again.
TEST_F(CopyNotesFromCopyTest, EveryNoteOfACopyIsReadBackFromItsStoredReport) {
    const QByteArray big = bytes(200 * 1024, 31);
    const QString part = dest() + "/A001/BIG.MOV.Dazovoda";
    const struct Case {
        const char* what;
        std::function<void()> arrange;
        // The card's notes the stored report must give back, from the job.
        std::function<QStringList(const CopyJob&)> expected;
    } cases[] = {
        {"a shared destination whose lock could not be written",
         [&] {
             tuning.isNetworkVolume = [](const QString&) { return true; };
             retune();
             // A folder in the lock file's place: the lock cannot be written.
             writeFile(dest() + "/.Vovi_dit_lock/kept", "someone's");
         },
         [](const CopyJob& job) {
             return job.unguardedReason() ? QStringList{NetworkShareTexts::destinationNotGuarded(*job.unguardedReason())}
                                          : QStringList{QStringLiteral("(the job was guarded)")};
         }},
        {"a link where a checksum manifest goes",
         [&] {
             writeFile(dir.filePath("theirs.json"), "the user's");
             QDir().mkpath(dest() + "/A001");
             ASSERT_TRUE(QFile::link(dir.filePath("theirs.json"), dest() + "/A001/SHA256_MANIFEST.json"));
         },
         [&](const CopyJob& job) {
             // Named as the destination names it, and never written through.
             EXPECT_EQ(readFile(dir.filePath("theirs.json")), QByteArray("the user's"));
             return job.manifestLinks().isEmpty() ? QStringList{QStringLiteral("(no link was met)")}
                                                  : job.manifestsBeside().noteLines();
         }},
        {"a part file holding another file's bytes",
         [&] { writeFile(part, bytes(90 * 1024, 77)); },
         [&](const CopyJob&) {
             return QStringList{ContinuedCopyTexts::partsWrittenAgainHeading(1),
                                part + ": " + ContinuedCopyTexts::partHeldOtherBytes()};
         }},
        {"a part file longer than the card file",
         [&] { writeFile(part, bytes(260 * 1024, 78)); },
         [&](const CopyJob&) {
             return QStringList{ContinuedCopyTexts::partsWrittenAgainHeading(1),
                                part + ": " + ContinuedCopyTexts::partLongerThanFile()};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        writeFile(card() + "/BIG.MOV", big);
        tuning.isNetworkVolume = [](const QString&) { return false; };
        retune();
        c.arrange();
        ::testing::internal::CaptureStdout();
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(job->status(), CopyJobStatus::completed) << qPrintable(job->errorMessage());
        EXPECT_EQ(readFile(dest() + "/A001/BIG.MOV"), big);
        EXPECT_FALSE(QFileInfo::exists(part));
        const QStringList expected = c.expected(*job);

        const QString notes = CompletionCard::notes(job);
        const CopyReport stored = storedReport();
        ASSERT_EQ(stored.jobId, job->id());
        const QStringList history = historyTexts(stored, "reportOutcome");
        const QString csv = csvRow(stored).value(QStringLiteral("Notes"));
        const QString pdf = pdfText(stored).simplified();
        for (const QString& line : expected) {
            EXPECT_TRUE(notes.contains(line)) << "completion card: " << notes.toStdString();
            EXPECT_TRUE(history.contains(line)) << "history: " << history.join('|').toStdString();
            EXPECT_TRUE(csv.split('\n').contains(line)) << "CSV: " << csv.toStdString();
            const QString opening = pdfWords(line);
            EXPECT_TRUE(pdf.contains(opening)) << "PDF lacks \"" << opening.toStdString() << "\"";
        }
    }
    // A report written before the notes were kept reads as having none.
    CopyReport older = storedReport();
    QJsonObject object = older.toJson();
    for (const char* key : {"destinationNotGuarded", "manifestLinks", "partFilesWrittenAgain", "partFilesWrittenAgainCount"})
        object.remove(QLatin1String(key));
    const std::optional<CopyReport> read = CopyReport::fromJson(object);
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->noteLines().isEmpty()) << read->noteLines().join('|').toStdString();
}

// A copy into a folder of a share: the CSV handed to clients and the daily
// log name it "footage/DAY04 on 127.0.0.1" (the log with the folder after
// it); the CSV holds no machine path of the share, in either language.
TEST_F(CopyNotesFromCopyTest, AShareIsNamedInTheCsvAndTheLogAsTheUserKnowsIt) {
    const QString share = dir.filePath("gvfs/smb-share:port=4461,server=127.0.0.1,share=footage/DAY04");
    ASSERT_TRUE(QDir().mkpath(share));
    writeFile(card() + "/A.MOV", bytes(3000, 5));
    FileCopier::JobPtr job;
    const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                             [&](FileCopier::JobPtr finished) { job = finished; });
    ::testing::internal::CaptureStdout();
    copier->startCopy({.source = volume(QStringLiteral("A001"), card()),
                       .destination = share,
                       .verificationMode = VerificationMode::full});
    ASSERT_TRUE(waitUntil([&] { return job != nullptr; }, 120000));
    ::testing::internal::GetCapturedStdout();
    QObject::disconnect(connection);
    ASSERT_EQ(job->status(), CopyJobStatus::completed) << qPrintable(job->errorMessage());

    const QStringList log = todaysLogLines();
    const auto started = std::find_if(log.cbegin(), log.cend(), [](const QString& line) {
        return line.contains(QStringLiteral("Copy start: A001"));
    });
    ASSERT_NE(started, log.cend()) << qPrintable(log.join('\n'));
    EXPECT_TRUE(started->endsWith(QStringLiteral("Copy start: A001 → footage/DAY04 on 127.0.0.1 [") + share + "]"))
        << started->toStdString();

    const CopyReport report = copier->reportStore().reports().first();
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        const QString name = language == AppLanguage::english ? QStringLiteral("footage/DAY04 on 127.0.0.1")
                                                              : QStringLiteral("127.0.0.1 上的 footage/DAY04");
        EXPECT_EQ(csvRow(report).value(QStringLiteral("Destination")), name);
        const QString document = ReportExport::allReportsCsv({report});
        EXPECT_FALSE(document.contains(QStringLiteral("smb-share:"))) << document.toStdString();
    }
}

}  // namespace
