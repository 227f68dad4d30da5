#include "engine/EngineTestSupport.h"

#include "support/PdfTools.h"
#include "support/StoredHistory.h"
#include "l10n/L10n.h"
#include "services/PDFReportGenerator.h"
#include "views/history/ReportCardView.h"
#include "services/ReportExport.h"

namespace {

// The delivery report of real copy jobs: two cards of one label copied as a
// batch with full verification, each report turned into a PDF that lists
// every file of its card and names the card's own folder.
class DeliveryReportFromCopyTest : public EngineFixture {};

TEST_F(DeliveryReportFromCopyTest, PdfOfARealCopyListsEveryFileAndTheCardsFolder) {
    ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    L10n::setCurrent(AppLanguage::english);
    QStringList expected;
    for (int i = 1; i <= 60; ++i) {
        const QString relative = QStringLiteral("DCIM/100CANON/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0'));
        writeFile(card("one") + '/' + relative, bytes(2000 + i, quint32(i)));
        writeFile(card("two") + '/' + relative, bytes(3000 + i, quint32(100 + i)));
        expected << relative;
    }
    batch({volume("NO NAME", card("one")), volume("NO NAME", card("two"))}, VerificationMode::full);
    ASSERT_EQ(copier->reports().size(), 2);

    QStringList folders;
    for (const CopyReport& held : copier->reports()) {
        const CopyReport report = StoredHistory::full(held);
        ASSERT_EQ(report.fileResults.size(), 60);
        ASSERT_TRUE(report.cardFolderName.has_value());
        folders << *report.cardFolderName;
        const PDFReportGenerator::DeliveryReport delivery = ReportExport::deliveryReport(report, "0.1.0");
        const auto pdf = PDFReportGenerator::generate(delivery, dir.filePath("pdf"));
        ASSERT_TRUE(pdf.has_value());
        EXPECT_GE(PdfTools::pageCount(*pdf), 2);
        const QString text = PdfTools::text(*pdf);
        for (const QString& file : expected) EXPECT_TRUE(text.contains(file)) << file.toStdString();
        EXPECT_TRUE(text.contains(*report.cardFolderName));
        EXPECT_TRUE(text.contains(L10n::pdfAllPassedWithCheck().mid(2)));
        for (const QString& manifest : report.checksumManifests) EXPECT_TRUE(text.contains(manifest));
        EXPECT_EQ(ReportCardModel::cardPath(report), QDir(dest()).filePath(*report.cardFolderName));
    }
    // The two cards went to two folders, and each report says which.
    EXPECT_NE(folders[0], folders[1]);
    L10n::setCurrent(AppLanguage::system);
}

}  // namespace
