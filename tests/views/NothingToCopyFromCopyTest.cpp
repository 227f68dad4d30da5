// A copy whose filters leave no file of the card is no copy: through the real
// engine, it writes nothing at the destination (no resume record, folder or
// manifest), keeps the card's marker of an earlier copy, and every surface
// says why; the completion card offers no Clean Card.

#include "views/CopySurfacesFixture.h"

#include "app/CompletionOverlay.h"
#include "app/WindowState.h"
#include "engine/CardMarker.h"
#include "engine/EngineLog.h"
#include "platform/AppPaths.h"
#include "views/history/ReportCardView.h"
#include "support/TodaysLog.h"

#include <QDirIterator>
#include <QLabel>
#include <QPushButton>

namespace {

class NothingToCopyFromCopyTest : public CopySurfacesFixture {
protected:
    FileCopier::JobPtr copyFiltered(const QString& name, const QString& source, bool mediaOnly, bool todayOnly) {
        FileCopier::JobPtr finished;
        const auto connection = QObject::connect(copier.get(), &FileCopier::copyFinished, copier.get(),
                                                 [&](FileCopier::JobPtr job) { finished = job; });
        copier->startCopy({.source = volume(name, source),
                           .destination = dest(),
                           .verificationMode = VerificationMode::full,
                           .mediaOnlyCopy = mediaOnly,
                           .todayOnly = todayOnly});
        EXPECT_TRUE(waitUntil([&] { return finished != nullptr; }, 120000));
        QObject::disconnect(connection);
        return finished;
    }

    // Every entry below `root`, hidden ones included, with its size and time.
    static QStringList tree(const QString& root) {
        QStringList entries;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            entries << info.filePath() + QStringLiteral(" %1 %2").arg(info.size()).arg(info.lastModified().toMSecsSinceEpoch());
        }
        entries.sort();
        return entries;
    }

    static QString todaysLog() {
        return TodaysLog::read();
    }
};

TEST_F(NothingToCopyFromCopyTest, FiltersThatLeaveNoFileCopyNothingAndSaySo) {
    const QDateTime yesterday = QDateTime::currentDateTime().addDays(-1);
    // Yesterday's footage, and a card of today's notes only.
    const QString footage = card(QStringLiteral("footage"));
    for (const char* name : {"DCIM/100/IMG_0001.JPG", "DCIM/100/A001.MOV"}) {
        writeFile(footage + QLatin1Char('/') + QLatin1String(name), bytes(4096, 7));
        setModified(footage + QLatin1Char('/') + QLatin1String(name), yesterday);
    }
    const QString notes = card(QStringLiteral("notes"));
    writeFile(notes + QStringLiteral("/NOTES.TXT"), bytes(300, 8));
    writeFile(notes + QStringLiteral("/MISC/SETUP.XML"), bytes(200, 9));

    const struct {
        const char* name;
        QString label;
        QString source;
        bool mediaOnly;
        bool todayOnly;
        NothingToCopy reason;
        const char* english;
    } cases[] = {
        {"today only, yesterday's footage", QStringLiteral("A001"), footage, false, true, NothingToCopy::noFileOfToday,
         "No file of today on the card"},
        {"media only, a card of notes", QStringLiteral("B001"), notes, true, false, NothingToCopy::noMediaFile, "No media file on the card"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier, verified copy of the whole card left its marker.
        const FileCopier::JobPtr earlier = copy(VerificationMode::full, c.label, std::nullopt, c.source);
        ASSERT_TRUE(earlier);
        ASSERT_EQ(earlier->verdict(), CopyVerdict::verified) << earlier->errorMessage().toStdString();
        const QString markerPath = c.source + QLatin1Char('/') + CardMarker::fileName();
        const QByteArray marker = readFile(markerPath);
        ASSERT_FALSE(marker.isEmpty());
        const QStringList destinationBefore = tree(dest());

        const FileCopier::JobPtr job = copyFiltered(c.label, c.source, c.mediaOnly, c.todayOnly);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->nothingToCopy(), c.reason);
        EXPECT_EQ(job->verdict(), CopyVerdict::nothingCopied);
        EXPECT_EQ(reasonText(c.reason), QString::fromUtf8(c.english));

        // Nothing written at the destination, the marker as it was.
        EXPECT_EQ(tree(dest()), destinationBefore);
        EXPECT_EQ(readFile(markerPath), marker);

        // The report, as stored and read back, and its CSV row and PDF.
        const CopyReport report = copier->reports().first();
        EXPECT_EQ(report.jobId, job->id());
        const std::optional<CopyReport> stored =
            CopyReport::decode(readFile(QDir(AppPaths::reportsDir()).filePath(report.storedFileName())));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->nothingToCopy, c.reason);
        EXPECT_EQ(stored->verdict(), CopyVerdict::nothingCopied);
        // Verified nothing: a reader that does not know the reason never sees a verified copy.
        EXPECT_EQ(stored->verificationMode, QStringLiteral("none"));
        const QHash<QString, QString> row = csvRow(report);
        EXPECT_EQ(row["Outcome"], "nothingCopied");
        EXPECT_EQ(row["Message"], c.english);
        EXPECT_TRUE(pdfText(report).contains(QString::fromUtf8(c.english)));

        // The engine log closes the run's start line with the reason.
        EXPECT_TRUE(todaysLog().contains(QStringLiteral("Nothing copied: ") + c.label + QStringLiteral(" — ") + c.english)) << todaysLog().toStdString();

        // The history card and the completion card, in both languages.
        for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
            L10n::setCurrent(language);
            const QString reason = reasonText(c.reason);
            ReportCardView history(report, true);
            QStringList outcome;
            for (const QLabel* label : history.findChildren<QLabel*>(QStringLiteral("reportOutcome"))) outcome << label->text();
            EXPECT_TRUE(outcome.contains(reason)) << outcome.join(" | ").toStdString();

            WindowState state;
            CompletionOverlay overlay(&state, nullptr);
            overlay.resize(1200, 640);
            overlay.showFor({job}, c.source);
            EXPECT_EQ(overlay.findChild<QLabel*>(QStringLiteral("celebrationTitle"))->text(), L10n::verdictNothingCopied());
            EXPECT_EQ(overlay.findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(), reason);
            EXPECT_FALSE(overlay.findChild<QPushButton*>(QStringLiteral("cleanCardButton"))->isVisibleTo(&overlay));
            EXPECT_TRUE(overlay.findChild<QPushButton*>(QStringLiteral("gotItButton"))->isVisibleTo(&overlay));
        }
        L10n::setCurrent(AppLanguage::english);
    }
}

}  // namespace
