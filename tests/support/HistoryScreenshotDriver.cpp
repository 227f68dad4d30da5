// Pictures of the history pane (a few stored reports, one group and one card
// open), of the first page of a delivery report PDF (rendered by pdftoppm)
// and of the About, Help and Feedback sheets.
// Usage: HistoryScreenshotDriver <en|zh> <output folder>
//   writes history-pane-<lang>.png, history-pdf-page1-<lang>.png,
//   sheet-about-<lang>.png, sheet-help-<lang>.png, sheet-feedback-<lang>.png
#include "engine/ReportStore.h"
#include "l10n/L10n.h"
#include "views/history/LogView.h"
#include "services/PDFReportGenerator.h"
#include "services/ReportExport.h"
#include "views/info/AboutView.h"
#include "views/info/FeedbackView.h"
#include "views/info/HelpView.h"
#include "views/shared/ClickableRow.h"

#include "support/EventLoop.h"
#include "support/TempHome.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int fail(const char* message) {
    std::fprintf(stderr, "HistoryScreenshotDriver: %s\n", message);
    return 1;
}

FileVerifyResult result(const QString& path, bool passed = true) {
    FileVerifyResult r;
    r.relativePath = path;
    r.sourceSHA256 = r.targetSHA256 = QStringLiteral("a3f1c2d4e5b60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8f90");
    r.sourceMD5 = r.targetMD5 = QStringLiteral("0cc175b9c0f1b6a831c399e269772661");
    r.sha256Passed = r.md5Passed = passed;
    return r;
}

CopyReport report(const QString& card, const QDateTime& created, int clips, int failed, double seconds) {
    CopyReport r;
    r.jobId = QUuid::createUuid();
    r.sourceName = card;
    r.destinationPath = QStringLiteral("/srv/footage/Wedding_2026");
    r.cardFolderName = card;
    r.createdAt = created;
    r.completedAt = created.addMSecs(qint64(seconds * 1000));
    r.totalFiles = clips + 4;
    r.copiedFiles = r.totalFiles - failed;
    r.totalBytes = qint64(clips) * 1'800'000'000 + 4 * 12'000'000;
    r.status = CopyJobStatus::completed;
    r.verificationMode = QStringLiteral("full");
    r.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    r.checksumErrors = failed;
    for (int i = 1; i <= clips; ++i)
        r.fileResults << result(QStringLiteral("PRIVATE/M4ROOT/CLIP/C%1.MP4").arg(i, 4, 10, QLatin1Char('0')), i > failed);
    for (int i = 1; i <= 4; ++i) r.fileResults << result(QStringLiteral("DCIM/100MSDCF/DSC%1.JPG").arg(i, 5, 10, QLatin1Char('0')));
    for (int i = 1; i <= failed; ++i) r.failedFiles << QStringLiteral("PRIVATE/M4ROOT/CLIP/C%1.MP4").arg(i, 4, 10, QLatin1Char('0'));
    r.checksumManifests = {card + QStringLiteral("/SHA256_MANIFEST.json"), card + QStringLiteral("/MD5_MANIFEST.json")};
    return r;
}

bool save(QWidget* widget, const QString& path) {
    waitUntil([] { return false; }, 400);
    const QPixmap shot = widget->grab();
    if (shot.isNull() || !shot.save(path, "PNG")) return false;
    std::printf("%s: %dx%d\n", qPrintable(path), shot.width(), shot.height());
    return true;
}


}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return fail("usage: HistoryScreenshotDriver <en|zh> <output folder>");
    const QString lang = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));
    if (lang != QLatin1String("en") && lang != QLatin1String("zh")) return fail("language must be en or zh");
    TempHome home;
    QApplication app(argc, argv);
    L10n::setCurrent(lang == QLatin1String("zh") ? AppLanguage::chinese : AppLanguage::english);

    QTemporaryDir reports;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(9, 40));
    const QList<CopyReport> stored = {
        report(QStringLiteral("A001_CAM"), today, 24, 0, 1260),
        report(QStringLiteral("B002_CAM"), today.addSecs(-3600), 18, 5, 980),
        report(QStringLiteral("DRONE_01"), today.addDays(-1), 9, 0, 420),
        report(QStringLiteral("A000_CAM"), today.addDays(-3), 30, 0, 1500),
        report(QStringLiteral("SOUND_R1"), today.addDays(-12), 6, 0, 90),
        report(QStringLiteral("B000_CAM"), today.addMonths(-2), 12, 0, 600),
    };
    for (const CopyReport& r : stored) r.writeToFolder(reports.path());
    ReportStore store(reports.path());
    store.loadReports();

    LogView history(&store);
    history.resize(330, 620);
    history.setAutoFillBackground(true);
    history.show();
    waitUntil([] { return false; }, 200);
    history.toggleGroup(QStringLiteral("today"));
    history.toggleReport(stored.at(1).id);
    if (!save(&history, out.filePath(QStringLiteral("history-pane-%1.png").arg(lang)))) return fail("history picture");

    // The delivery report of the card with failures, first page.
    const auto pdf = PDFReportGenerator::generate(ReportExport::deliveryReport(stored.at(1), QStringLiteral("0.1.0")));
    if (!pdf) return fail("no PDF");
    const QString prefix = out.filePath(QStringLiteral("history-pdf-page1-%1").arg(lang));
    QProcess render;
    render.start(QStringLiteral("/usr/bin/pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), *pdf, prefix});
    if (!render.waitForFinished(30000) || render.exitCode() != 0) return fail("pdftoppm failed");
    std::printf("%s.png\n", qPrintable(prefix));

    AboutView about;
    about.show();
    if (!save(&about, out.filePath(QStringLiteral("sheet-about-%1.png").arg(lang)))) return fail("about picture");
    HelpView help;
    help.show();
    help.setSelectedTopic(HelpTopic::all().at(1));
    waitUntil([] { return false; }, 300);
    if (!save(&help, out.filePath(QStringLiteral("sheet-help-%1.png").arg(lang)))) return fail("help picture");
    FeedbackView feedback;
    feedback.show();
    feedback.findChild<QLineEdit*>(QStringLiteral("feedbackTitleField"))->setText(QStringLiteral("Card reader"));
    if (!save(&feedback, out.filePath(QStringLiteral("sheet-feedback-%1.png").arg(lang)))) return fail("feedback picture");
    return 0;
}
