// The window's start with a long copy history, and one report of it opened
// and exported.
//
//   WindowHistoryBench [--reports N] [--results N] [--failures N] [--dir PATH]
//
// Writes a history of N reports (2,000 by default), each keeping R file
// results (2,000 by default, what full verification keeps) and, with
// --failures, that many failed files each with its reason (a copy into a
// folder that refused them; the report keeps every one), into the reports
// folder of a temporary home, then starts a fresh process that opens the real
// window (offscreen) over it and prints:
//   - when the window first answered (the first turn of its event loop after
//     it was shown), counted from the moment the process was started;
//   - when the history was all there (its list no longer says it is loading
//     and its groups count every report);
//   - the longest the event loop went without a turn while the history was read;
//   - the resident memory then, and its peak;
//   - opening one card's details (the report read back whole from its file,
//     then the card built) and exporting it as CSV (read back, rendered and
//     written), each the best of five;
//   - clearing the whole history from the history's menu: how long the
//     window's thread was held by the press, the longest the event loop went
//     without a turn until every report file was gone, and when they were.

#include "BestTime.h"
#include "app/ContentView.h"
#include "engine/ReportStore.h"
#include "model/JsonRead.h"
#include "platform/AppPaths.h"
#include "platform/SettingsStore.h"
#include "services/ReportExport.h"
#include "views/history/LogView.h"
#include "views/history/ReportCardView.h"

#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

const QDateTime kFirstCopy(QDate(2025, 3, 1), QTime(9, 0, 0), Qt::UTC);
const QUuid kTemplateId(QStringLiteral("11111111-2222-3333-4444-555555555555"));
const QUuid kTemplateJobId(QStringLiteral("66666666-7777-8888-9999-AAAAAAAAAAAA"));

// A completed copy verified in full, keeping `results` results; with
// `failures`, a copy that went through its card and could not write that
// many more of its files.
CopyReport templateReport(int results, int failures) {
    CopyReport report;
    report.id = kTemplateId;
    report.jobId = kTemplateJobId;
    report.sourceName = QStringLiteral("A001");
    report.destinationPath = QStringLiteral("/srv/Footage/Day1");
    report.cardFolderName = QStringLiteral("A001");
    report.createdAt = kFirstCopy;
    report.completedAt = kFirstCopy.addSecs(900);
    report.totalFiles = report.copiedFiles = 2600;
    report.validatedFiles = 2600;
    report.totalBytes = 2600LL * 25'000'000;
    report.copiedBytes = report.totalBytes;
    report.status = CopyJobStatus::completed;
    report.verificationMode = QStringLiteral("full");
    report.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    for (int i = 0; i < results; ++i) {
        const QString sha = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('a'));
        const QString md5 = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('b'));
        FileVerifyResult result(QStringLiteral("DCIM/%1MSDCF/DSC%2.JPG").arg(100 + i / 1000).arg(i, 5, 10, QLatin1Char('0')),
                                sha, sha, md5, md5, true, true);
        result.sourceSize = 25'000'000 + i;
        result.sourceModifiedAt = kFirstCopy.addSecs(-86'400 + i);
        report.fileResults << result;
    }
    if (failures > 0) {
        report.status = CopyJobStatus::failed;
        report.totalFiles += failures;
        report.errorMessage = QStringLiteral("Copy completed but %1 files failed").arg(failures);
        for (int i = 0; i < failures; ++i) {
            const QString path = QStringLiteral("DCIM/%1MSDCF/FAIL%2.JPG").arg(200 + i / 1000).arg(i, 6, 10, QLatin1Char('0'));
            report.failedFiles << path;
            report.failureReasons << FileFailure{path, FileFailure::Reason::permissionDenied,
                                                 QStringLiteral("Cannot create /srv/Footage/Day1/A001/") + path +
                                                     QStringLiteral(".Dazovoda: Operation not permitted")};
        }
    }
    return report;
}

// The creation time as the stored form writes it.
QByteArray createdAtMember(const QDateTime& createdAt) {
    CopyReport report;
    report.createdAt = createdAt;
    const QJsonArray value{report.toJson().value(QLatin1String("createdAt"))};
    return "\"createdAt\":" + QJsonDocument(value).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

// Writes the history: the template's bytes with each report's own ids and
// times put in (encoding 2,000 reports one by one would take minutes).
void writeHistory(const QString& folder, int reports, int results, int failures) {
    const CopyReport model = templateReport(results, failures);
    const QByteArray bytes = model.encode();
    const QByteArray created = createdAtMember(model.createdAt);
    if (!bytes.contains(created)) qFatal("unexpected form of the template report");
    QDir().mkpath(folder);
    for (int i = 0; i < reports; ++i) {
        CopyReport one;
        one.createdAt = kFirstCopy.addSecs(qint64(i) * 4 * 3600);
        QByteArray data = bytes;
        data.replace(JsonRead::uuidText(kTemplateId).toUtf8(), JsonRead::uuidText(QUuid::createUuid()).toUtf8());
        data.replace(JsonRead::uuidText(kTemplateJobId).toUtf8(), JsonRead::uuidText(QUuid::createUuid()).toUtf8());
        data.replace(created, createdAtMember(one.createdAt));
        QFile file(QDir(folder).filePath(one.storedFileName()));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) qFatal("cannot write the history");
    }
}

qint64 statusKb(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// The group headers' counts, summed: every report the list shows.
int listedReports(LogView* history) {
    int count = 0;
    for (const HistoryGroup& group : history->buildGroups()) count += group.count();
    return count;
}

bool holdsReportFiles(const QString& folder) {
    return QDirIterator(folder, {QStringLiteral("*.json")}, QDir::Files | QDir::Hidden).hasNext();
}

struct ClearFigures {
    double pressMs = 0;      // the window's thread, from the press to its return
    qint64 longestGap = 0;   // between two turns of the event loop until the files were gone
    qint64 filesGoneMs = 0;  // from the press
};

// Clears the history from its menu, as a user does, and waits for the files
// to be gone.
ClearFigures clearHistory(LogView* history) {
    auto* clear = history->findChild<QAction*>(QStringLiteral("clearHistoryAction"));
    if (!clear) qFatal("the history has no clear action");
    const QString folder = AppPaths::reportsDir();
    ClearFigures figures;
    QElapsedTimer sincePress;
    qint64 lastTurn = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = sincePress.elapsed();
        figures.longestGap = std::max(figures.longestGap, now - lastTurn);
        lastTurn = now;
    });
    QTimer gone;
    gone.setInterval(5);
    QObject::connect(&gone, &QTimer::timeout, [&] {
        if (holdsReportFiles(folder)) return;
        figures.filesGoneMs = sincePress.elapsed();
        QCoreApplication::quit();
    });
    turns.start();
    gone.start();
    sincePress.start();
    clear->trigger();
    figures.pressMs = double(sincePress.nsecsElapsed()) / 1e6;
    if (!history->buildGroups().isEmpty()) qFatal("the history is not empty after the press");
    QTimer::singleShot(120'000, [] { qFatal("the report files were not removed within two minutes"); });
    QCoreApplication::exec();
    return figures;
}

// In the fresh process: the window over the history.
int measure(qint64 startedAtMs, int expected, const QString& exportFolder) {
    ContentView window;
    window.resize(1200, 640);
    window.show();
    auto* history = window.findChild<LogView*>(QStringLiteral("logView"));
    if (!history) qFatal("the window has no history");
    QLabel* loading = history->findChild<QLabel*>(QStringLiteral("historyLoading"));

    qint64 answeredAt = -1;
    qint64 completeAt = -1;
    qint64 lastTurn = QDateTime::currentMSecsSinceEpoch();
    qint64 longestGap = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (answeredAt < 0) answeredAt = now - startedAtMs;
        longestGap = std::max(longestGap, now - lastTurn);
        lastTurn = now;
        if (completeAt < 0 && !loading->isVisibleTo(history) && listedReports(history) == expected) {
            completeAt = now - startedAtMs;
            QCoreApplication::quit();
        }
    });
    turns.start();
    QTimer::singleShot(120'000, [] { qFatal("the history did not load within two minutes"); });
    QCoreApplication::exec();
    turns.stop();
    const qint64 rssKb = statusKb("VmRSS:");
    const qint64 peakKb = statusKb("VmHWM:");

    // One card opened and exported, as a user does after the start.
    const QList<HistoryGroup> groups = history->buildGroups();
    const CopyReport report = groups.first().reports.first();
    const double openMs = bestMs(5, [&] {
        const std::optional<CopyReport> full = ReportStore::readFull(report);
        if (!full || full->fileResults.isEmpty()) qFatal("the report cannot be read back");
        ReportCardView card(*full, true);
        if (!card.detail()) qFatal("no details");
    });
    const QString csvPath = QDir(exportFolder).filePath(QStringLiteral("one.csv"));
    const double csvMs = bestMs(5, [&] {
        const std::optional<CopyReport> full = ReportStore::readFull(report);
        if (!full) qFatal("the report cannot be read back");
        if (!ReportExport::writeExport(csvPath, ReportExport::singleReportCsv(*full).toUtf8()).ok) qFatal("no CSV");
    });

    std::printf("window answered: %lld ms after the process started\n", static_cast<long long>(answeredAt));
    std::printf("history of %d reports complete: %lld ms after the process started\n", expected,
                static_cast<long long>(completeAt));
    std::printf("longest GUI gap while the history was read: %lld ms\n", static_cast<long long>(longestGap));
    std::printf("resident memory: %.1f MB (peak %.1f MB)\n", double(rssKb) / 1024, double(peakKb) / 1024);
    std::printf("one card's details opened: %.1f ms\n", openMs);
    std::printf("one report exported as CSV: %.1f ms\n", csvMs);
    std::fflush(stdout);

    const ClearFigures cleared = clearHistory(history);
    std::printf("history of %d reports cleared: the press held the window %.1f ms, files gone after %lld ms, "
                "longest GUI gap meanwhile %lld ms\n",
                expected, cleared.pressMs, static_cast<long long>(cleared.filesGoneMs),
                static_cast<long long>(cleared.longestGap));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption reportsOption("reports", "Reports in the history.", "N", "2000");
    const QCommandLineOption resultsOption("results", "Kept file results of each report.", "N", "2000");
    const QCommandLineOption failuresOption("failures", "Failed files of each report, each with its reason.", "N", "0");
    const QCommandLineOption dirOption("dir", "Working folder.", "PATH", QDir::tempPath());
    const QCommandLineOption measureOption("measure", "(internal) started at, ms since the epoch", "MS");
    parser.addOptions({reportsOption, resultsOption, failuresOption, dirOption, measureOption});
    parser.process(app);
    const int reports = std::max(1, parser.value(reportsOption).toInt());
    if (parser.isSet(measureOption))
        return measure(parser.value(measureOption).toLongLong(), reports, parser.value(dirOption));

    QTemporaryDir work(parser.value(dirOption) + "/WindowHistoryBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", work.filePath("home"));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"}) {
        environment.insert(name, work.filePath(QStringLiteral("home/") + name));
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    }
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    QElapsedTimer writing;
    writing.start();
    writeHistory(AppPaths::reportsDir(), reports, std::max(0, parser.value(resultsOption).toInt()),
                 std::max(0, parser.value(failuresOption).toInt()));
    std::printf("wrote %d reports in %.1f s\n", reports, double(writing.elapsed()) / 1000);
    std::fflush(stdout);

    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {"--reports", QString::number(reports), "--dir", work.path(), "--measure",
                 QString::number(QDateTime::currentMSecsSinceEpoch())});
    if (!child.waitForFinished(180'000) || child.exitCode() != 0) qFatal("the measuring process failed");
    return 0;
}
