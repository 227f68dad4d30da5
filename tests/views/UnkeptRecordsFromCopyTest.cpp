// A copy whose report, records or card marker could not be written, as every
// surface tells it: never "Data safely transferred", always why, and that
// cleanup cannot prove the card.

#include "views/CopySurfacesFixture.h"

#include "app/CompletionOverlay.h"
#include "app/WindowState.h"
#include "engine/CardMarker.h"
#include "engine/CompletionNotification.h"
#include "l10n/RecordKeepingTexts.h"
#include "support/StoredHistory.h"

#include <QLabel>

#include <functional>

namespace {

class UnkeptRecordsFromCopyTest : public CopySurfacesFixture {
protected:
    QString reportsFolder() const { return copier->reportStore().reportsDirectory(); }

    // The completion card shown for the job, with its title, subtitle and notes.
    struct Card {
        QString title;
        QString subtitle;
        QString notes;
    };
    static Card cardFor(const FileCopier::JobPtr& job) {
        WindowState state;
        CompletionOverlay overlay(&state, nullptr);
        overlay.resize(1200, 640);
        overlay.showFor({job}, std::nullopt);
        return {overlay.findChild<QLabel*>(QStringLiteral("celebrationTitle"))->text(),
                overlay.findChild<QLabel*>(QStringLiteral("celebrationSubtitle"))->text(), CompletionCard::notes(job)};
    }
};

// Tests run as root, who writes through any permission bits: the folder is
// made unwritable by what stands in its place.
TEST_F(UnkeptRecordsFromCopyTest, EverySurfaceSaysWhatWasNotKeptAndWhy) {
    writeFile(card() + "/DCIM/100CANON/IMG_0001.JPG", bytes(3000, 1));
    writeFile(card() + "/DCIM/100CANON/IMG_0002.JPG", bytes(5000, 2));
    const QString elsewhere = dir.filePath("someone-elses");
    const struct Case {
        const char* what;
        std::function<void()> arrange;
        bool report;  // the report (and with it the records) could not be written
        bool marker;  // the card's marker could not be written
        const char* reason;
    } cases[] = {
        {"a file in place of the reports folder",
         [&] {
             QDir(reportsFolder()).removeRecursively();
             writeFile(reportsFolder(), "not a folder");
         },
         true, false, "Not a directory"},
        {"the reports folder a link",
         [&] {
             QDir(reportsFolder()).removeRecursively();
             QDir().mkpath(elsewhere);
             ASSERT_TRUE(QFile::link(elsewhere, reportsFolder()));
         },
         true, false, "the reports folder is a link"},
        {"a folder where the card's marker goes",
         [&] { writeFile(card() + "/" + CardMarker::fileName() + "/keep.txt", "the user's"); }, false, true,
         "Is a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        L10n::setCurrent(AppLanguage::english);
        c.arrange();
        ::testing::internal::CaptureStdout();
        const FileCopier::JobPtr job = copy(VerificationMode::full);
        ::testing::internal::GetCapturedStdout();
        ASSERT_NE(job, nullptr);
        ASSERT_EQ(job->status(), CopyJobStatus::completed);

        const UnkeptRecords& unkept = job->unkeptRecords();
        ASSERT_EQ(unkept.report.has_value(), c.report);
        EXPECT_EQ(unkept.records.has_value(), c.report);
        ASSERT_EQ(unkept.marker.has_value(), c.marker);
        const QString reason = QString::fromLatin1(c.reason);
        const QString said = c.report ? RecordKeepingTexts::reportNotSaved(*unkept.report)
                                      : RecordKeepingTexts::markerNotWritten(*unkept.marker);
        EXPECT_TRUE(said.contains(reason)) << said.toStdString();

        // The completion card.
        const Card shown = cardFor(job);
        EXPECT_EQ(shown.title, "Copy Complete");
        EXPECT_EQ(shown.subtitle, "Files copied, but the records of this copy were not all kept");
        EXPECT_NE(shown.subtitle, L10n::contentDataSafe());
        EXPECT_TRUE(shown.notes.contains(said)) << shown.notes.toStdString();
        EXPECT_TRUE(shown.notes.contains(RecordKeepingTexts::cleanupCannotProve())) << shown.notes.toStdString();

        // The notification.
        const DesktopNotifier::Notification notice =
            CompletionNotification::build(job->id(), QStringLiteral("A001"), job->copiedFileCount(),
                                          job->checksumErrors(), false, VerificationMode::full, unkept);
        EXPECT_EQ(notice.title, "⚠️ Copy Complete (records not saved)");
        EXPECT_TRUE(notice.body.contains(said)) << notice.body.toStdString();

        // The history, now and (where the report was written) after the next start.
        ASSERT_FALSE(copier->reportStore().reports().isEmpty());
        const CopyReport listed = copier->reportStore().reports().first();
        EXPECT_EQ(listed.jobId, job->id());
        EXPECT_TRUE(historyTexts(listed, "reportOutcome").contains(said)) << historyTexts(listed).join('|').toStdString();
        EXPECT_FALSE(ReportCardModel::isClean(listed));
        if (!c.report) {
            ReportStore again(reportsFolder());
            ASSERT_TRUE(StoredHistory::load(again));
            ASSERT_FALSE(again.reports().isEmpty());
            EXPECT_TRUE(historyTexts(again.reports().first(), "reportOutcome").contains(said));
        } else {
            // Nothing was written through the link into the folder it leads to.
            EXPECT_TRUE(QDir(elsewhere).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden).isEmpty());
        }

        // In Chinese as well.
        L10n::setCurrent(AppLanguage::chinese);
        const Card chinese = cardFor(job);
        EXPECT_EQ(chinese.subtitle, "文件已拷贝，但此次拷贝的记录未能全部保存");
        EXPECT_TRUE(chinese.notes.contains(QStringLiteral("清理无法证明这张卡已拷贝"))) << chinese.notes.toStdString();

        // Put back for the next case.
        QFile::remove(reportsFolder());
        QDir(reportsFolder()).removeRecursively();
        QDir().mkpath(reportsFolder());
        QDir(card() + "/" + CardMarker::fileName()).removeRecursively();
        QFile::remove(card() + "/" + CardMarker::fileName());
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
    }
}

// A copy that kept everything still reads as delivered.
TEST_F(UnkeptRecordsFromCopyTest, ACopyThatKeptEverythingSaysDataSafelyTransferred) {
    writeFile(card() + "/DCIM/100CANON/IMG_0001.JPG", bytes(3000, 1));
    ::testing::internal::CaptureStdout();
    const FileCopier::JobPtr job = copy(VerificationMode::full);
    ::testing::internal::GetCapturedStdout();
    ASSERT_NE(job, nullptr);
    EXPECT_FALSE(job->unkeptRecords().any());
    EXPECT_EQ(cardFor(job).subtitle, L10n::contentDataSafe());
    EXPECT_TRUE(ReportCardModel::isClean(copier->reportStore().reports().first()));
}

}  // namespace
