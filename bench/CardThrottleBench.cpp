// "Limit per-card copy speed" with several cards at once: each card is held
// to the figure on its own, its backup copy counted with it.
//
//   CardThrottleBench [--dir PATH] [--limit MB/s] [--mib N] [--files N] [--repeat N]
//
// Two batches, each copied once with the limit (default 64 MB/s) and once
// without: two cards of 256 MiB, and eight cards of 64 MiB with a backup
// folder (each card then writes its bytes twice). Every card holds --files
// files (default 4) sharing its size. Verification is off, so the time is
// the copy's. For each run it prints the wall time of the batch and each
// card's own write rate (its bytes to the destination plus those to the
// backup, over the batch's time, all cards running at once), with the rate
// the limit allows beside it: a card held to the limit on its own writes at
// about the limit, not at the limit shared by the cards. The last column is
// the highest speed the window showed for any card while it copied (each
// card's figure, read every 20 ms): under a limit, never above it.

#include "BenchCards.h"
#include "engine/FileCopier.h"
#include "platform/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Batch {
    const char* name;
    int cards;
    qint64 mibPerCard;
    bool backup;
};

struct Run {
    double seconds = 0;
    double slowestCardMBs = 0;
    double fastestCardMBs = 0;
    double highestShownMBs = 0;
};

Run runBatch(const QList<VolumeInfo>& cards, const QString& destination, const std::optional<QString>& backup) {
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    if (backup) {
        QDir(*backup).removeRecursively();
        QDir().mkpath(*backup);
    }
    FileCopier copier;
    QEventLoop loop;
    QObject::connect(&copier, &FileCopier::batchFinished, &loop, &QEventLoop::quit);
    Run run;
    QTimer shown;
    QObject::connect(&shown, &QTimer::timeout, [&] {
        for (const FileCopier::JobPtr& job : copier.batchJobs())
            run.highestShownMBs = std::max(run.highestShownMBs, job->speed() / 1e6);
    });
    shown.start(20);
    QElapsedTimer timer;
    timer.start();
    copier.startBatchCopy({.sources = cards,
                           .shared = {.destination = destination,
                                      .verificationMode = VerificationMode::none,
                                      .backupURL = backup}});
    loop.exec();
    shown.stop();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.slowestCardMBs = 1e300;
    for (const FileCopier::JobPtr& job : copier.batchJobs()) {
        if (job->status() != CopyJobStatus::completed)
            qFatal("a card did not complete: %s", qPrintable(job->errorMessage()));
        const double written = double(job->copiedBytes() + (backup ? job->backupCopiedBytes() : 0));
        const double rate = written / 1e6 / run.seconds;
        run.slowestCardMBs = std::min(run.slowestCardMBs, rate);
        run.fastestCardMBs = std::max(run.fastestCardMBs, rate);
    }
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dirOption("dir", "working folder (on the disk to measure)", "PATH", QDir::tempPath());
    const QCommandLineOption limitOption("limit", "the per-card limit in MB/s", "MB/s", "64");
    const QCommandLineOption filesOption("files", "files on each card", "N", "4");
    const QCommandLineOption repeatOption("repeat", "runs of each batch (the fastest is shown)", "N", "1");
    parser.addOptions({dirOption, limitOption, filesOption, repeatOption});
    parser.process(app);
    const qint64 limit = std::max<qint64>(1, parser.value(limitOption).toLongLong());
    const int filesPerCard = std::max(1, parser.value(filesOption).toInt());
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    QTemporaryDir work(parser.value(dirOption) + "/CardThrottleBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();
    SettingsStore::standard().setInt(QStringLiteral("batchConcurrency"), 8);

    const Batch batches[] = {
        {"two cards", 2, 256, false},
        {"eight cards with a backup", 8, 64, true},
    };
    QRandomGenerator random(64);
    std::printf("per-card limit %lld MB/s, %d files a card, verification off\n", static_cast<long long>(limit),
                filesPerCard);
    std::printf("%-26s %-10s %9s %22s %16s %14s\n", "batch", "limit", "wall s", "per card MB/s (min-max)",
                "limit allows", "shown at most");
    for (const Batch& batch : batches) {
        QList<VolumeInfo> cards;
        for (int c = 0; c < batch.cards; ++c) {
            const QString label = QStringLiteral("C%1").arg(c + 1);
            const QString root = work.filePath(QStringLiteral("%1-%2/").arg(batch.cards).arg(label));
            QDir().mkpath(root + QStringLiteral("DCIM"));
            const qint64 fileSize = (batch.mibPerCard << 20) / filesPerCard;
            for (int f = 0; f < filesPerCard; ++f)
                writeRandomFile(root + QStringLiteral("DCIM/CLIP%1.MP4").arg(f, 4, 10, QLatin1Char('0')), fileSize,
                                random);
            cards << VolumeInfo(root, label, batch.mibPerCard << 20, 0, true, true, false, std::nullopt, std::nullopt);
        }
        QProcess::execute(QStringLiteral("/bin/sync"), {});
        const QString destination = work.filePath(QStringLiteral("dest"));
        const std::optional<QString> backup =
            batch.backup ? std::optional<QString>(work.filePath(QStringLiteral("backup"))) : std::nullopt;
        for (const qint64 setting : {qint64(0), limit}) {
            SettingsStore::standard().setInt(QStringLiteral("ioThrottleMB"), setting);
            Run best;
            best.seconds = 1e300;
            for (int r = 0; r < repeat; ++r) {
                const Run run = runBatch(cards, destination, backup);
                if (run.seconds < best.seconds) best = run;
            }
            const QString limitText = setting ? QStringLiteral("%1 MB/s").arg(setting) : QStringLiteral("none");
            const QString allows = setting ? QStringLiteral("%1 MB/s").arg(setting) : QStringLiteral("-");
            std::printf("%-26s %-10s %9.2f %11.1f - %-8.1f %16s %14.1f\n", batch.name, qPrintable(limitText),
                        best.seconds, best.slowestCardMBs, best.fastestCardMBs, qPrintable(allows),
                        best.highestShownMBs);
            std::fflush(stdout);
        }
    }
    return 0;
}
