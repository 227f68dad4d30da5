// Pictures of the history pane (a few stored reports, one group and one card
// open) and of its header menu, of the first page of a delivery report PDF
// (rendered by pdftoppm) and of the About, Help and Feedback sheets.
// Usage: HistoryScreenshotDriver <en|zh> <output folder>
//   writes history-pane-<lang>.png, history-menu-<lang>.png, history-records-unkept-<lang>.png
//   (the card of a copy whose records and card marker could not be written), history-pdf-page1-<lang>.png,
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
#include "support/SampleReport.h"
#include "support/ScreenshotRun.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>

int main(int argc, char** argv) {
    ScreenshotRun run("HistoryScreenshotDriver", argc, argv);
    if (!run.ready()) return run.failed();

    QTemporaryDir reports;
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime today(now.date(), QTime(9, 40));
    const QList<CopyReport> stored = {
        sampleReport(QStringLiteral("A001_CAM"), today, 24, 0, 1260),
        sampleReport(QStringLiteral("B002_CAM"), today.addSecs(-3600), 18, 5, 980),
        sampleReport(QStringLiteral("DRONE_01"), today.addDays(-1), 9, 0, 420),
        sampleReport(QStringLiteral("A000_CAM"), today.addDays(-3), 30, 0, 1500),
        sampleReport(QStringLiteral("SOUND_R1"), today.addDays(-12), 6, 0, 90),
        sampleReport(QStringLiteral("B000_CAM"), today.addMonths(-2), 12, 0, 600),
    };
    for (const CopyReport& r : stored) r.writeToFolder(reports.path());
    ReportStore store(reports.path());
    store.loadReports();
    waitUntil([&] { return !store.isLoading(); }, 20000);

    LogView history(&store);
    history.resize(330, 620);
    history.setAutoFillBackground(true);
    history.show();
    waitUntil([] { return false; }, 200);
    history.toggleGroup(QStringLiteral("today"));
    history.toggleReport(stored.at(1).id);
    if (!run.save(history, QStringLiteral("history-pane"), 400)) return run.fail("history picture");

    // The header's menu open below its button, drawn over the pane.
    auto* menuButton = history.findChild<QToolButton*>(QStringLiteral("historyMenuButton"));
    auto* menu = history.findChild<QMenu*>(QStringLiteral("historyMenu"));
    if (!menuButton || !menu) return run.fail("no history menu");
    const QPoint below = menuButton->mapTo(&history, QPoint(menuButton->width() - menu->sizeHint().width(), menuButton->height()));
    menu->popup(menuButton->mapToGlobal(QPoint(menuButton->width() - menu->sizeHint().width(), menuButton->height())));
    waitUntil([] { return false; }, 300);
    QPixmap withMenu = history.grab();
    {
        QPainter painter(&withMenu);
        painter.drawPixmap(below, menu->grab());
    }
    menu->hide();
    if (!run.save(withMenu, QStringLiteral("history-menu"))) return run.fail("history menu picture");

    // The card of a copy that could not write its records nor its card's marker.
    QTemporaryDir unkeptReports;
    CopyReport unkept = sampleReport(QStringLiteral("C003_CAM"), today, 12, 0, 640);
    unkept.recordsUnwritten = true;
    unkept.recordsUnwrittenReason = QStringLiteral("No space left on device");
    unkept.markerNotWritten = QStringLiteral("Read-only file system");
    unkept.writeToFolder(unkeptReports.path());
    ReportStore unkeptStore(unkeptReports.path());
    unkeptStore.loadReports();
    waitUntil([&] { return !unkeptStore.isLoading(); }, 20000);
    LogView unkeptHistory(&unkeptStore);
    unkeptHistory.resize(330, 620);
    unkeptHistory.setAutoFillBackground(true);
    unkeptHistory.show();
    waitUntil([] { return false; }, 200);
    unkeptHistory.toggleGroup(QStringLiteral("today"));
    unkeptHistory.toggleReport(unkept.id);
    if (!run.save(unkeptHistory, QStringLiteral("history-records-unkept"), 400)) return run.fail("unkept picture");
    unkeptHistory.hide();

    // The delivery report of the card with failures, first page.
    const auto pdf = PDFReportGenerator::generate(ReportExport::deliveryReport(stored.at(1), QStringLiteral("0.1.0")));
    if (!pdf) return run.fail("no PDF");
    const QString prefix = run.fileStem(QStringLiteral("history-pdf-page1"));
    QProcess render;
    render.start(QStringLiteral("/usr/bin/pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), QStringLiteral("-f"), QStringLiteral("1"),
                  QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"), *pdf, prefix});
    if (!render.waitForFinished(30000) || render.exitCode() != 0) return run.fail("pdftoppm failed");
    std::printf("%s.png\n", qPrintable(prefix));

    AboutView about;
    about.show();
    if (!run.save(about, QStringLiteral("sheet-about"), 400)) return run.fail("about picture");
    HelpView help;
    help.show();
    help.setSelectedTopic(HelpTopic::all().at(1));
    waitUntil([] { return false; }, 300);
    if (!run.save(help, QStringLiteral("sheet-help"), 400)) return run.fail("help picture");
    FeedbackView feedback;
    feedback.show();
    feedback.findChild<QLineEdit*>(QStringLiteral("feedbackTitleField"))->setText(QStringLiteral("Card reader"));
    if (!run.save(feedback, QStringLiteral("sheet-feedback"), 400)) return run.fail("feedback picture");
    return 0;
}
