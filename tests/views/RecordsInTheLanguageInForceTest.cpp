// A copy made in one language and read after a restart in the other: its
// message and its notes read in the language in force on the history card,
// in the CSV and in the PDF, never in the language they were made in.

#include "views/CopySurfacesFixture.h"

#include "engine/CardMarker.h"
#include "l10n/OutcomeTexts.h"
#include "l10n/RecordKeepingTexts.h"
#include "support/RefusedFolder.h"
#include "support/StoredHistory.h"

#include <QRegularExpression>

#include <functional>
#include <memory>

namespace {

class RecordsInTheLanguageInForceTest : public CopySurfacesFixture {
protected:
    // The report of the copy as the next start reads it from its folder.
    CopyReport readAfterRestart() {
        ReportStore again(copier->reportStore().reportsDirectory());
        EXPECT_TRUE(StoredHistory::load(again));
        EXPECT_FALSE(again.reports().isEmpty());
        return again.reports().isEmpty() ? CopyReport() : StoredHistory::full(again.reports().first());
    }
    static bool holdsChinese(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("[\\x{4E00}-\\x{9FFF}]"))); }
};

TEST_F(RecordsInTheLanguageInForceTest, AReportMadeInOneLanguageReadsInTheOther) {
    if (!PdfTools::available()) GTEST_SKIP() << "poppler-utils (pdftotext, pdfinfo) is not installed";
    writeFile(card() + "/DCIM/IMG_0001.JPG", bytes(900, 1));
    writeFile(card() + "/MISC/NOTES.TXT", bytes(90, 3));
    const struct Scene {
        const char* what;
        // Made before the copy; what it holds is undone when it goes.
        std::function<std::shared_ptr<void>()> arrange;
        bool failed;  // the copy fails (its message) or completes (its note)
        // What the report says of it, in the language in force.
        std::function<QString()> said;
    } scenes[] = {
        {"a read-only card: the marker could not be written",
         [&]() -> std::shared_ptr<void> {
             auto folder = std::make_shared<RefusedFolder>(card(), RefusedFolder::Kind::readOnlyMount);
             return folder->refuses() ? folder : nullptr;
         },
         false,
         [] { return RecordKeepingTexts::markerNotWritten(L10n::lang() == AppLanguage::english
                                                              ? QStringLiteral("Read-only file system")
                                                              : QStringLiteral("只读文件系统")); }},
        {"a file where a folder of the copy goes: one file not copied",
         [&]() -> std::shared_ptr<void> {
             writeFile(dest() + "/A001/DCIM", QByteArray("left here by another tool"));
             return std::make_shared<int>(0);
         },
         true, [] { return OutcomeTexts::partialCopy(1, 1, QStringLiteral("DCIM/IMG_0001.JPG"), 0); }},
    };
    const struct Languages {
        AppLanguage made;
        AppLanguage read;
    } languages[] = {{AppLanguage::chinese, AppLanguage::english}, {AppLanguage::english, AppLanguage::chinese}};
    for (const Scene& scene : scenes) {
        for (const Languages& language : languages) {
            SCOPED_TRACE(std::string(scene.what) + (language.made == AppLanguage::chinese ? ", made in Chinese" : ", made in English"));
            QDir(dest()).removeRecursively();
            QDir().mkpath(dest());
            QFile::remove(card() + "/" + CardMarker::fileName());
            const std::shared_ptr<void> arranged = scene.arrange();
            if (!arranged) GTEST_SKIP() << "the card cannot be made read-only here (no right to mount)";
            L10n::setCurrent(language.made);
            ::testing::internal::CaptureStdout();
            const FileCopier::JobPtr job = copy(VerificationMode::full);
            ::testing::internal::GetCapturedStdout();
            ASSERT_NE(job, nullptr);
            ASSERT_EQ(job->status(), scene.failed ? CopyJobStatus::failed : CopyJobStatus::completed);
            const QString madeText = scene.said();

            L10n::setCurrent(language.read);
            const CopyReport report = readAfterRestart();
            const QString said = scene.said();
            ASSERT_NE(said, madeText);
            const QString history = historyTexts(report).join(QLatin1Char('\n'));
            EXPECT_TRUE(history.contains(said)) << history.toStdString();
            EXPECT_FALSE(history.contains(madeText)) << history.toStdString();
            const QHash<QString, QString> csv = csvRow(report);
            const QString csvText = scene.failed ? csv.value("Message") : csv.value("Notes");
            EXPECT_TRUE(csvText.contains(said)) << csvText.toStdString();
            EXPECT_FALSE(csvText.contains(madeText)) << csvText.toStdString();
            if (language.read == AppLanguage::english) {
                EXPECT_FALSE(holdsChinese(csvText)) << csvText.toStdString();
            }
            const QString pdf = pdfText(report).simplified().remove(QLatin1Char(' '));
            EXPECT_TRUE(pdf.contains(QString(said).remove(QLatin1Char(' ')))) << pdf.toStdString();
            EXPECT_FALSE(pdf.contains(QString(madeText).remove(QLatin1Char(' ')))) << pdf.toStdString();
        }
    }
}

// A report stored before reports kept their texts in both languages reads
// as it was stored, in whichever language is in force.
TEST_F(RecordsInTheLanguageInForceTest, AReportStoredBeforeReadsAsItWasStored) {
    CopyReport report;
    report.sourceName = QStringLiteral("A001");
    report.destinationPath = dest();
    report.createdAt = report.completedAt = QDateTime::currentDateTimeUtc();
    report.status = CopyJobStatus::failed;
    report.verificationMode = QStringLiteral("full");
    report.errorMessage = QStringLiteral("拷贝失败：1 个文件未能拷贝");
    report.markerNotWritten = QStringLiteral("只读文件系统");
    const std::optional<CopyReport> read = CopyReport::decode(report.encode());
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->errorTexts || read->markerNotWrittenTexts);
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        EXPECT_EQ(read->errorMessageShown(), report.errorMessage);
        EXPECT_EQ(read->markerNotWrittenShown(), report.markerNotWritten);
        EXPECT_EQ(csvRow(*read).value("Message"), *report.errorMessage);
    }
}

}  // namespace
