#include "services/PDFReportGenerator.h"

#include "support/HistoryFixture.h"
#include "support/PdfTools.h"
#include "l10n/L10n.h"
#include "platform/AppPaths.h"
#include "platform/ByteFormatter.h"
#include "services/ReportExport.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

namespace {

using Generator = PDFReportGenerator;

std::string box(const QRectF& r) {
    return QStringLiteral("(%1, %2)–(%3, %4)").arg(r.left()).arg(r.top()).arg(r.right()).arg(r.bottom()).toStdString();
}
using HistoryFixture::result;

class PDFReportGeneratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        L10n::setCurrent(AppLanguage::english);
        ASSERT_TRUE(PdfTools::available()) << "poppler-utils (pdftotext, pdfinfo) is not installed: scripts/test installs it";
    }
    void TearDown() override { L10n::setCurrent(AppLanguage::system); }

    static Generator::DeliveryReport delivery(int files, int failed = 0) {
        Generator::DeliveryReport r;
        r.date = QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9));
        r.sourceName = QStringLiteral("A001");
        r.destinationPath = QStringLiteral("/srv/footage/Shoot_01");
        r.fileCount = files;
        r.totalBytes = r.copiedBytes = qint64(files) * 1'000'000;
        r.checksumAlgorithm = L10n::bothVerify();
        r.checksumErrors = failed;
        r.duration = 3661;
        r.version = QStringLiteral("1.4.0");
        for (int i = 1; i <= files; ++i) r.fileResults.append(result(QStringLiteral("CLIP/C%1.MP4").arg(i, 4, 10, QLatin1Char('0'))));
        for (int i = 1; i <= failed; ++i) r.failedFiles.append(QStringLiteral("CLIP/BROKEN_%1.MXF").arg(i, 3, 10, QLatin1Char('0')));
        r.videoCount = files;
        r.sha256PassedCount = r.md5PassedCount = files;
        r.verifiedFiles = files;
        r.averageSpeedBytesPerSec = 12'345'678.9;
        r.verdict = failed ? CopyVerdict::checksumErrors : CopyVerdict::verified;
        r.digestsCompared = true;
        r.copiedFiles = files;
        return r;
    }
    QString write(const Generator::DeliveryReport& r) {
        const auto path = Generator::generate(r, dir.filePath(QStringLiteral("pdf")));
        EXPECT_TRUE(path.has_value());
        return path.value_or(QString());
    }
    static int rowsOn(const QString& pdf, int page) {
        return int(PdfTools::text(pdf, page).count(QRegularExpression(QStringLiteral("C\\d{4}\\.MP4"))));
    }
    QTemporaryDir dir;
};

TEST_F(PDFReportGeneratorTest, OneFileReportHoldsEveryBlockOnOnePage) {
    Generator::DeliveryReport r = delivery(1);
    r.projectName = QStringLiteral("");  // present but empty: no row
    r.cardFolderName = QStringLiteral("A001-2");
    r.manifestFiles = {QStringLiteral("A001-2/SHA256_MANIFEST.json"), QStringLiteral("A001-2/MD5_MANIFEST.json")};
    const QString pdf = write(r);
    EXPECT_EQ(PdfTools::pageCount(pdf), 1);
    const QString text = PdfTools::text(pdf);
    for (const QString& expected :
         {L10n::pdfTitle(), L10n::pdfStorageCard(), QStringLiteral("/srv/footage/Shoot_01"), L10n::pdfCardFolder(),
          QStringLiteral("A001-2"), QStringLiteral("1h1m1s"), ByteFormatter::format(12345678) + QStringLiteral("/s"), QStringLiteral("All Passed"),
          QStringLiteral("1/1 passed"), QStringLiteral("100.0%"), QStringLiteral("A001-2/SHA256_MANIFEST.json, A001-2/MD5_MANIFEST.json"),
          QStringLiteral("CLIP/C0001.MP4"), QStringLiteral("a3f1c2d4e5b6"), QStringLiteral("0cc175b9"),
          QStringLiteral("Generated at: 2026-03-05 14:03"), QStringLiteral("v1.4.0")})
        EXPECT_TRUE(text.contains(PdfTools::asRead(expected))) << expected.toStdString();
    EXPECT_FALSE(text.contains(L10n::pdfProjectName()));
    // Mend: a media type without a known size shows its count alone.
    EXPECT_FALSE(text.contains(ByteFormatter::format(0)));
    // The file name carries the card and the stamp.
    EXPECT_EQ(QFileInfo(pdf).fileName(), QStringLiteral("Vovi_Delivery_Report_A001_20260305_140309.pdf"));
}

// A copy onto a GVfs share names the share and its server, not the folder
// GVfs makes for it.
TEST_F(PDFReportGeneratorTest, AGvfsShareIsNamedByItsShareAndServer) {
    Generator::DeliveryReport r = delivery(1);
    r.destinationPath = QStringLiteral("/run/user/1000/gvfs/smb-share:server=127.0.0.1,share=footage,user=smbtest/Day1");
    const QString text = PdfTools::text(write(r));
    EXPECT_TRUE(text.contains(QStringLiteral("footage/Day1 on 127.0.0.1"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("smb-share"))) << text.toStdString();
}

TEST_F(PDFReportGeneratorTest, ManyFilesRunOverPagesWithAtMost35RowsEach) {
    const QString pdf = write(delivery(120));
    const int pages = PdfTools::pageCount(pdf);
    ASSERT_GE(pages, 4);
    int total = 0;
    for (int page = 1; page <= pages; ++page) {
        const int rows = rowsOn(pdf, page);
        EXPECT_LE(rows, 35) << "page " << page;
        if (page > 1 && page < pages) {
            EXPECT_EQ(rows, 35) << "page " << page;
        }
        total += rows;
        const QString text = PdfTools::text(pdf, page);
        // Header and summary on page 1 only, the footer on the last page only.
        EXPECT_EQ(text.contains(L10n::pdfReportDate()), page == 1) << "page " << page;
        EXPECT_EQ(text.contains(QStringLiteral("Generated at:")), page == pages) << "page " << page;
    }
    EXPECT_EQ(total, 120);
}

// Mend: the failed-files list goes on over new pages, so every failure of the
// report is in the document (the list used to run off the page's edge).
TEST_F(PDFReportGeneratorTest, EveryFailedFileIsListedAcrossPages) {
    Generator::DeliveryReport r = delivery(30, 60);
    const QString pdf = write(r);
    const int pages = PdfTools::pageCount(pdf);
    EXPECT_GE(pages, 2);
    const QString text = PdfTools::text(pdf);
    for (const QString& name : r.failedFiles) EXPECT_TRUE(text.contains(name)) << name.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("60 errors")));
    // Kept without reasons, they failed as the report's checksum errors say.
    EXPECT_TRUE(text.contains("Verification Failed Files"));
    // The last failed name stands on the last page, above its footer.
    EXPECT_TRUE(PdfTools::text(pdf, pages).contains(r.failedFiles.last()));
}

// Mend: a file that failed to copy is not listed as one that failed
// verification. Each stands under the heading of how it failed, with its
// reason; a file kept without one goes by the report's checksum errors.
TEST_F(PDFReportGeneratorTest, EachFailedFileStandsUnderTheHeadingOfHowItFailed) {
    Generator::DeliveryReport r = delivery(2);
    r.failedFiles = {QStringLiteral("DCIM/A.JPG"), QStringLiteral("DCIM/B.JPG"), QStringLiteral("DCIM/C.JPG")};
    r.failureReasons = {{QStringLiteral("DCIM/A.JPG"), FileFailure::Reason::permissionDenied, {}},
                        {QStringLiteral("DCIM/B.JPG"), FileFailure::Reason::contentDiffers, {}}};
    const struct {
        qint64 checksumErrors;
        QStringList copy;
        QStringList verification;
    } cases[] = {
        {0, {"DCIM/A.JPG — Permission denied", "DCIM/C.JPG"},
         {"DCIM/B.JPG — Content differs from the card's file (checksum mismatch)"}},
        {1, {"DCIM/A.JPG — Permission denied"},
         {"DCIM/B.JPG — Content differs from the card's file (checksum mismatch)", "DCIM/C.JPG"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.checksumErrors);
        r.checksumErrors = c.checksumErrors;
        const Generator::FailedFileLines lines = Generator::failedFileLines(r);
        EXPECT_EQ(lines.copy, c.copy);
        EXPECT_EQ(lines.verification, c.verification);
        const QString text = PdfTools::text(write(r)).simplified();
        const qsizetype copyHeading = text.indexOf(QStringLiteral("Copy Failed Files"));
        const qsizetype verificationHeading = text.indexOf(QStringLiteral("Verification Failed Files"));
        ASSERT_GE(copyHeading, 0) << text.toStdString();
        ASSERT_GT(verificationHeading, copyHeading) << text.toStdString();
        for (const QString& line : c.copy) {
            const qsizetype at = text.indexOf(line);
            EXPECT_TRUE(at > copyHeading && at < verificationHeading) << line.toStdString();
        }
        for (const QString& line : c.verification) EXPECT_GT(text.indexOf(line), verificationHeading) << line.toStdString();
    }
    // Only the kind that occurred is headed.
    r.failedFiles = {QStringLiteral("DCIM/A.JPG")};
    const QString copyOnly = PdfTools::text(write(r));
    EXPECT_TRUE(copyOnly.contains(QStringLiteral("Copy Failed Files")));
    EXPECT_FALSE(copyOnly.contains(QStringLiteral("Verification Failed Files")));
}

// Mend: durations and speeds that are no finite number in range draw as 0.
TEST_F(PDFReportGeneratorTest, NonFiniteDurationAndSpeedDrawAsZero) {
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(), 1e300}) {
        Generator::DeliveryReport r = delivery(2);
        r.duration = bad;
        r.averageSpeedBytesPerSec = bad;
        const QString text = PdfTools::text(write(r));
        EXPECT_TRUE(text.contains(L10n::pdfDuration())) << bad;
        EXPECT_FALSE(text.contains(L10n::pdfAverageSpeed())) << bad;
        EXPECT_EQ(Generator::formatDuration(bad), QStringLiteral("0s"));
        EXPECT_EQ(Generator::wholeBytesPerSecond(bad), 0);
    }
}

TEST_F(PDFReportGeneratorTest, ChineseTitleIsExtractableText) {
    L10n::setCurrent(AppLanguage::chinese);
    Generator::DeliveryReport r = delivery(3, 1);
    r.sourceName = QStringLiteral("婚礼_A机");
    const QString pdf = write(r);
    const QString text = PdfTools::text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("交付报告")));
    EXPECT_TRUE(text.contains(QStringLiteral("婚礼_A机")));
    EXPECT_TRUE(text.contains(QStringLiteral("2026年03月05日 14:03:09"))) << text.toStdString();
    // The report's own duration text, every unit given.
    EXPECT_TRUE(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("耗时\n\n1时1分1秒\n"))) << text.toStdString();
    // Characters whose glyph the font shares with a Kangxi radical read back
    // as the ideograph, so a search for them finds them.
    for (const QString& word : {L10n::pdfReportDate(), L10n::pdfTargetPath(), L10n::pdfFileCount(), L10n::pdfCopied()})
        EXPECT_TRUE(text.contains(word)) << word.toStdString();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QStringLiteral("Vovi交付报告_婚礼_A机_")));
}

TEST_F(PDFReportGeneratorTest, VerificationRowsFollowCountsAndAlgorithm) {
    Generator::DeliveryReport r = delivery(10);
    r.sha256PassedCount = 9;
    r.md5PassedCount = 0;
    r.checksumAlgorithm = L10n::sha256Verify();
    QString text = PdfTools::text(write(r));
    EXPECT_TRUE(text.contains(QStringLiteral("90.0%")));
    EXPECT_FALSE(text.contains(QStringLiteral("0/10 passed")));  // no MD5 row
    r.checksumAlgorithm = L10n::md5Verify();
    text = PdfTools::text(write(r));
    EXPECT_TRUE(text.contains(QStringLiteral("0/10 passed")));

    // No results: no verification block, the table head with no row.
    Generator::DeliveryReport empty = delivery(0);
    empty.videoCount = 0;
    empty.otherCount = 5;
    text = PdfTools::text(write(empty));
    EXPECT_FALSE(text.contains(L10n::pdfVerificationDetail()));
    EXPECT_TRUE(text.contains(L10n::pdfFileDetail()));
    EXPECT_TRUE(text.contains(L10n::pdfOtherLabel().mid(3)));
}

// What fits the page: in both languages, a report of every block with long
// values (card, project, destination, file paths, failed names, manifests)
// over several pages keeps every word inside the side margins, below the top
// margin and on the page (the footer sits in the bottom margin), and no two
// words on a page overlap. The English title alone is wider than the line at
// its full size; so is the footer's credit beside its time stamp.
TEST_F(PDFReportGeneratorTest, EveryWordStaysInsideTheMarginsAndClearOfEveryOther) {
    for (AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        SCOPED_TRACE(toRawValue(language).toStdString());
        L10n::setCurrent(language);
        Generator::DeliveryReport r = delivery(50, 4);
        r.sourceName = QStringLiteral("A001_WEDDING_CEREMONY_MAIN_CAMERA_%1").arg(QString(40, QLatin1Char('X')));
        r.projectName = QStringLiteral("婚礼 Wedding of Lin & Zhou, Hangzhou, spring session, second day, evening");
        r.cameraRemark = QStringLiteral("A cam remark");
        r.destinationPath = QStringLiteral("/media/editor/RAID_ARCHIVE_01/Projects/2026/Client_Wedding_LinZhou/"
                                           "Day2/Evening/Footage/A_Camera/Card_01_with_a_very_long_folder_name");
        r.cardFolderName = QStringLiteral("A001_WEDDING_CEREMONY_MAIN_CAMERA");
        r.manifestFiles = {r.cardFolderName.value() + QStringLiteral("/SHA256_MANIFEST.json"),
                           r.cardFolderName.value() + QStringLiteral("/MD5_MANIFEST.json")};
        r.imageCount = 3;
        r.otherCount = 2;
        r.fileResults[3].relativePath =
            QStringLiteral("PRIVATE/M4ROOT/CLIP/SUBFOLDER_WITH_A_LONG_NAME/ANOTHER_LEVEL/C0004_with_a_long_clip_name.MP4");
        // A name of 250 bytes, the most a file system holds: 82 ideographs.
        r.fileResults[5].relativePath = QStringLiteral("素材").repeated(41) + QStringLiteral(".MP4");
        r.failedFiles[1] = QStringLiteral("PRIVATE/M4ROOT/CLIP/SUBFOLDER_WITH_A_LONG_NAME/ANOTHER_LEVEL/DEEPER/"
                                          "C0099_with_a_name_far_longer_than_one_line_of_the_page_can_hold.MXF");
        r.version = QStringLiteral("1.4.0 (build 20260305.1)");
        const QString pdf = write(r);
        const PdfTools::Layout layout = PdfTools::layout(pdf);
        ASSERT_GE(layout.pages.size(), 2);
        ASSERT_FALSE(layout.words.isEmpty());

        constexpr double kTolerance = 0.5;
        const double left = Generator::kMargin - kTolerance;
        const double right = Generator::kPageWidth - Generator::kMargin + kTolerance;
        for (const PdfTools::Word& word : layout.words) {
            const QSizeF page = layout.pages.at(word.page - 1);
            const std::string where = word.text.toStdString() + " on page " + std::to_string(word.page);
            EXPECT_GE(word.box.left(), left) << where;
            EXPECT_LE(word.box.right(), right) << where;
            EXPECT_GE(word.box.top(), Generator::kMargin - 2 * kTolerance - 8) << where;
            EXPECT_LE(word.box.bottom(), page.height() - 10) << where;
        }
        for (qsizetype i = 0; i < layout.words.size(); ++i) {
            for (qsizetype j = i + 1; j < layout.words.size(); ++j) {
                const PdfTools::Word& a = layout.words.at(i);
                const PdfTools::Word& b = layout.words.at(j);
                if (a.page != b.page) continue;
                const QRectF both = a.box.intersected(b.box);
                EXPECT_FALSE(both.width() > kTolerance && both.height() > kTolerance)
                    << a.text.toStdString() << " and " << b.text.toStdString() << " overlap on page " << a.page << ": "
                    << box(a.box) << " and " << box(b.box);
            }
        }
        // Nothing was lost to the fitting: the title, the whole destination,
        // the long paths of the file table and the long failed name read
        // back (wrapped lines joined).
        const QString text = PdfTools::text(pdf).simplified().remove(QLatin1Char(' '));
        for (const QString& whole : {L10n::pdfTitle(), r.destinationPath, r.failedFiles[1], r.sourceName,
                                     r.fileResults[3].relativePath, r.fileResults[5].relativePath})
            EXPECT_TRUE(text.contains(QString(whole).remove(QLatin1Char(' ')))) << whole.toStdString();
    }
}

// Mend: a destination path of thousands of letters goes on onto the next
// page with the rows after it, instead of running below the page's edge.
TEST_F(PDFReportGeneratorTest, ALongDestinationContinuesTheOverviewOnTheNextPage) {
    Generator::DeliveryReport r = delivery(3);
    QStringList levels;
    for (int i = 0; i < 300; ++i) levels << QStringLiteral("Level_%1").arg(i, 3, 10, QLatin1Char('0'));
    r.destinationPath = QLatin1Char('/') + levels.join(QLatin1Char('/'));
    const QString pdf = write(r);
    const PdfTools::Layout layout = PdfTools::layout(pdf);
    ASSERT_GE(layout.pages.size(), 2);
    int fileCountPage = 0;
    for (const PdfTools::Word& word : layout.words) {
        // Nothing but the footer below the foot of the rows, on any page.
        if (word.box.top() < Generator::kFooterY - 1) {
            EXPECT_LE(word.box.bottom(), Generator::kRowBreakY + 15) << word.text.toStdString() << " on page " << word.page;
        }
        if (word.text == L10n::pdfFileCount().section(QLatin1Char(' '), 0, 0) && fileCountPage == 0)
            fileCountPage = word.page;
    }
    EXPECT_GE(fileCountPage, 2);
    EXPECT_TRUE(PdfTools::text(pdf, 1).contains(QStringLiteral("Level_000")));
    const QString text = PdfTools::text(pdf).simplified().remove(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(r.destinationPath));
    EXPECT_TRUE(text.contains(QStringLiteral("CLIP/C0003.MP4")));
}

// Names read as themselves: a direction override or a zero-width character
// in a name is shown by its code, never obeyed, and a character the report's
// fonts cannot draw (an emoji) is named by its code rather than printed as a
// blank or as one of the report's own symbols.
TEST_F(PDFReportGeneratorTest, NamesReadAsThemselves) {
    const struct {
        QString name;
        QString reads;
        QString never;
    } cases[] = {
        {QStringLiteral("DCIM/\u202Egpj.MP4"), QStringLiteral("DCIM/[U+202E]gpj.MP4"), QStringLiteral("4PM.jpg")},
        {QStringLiteral("DCIM/clip\u200B1.MOV"), QStringLiteral("DCIM/clip[U+200B]1.MOV"), QStringLiteral("clip1.MOV")},
        {QStringLiteral("DCIM/take\U0001F3AC.MOV"), QStringLiteral("DCIM/take[U+1F3AC].MOV"), QStringLiteral("take▶")},
        {QStringLiteral("DCIM/新娘_02.MP4"), QStringLiteral("DCIM/新娘_02.MP4"), QStringLiteral("[U+")},
        // The Chinese beside the marks is drawn, only the marks go by code.
        {QStringLiteral("DCIM/BAD_\u202Eevil\u200B中.MP4"), QStringLiteral("DCIM/BAD_[U+202E]evil[U+200B]中.MP4"),
         QStringLiteral("[U+4E2D]")},
    };
    for (const auto& c : cases) for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        SCOPED_TRACE(c.reads.toStdString() + (language == AppLanguage::english ? " in English" : " in Chinese"));
        L10n::setCurrent(language);
        Generator::DeliveryReport r = delivery(2, 1);
        r.sourceName = QStringLiteral("CARD_") + c.name.section(QLatin1Char('/'), 1);
        r.fileResults[1].relativePath = c.name;
        r.failedFiles[0] = c.name;
        const QString text = PdfTools::text(write(r));
        // The card row, the file table and the failed-files block.
        EXPECT_EQ(text.count(c.reads), 2) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("CARD_") + c.reads.section(QLatin1Char('/'), 1)));
        EXPECT_FALSE(text.contains(c.never)) << text.toStdString();
        for (const QChar hidden : {QChar(0x202E), QChar(0x200B)}) EXPECT_FALSE(text.contains(hidden));
    }
}

// Mend: the history renders each PDF on a thread of its own. A name is
// drawn with the faces as the rendering thread has them, so a report made
// after another one's thread ended still draws the Chinese in a name (it
// showed "[U+4E2D]" in place of 中) and only the marks by their code.
TEST_F(PDFReportGeneratorTest, EachExportsThreadDrawsChineseInNames) {
    const QString name = QStringLiteral("DCIM/BAD_\u202Eevil\u200B中.MP4");
    QStringList texts;
    for (const AppLanguage language : {AppLanguage::english, AppLanguage::chinese}) {
        L10n::setCurrent(language);
        Generator::DeliveryReport r = delivery(2, 1);
        r.failedFiles[0] = name;
        QByteArray document;
        std::thread exportThread([&] { document = Generator::render(r); });
        exportThread.join();
        QFile file(dir.filePath(QStringLiteral("threaded.pdf")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document);
        file.close();
        texts << PdfTools::text(file.fileName());
    }
    for (const QString& text : texts) {
        EXPECT_TRUE(text.contains(QStringLiteral("DCIM/BAD_[U+202E]evil[U+200B]中.MP4"))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("[U+4E2D]"))) << text.toStdString();
    }
}

// A failed copy's message keeps its own lines: each starts on a line of its
// own in the value column, none runs into the one before it.
TEST_F(PDFReportGeneratorTest, AMessageKeepsItsLineBreaks) {
    Generator::DeliveryReport r = delivery(0);
    r.verdict = CopyVerdict::failed;
    r.errorMessage = QStringLiteral("Destination folder is not writable\nPath: /srv/gone\nPlease check:\n"
                                    "• SMB/NAS connection is working");
    const PdfTools::Layout layout = PdfTools::layout(write(r));
    auto word = [&](const QString& text) {
        for (const PdfTools::Word& w : layout.words)
            if (w.text == text) return w.box;
        ADD_FAILURE() << "no word " << text.toStdString();
        return QRectF();
    };
    const QRectF writable = word(QStringLiteral("writable")), path = word(QStringLiteral("Path:")),
                 check = word(QStringLiteral("check:")), smb = word(QStringLiteral("SMB/NAS"));
    // The message's first line starts where "Path:" does: in the value column.
    double firstLineLeft = writable.left();
    for (const PdfTools::Word& w : layout.words)
        if (std::abs(w.box.top() - writable.top()) < 1 && w.box.left() > path.left() - 1)
            firstLineLeft = std::min(firstLineLeft, w.box.left());
    EXPECT_NEAR(path.left(), firstLineLeft, 0.5);
    EXPECT_GT(path.top(), writable.bottom() - 1);
    EXPECT_GT(check.top(), path.bottom() - 1);
    EXPECT_GT(smb.top(), check.bottom() - 1);
    for (const PdfTools::Word& w : layout.words) EXPECT_FALSE(w.text.contains(QStringLiteral("writablePath")));
}

TEST(PDFReportGeneratorLayout, FooterPartsNeverMeet) {
    using G = PDFReportGenerator;
    const struct {
        double credit, stamp;
    } cases[] = {{100, 100}, {300, 140}, {360, 140}, {480, 200}};
    for (const auto& c : cases) {
        const G::FooterLayout at = G::footerLayout(c.credit, c.stamp);
        SCOPED_TRACE(std::to_string(c.credit) + " beside " + std::to_string(c.stamp));
        EXPECT_DOUBLE_EQ(at.stampX + c.stamp, G::kPageWidth - G::kMargin);  // at the right margin
        EXPECT_GE(at.creditX, G::kMargin);
        const bool sameLine = at.creditY == at.stampY;
        if (sameLine) {
            EXPECT_LT(at.creditX + c.credit, at.stampX);
        }
        // Centred whenever that leaves the two apart.
        if ((G::kPageWidth + c.credit) / 2 + 12 <= at.stampX) {
            EXPECT_DOUBLE_EQ(at.creditX, (G::kPageWidth - c.credit) / 2);
        }
    }
    EXPECT_GT(G::footerLayout(480, 200).stampY, G::footerLayout(480, 200).creditY);
}

TEST(PDFReportGeneratorNames, DurationsAndFileNames) {
    L10n::setCurrent(AppLanguage::english);
    // The report's own duration texts: every unit below the largest shown, unpadded.
    const struct { double seconds; const char* english; const char* chinese; } durations[] = {
        {0, "0s", "0秒"},            {0.5, "0s", "0秒"},             {1, "1s", "1秒"},
        {59.9, "59s", "59秒"},       {60, "1m0s", "1分0秒"},         {980, "16m20s", "16分20秒"},
        {3661, "1h1m1s", "1时1分1秒"}, {7200, "2h0m0s", "2时0分0秒"}, {-5, "0s", "0秒"}};
    for (const auto& d : durations) {
        L10n::setCurrent(AppLanguage::english);
        EXPECT_EQ(PDFReportGenerator::formatDuration(d.seconds), QString(d.english)) << d.seconds;
        L10n::setCurrent(AppLanguage::chinese);
        EXPECT_EQ(PDFReportGenerator::formatDuration(d.seconds), QString::fromUtf8(d.chinese)) << d.seconds;
    }
    L10n::setCurrent(AppLanguage::english);

    PDFReportGenerator::DeliveryReport r;
    r.date = QDateTime(QDate(2026, 3, 5), QTime(14, 3, 9));
    r.sourceName = QStringLiteral("A/B");
    EXPECT_EQ(PDFReportGenerator::fileNameFor(r), QStringLiteral("Vovi_Delivery_Report_A-B_20260305_140309.pdf"));
    // Mend: a card name too long for one file name is cut, whole characters only.
    for (const QString& longName : {QString(400, QLatin1Char('x')), QString(200, QChar(0x5A5A)),
                                    QString::fromUcs4(U"\U0001F3A5").repeated(100)}) {
        r.sourceName = longName;
        const QString name = PDFReportGenerator::fileNameFor(r);
        EXPECT_LE(name.toUtf8().size(), 255);
        EXPECT_TRUE(name.endsWith(QStringLiteral("_20260305_140309.pdf")));
        EXPECT_EQ(QString::fromUtf8(name.toUtf8()), name);  // no broken surrogate
    }
    L10n::setCurrent(AppLanguage::system);
}

// Mend: the PDF is written in the private per-user folder, never under a
// fixed name in a shared /tmp, and never through a planted link.
TEST(PDFReportGeneratorFolder, WritesIntoThePrivateFolderOnly) {
    const QString base = AppPaths::privateTempDir();
    ASSERT_FALSE(base.isEmpty());
    PDFReportGenerator::DeliveryReport r;
    r.date = QDateTime::currentDateTime();
    r.sourceName = QStringLiteral("CARD");
    const auto path = PDFReportGenerator::generate(r);
    ASSERT_TRUE(path.has_value());
    const QString folder = QFileInfo(*path).absolutePath();
    EXPECT_EQ(folder, base + QStringLiteral("/VoviZudurOrodod_PDF"));
    struct stat info {};
    ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    QFile written(*path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.read(5).startsWith("%PDF-"));

    // A link planted where the folder should be is refused.
    QTemporaryDir elsewhere;
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QFile::link(elsewhere.path(), folder));
    EXPECT_FALSE(PDFReportGenerator::generate(r).has_value());
    EXPECT_TRUE(QDir(elsewhere.path()).isEmpty());
    QFile::remove(folder);
}

}  // namespace
