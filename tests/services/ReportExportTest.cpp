/*
 * Checks how a copy report becomes export names, CSV text, a delivery record for the PDF and a
 * file on disk. Fixture reports with fixed dates go into the `ReportExport` functions, and the
 * results are compared with exact names, counts and bytes. The name and record tests set the
 * process-wide language first, because labels and PDF names depend on it, and put it back to the
 * system setting at the end. The last test also changes process-wide state, the file-size limit
 * and a signal handler, and restores both before it checks anything.
 */
#include "services/ReportExport.h"

#include "support/HistoryFixture.h"
#include "l10n/L10n.h"

#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <csignal>

#include <gtest/gtest.h>

namespace {

using namespace HistoryFixture;

TEST(ReportExportTest, ProposedNamesUseTheSafeNameAndTheMinuteStamp) {
    L10n::setCurrent(AppLanguage::english);
    // The 59 seconds show that the stamp is cut to the minute, not rounded: 09:07:59 gives 0907.
    const QDateTime now(QDate(2026, 3, 5), QTime(9, 7, 59));
    const CopyReport r = report("A/B", now);
    EXPECT_EQ(ReportExport::allReportsCsvName(now), "VoviCopyReports_20260305-0907.csv");
    EXPECT_EQ(ReportExport::singleReportCsvName(r, now), "VoviReport_A-B_20260305-0907.csv");
    EXPECT_EQ(ReportExport::pdfName(r, now), "Vovi_Delivery_Report_A-B_20260305-0907.pdf");
    // The language changes the PDF's name only; the CSV name must come out the same as in English.
    L10n::setCurrent(AppLanguage::chinese);
    EXPECT_EQ(ReportExport::pdfName(r, now), "Vovi交付报告_A-B_20260305-0907.pdf");
    EXPECT_EQ(ReportExport::singleReportCsvName(r, now), "VoviReport_A-B_20260305-0907.csv");
    L10n::setCurrent(AppLanguage::system);
}

TEST(ReportExportTest, CsvTextsStartWithBomAndHeaderAndListNewestFirst) {
    const CopyReport older = report("OLD", at(2026, 3, 1));
    const CopyReport newer = report("NEW", at(2026, 3, 2));
    // Passed oldest first, so the order checked below can only come from the export's own sorting.
    const QString all = ReportExport::allReportsCsv({older, newer});
    const QStringList lines = all.split('\n');
    // The header and two rows make three parts; a newline after the last row would add an empty
    // fourth.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], QChar(0xFEFF) + CopyReport::csvHeader());
    EXPECT_TRUE(lines[1].contains("NEW"));
    EXPECT_TRUE(lines[2].contains("OLD"));
    EXPECT_FALSE(all.endsWith('\n'));
    EXPECT_EQ(ReportExport::singleReportCsv(newer), QChar(0xFEFF) + CopyReport::csvHeader() + '\n' + newer.toCSVRow());
    // With no reports the text is still the mark and the header, without a newline.
    EXPECT_EQ(ReportExport::allReportsCsv({}), QChar(0xFEFF) + CopyReport::csvHeader());
    EXPECT_TRUE(ReportExport::singleReportCsv(newer).toUtf8().startsWith("\xEF\xBB\xBF"));
}

TEST(ReportExportTest, DeliveryRecordCountsMediaPassesAndSpeed) {
    L10n::setCurrent(AppLanguage::english);
    CopyReport r = report("A001", at(2026, 3, 5), 0, 100);
    r.fileResults = {result("CLIP/A.MOV"), result("DCIM/B.jpg", false, true), result("SND/C.wav", true, false),
                     result("README"), result("x.xyz")};
    r.totalBytes = 1'000'000;
    // The pass counts come from the engine's counters of the whole card.
    r.totalFiles = r.copiedFiles = 5;
    r.validatedFiles = 5;
    r.checksumErrors = 1;
    r.cardFolderName = "A001-2";
    r.checksumManifests = {"A001-2/SHA256_MANIFEST.json", "A001-2/MD5_MANIFEST.json"};
    const PDFReportGenerator::DeliveryReport d = ReportExport::deliveryReport(r, "1.4.0");
    EXPECT_EQ(d.date, r.completedAt);
    EXPECT_EQ(d.videoCount, 1);
    EXPECT_EQ(d.imageCount, 1);
    EXPECT_EQ(d.audioCount, 1);
    // The two are README, which has no extension, and x.xyz, whose extension belongs to no known
    // kind.
    EXPECT_EQ(d.otherCount, 2);
    // 5 validated files less 1 checksum error leaves 4, for both algorithms.
    EXPECT_EQ(d.sha256PassedCount, 4);
    EXPECT_EQ(d.md5PassedCount, 4);
    EXPECT_EQ(d.verifiedFiles, 5);
    // 1,000,000 bytes over the report's 100 seconds.
    EXPECT_DOUBLE_EQ(d.averageSpeedBytesPerSec, 10'000.0);
    EXPECT_EQ(d.copiedBytes, r.totalBytes);
    EXPECT_EQ(d.checksumAlgorithm, L10n::bothVerify());
    EXPECT_EQ(d.cardFolderName, std::optional<QString>("A001-2"));
    EXPECT_EQ(d.manifestFiles, r.checksumManifests);
    EXPECT_FALSE(d.projectName.has_value());

    // A card larger than the kept results: its make-up comes from the whole
    // listing the copy recorded, and a report without one states none rather
    // than the make-up of its first few thousand files.
    r.totalFiles = r.copiedFiles = 2600;
    // The report now claims 2600 files but holds five results and no media counts, so every kind
    // must be 0.
    const PDFReportGenerator::DeliveryReport partial = ReportExport::deliveryReport(r, "1.4.0");
    EXPECT_EQ(partial.imageCount + partial.videoCount + partial.audioCount + partial.otherCount, 0);
    r.mediaCounts = MediaFileCounts{};
    // 2599 images of 1000 bytes make 2,599,000; with the one MOV added below, the listing covers
    // all 2600 files.
    for (int i = 0; i < 2599; ++i) r.mediaCounts->add(QStringLiteral("CR3"), 1000);
    r.mediaCounts->add(QStringLiteral("MOV"), 5000);
    const PDFReportGenerator::DeliveryReport whole = ReportExport::deliveryReport(r, "1.4.0");
    EXPECT_EQ(whole.imageCount, 2599);
    EXPECT_EQ(whole.imageTotalSize, 2'599'000);
    EXPECT_EQ(whole.videoCount, 1);
    EXPECT_EQ(whole.videoTotalSize, 5000);
    EXPECT_EQ(whole.audioCount + whole.otherCount, 0);

    // Zero duration: no speed. Unreadable algorithm: the level's name.
    r.completedAt = r.createdAt;
    r.checksumAlgorithm = "SHA-512";
    r.verificationMode = "quick";
    EXPECT_EQ(ReportExport::deliveryReport(r, "1").averageSpeedBytesPerSec, 0.0);
    EXPECT_EQ(ReportExport::algorithmLabel(r), L10n::quickVerify());
    r.verificationMode = "none";
    EXPECT_EQ(ReportExport::algorithmLabel(r), L10n::noVerify());
    // An algorithm that can be read wins over the verification mode, so "quick" no longer decides
    // the label.
    r.checksumAlgorithm = "MD5";
    r.verificationMode = "quick";
    EXPECT_EQ(ReportExport::algorithmLabel(r), L10n::md5Verify());
    L10n::setCurrent(AppLanguage::system);
}

// Mend: exporting over an existing file replaces it whole or not at all. The
// write is made to fail part-way (a file-size limit), and the earlier file
// must still read as it was.
TEST(ReportExportTest, FailedExportLeavesTheEarlierFileWhole) {
    QTemporaryDir dir;
    const QString path = dir.filePath("VoviCopyReports.csv");
    ASSERT_TRUE(ReportExport::writeExport(path, "earlier export"));
    EXPECT_TRUE(ReportExport::writeExport(path, "second export"));
    QFile check(path);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "second export");
    check.close();

    struct rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, the write
    // fails with an error that `writeExport` can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit tight = saved;
    // Only the soft limit is lowered, since an unprivileged process could not raise a lowered hard
    // limit again. The 100,000 bytes written below far exceed 64.
    tight.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
    // The result is kept and checked later, so that the limit is lifted before the test framework
    // may have to write a failure to its own output.
    const AtomicFile::Result failed = ReportExport::writeExport(path, QByteArray(100'000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(failed.ok);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "second export");
    // Hidden files are listed too, so a temporary file with a leading dot would be counted; the
    // one entry is the export itself.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);  // no leftover temporary file
}

}  // namespace
