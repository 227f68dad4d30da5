// Copy engine against `cp -a` + `sync` on one synthetic card.
//
//   CopyEngineBench [--scale F] [--dir PATH] [--mode none|quick|full] [--repeat N]
//
// The card: 24 × 48 MiB clips, 200 × 3 MiB raw photos, 200 × 300 KiB JPEGs and
// 2,000 × 8 KiB sidecars (--scale shrinks the counts). The engine copies it
// with verification none, quick and full (SHA-256+MD5); each run and the
// reference end with the destination flushed to the disk. Prints the times
// and each run's ratio to the reference.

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

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

void writeRandomFile(const QString& path, qint64 size, QRandomGenerator& random) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write %s", qPrintable(path));
    QByteArray block(1 << 20, Qt::Uninitialized);
    for (qint64 done = 0; done < size; done += block.size()) {
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
    }
}

qint64 makeCard(const QString& root, double scale) {
    QRandomGenerator random(42);
    struct Kind { const char* folder; const char* pattern; int count; qint64 size; };
    const Kind kinds[] = {
        {"PRIVATE/M4ROOT/CLIP", "C%1.MP4", 24, 48ll << 20},
        {"DCIM/100MSDCF", "DSC%1.ARW", 200, 3ll << 20},
        {"DCIM/101MSDCF", "IMG%1.JPG", 200, 300ll << 10},
        {"PRIVATE/M4ROOT/SUB", "C%1M01.XML", 2000, 8ll << 10},
    };
    qint64 total = 0;
    for (const Kind& kind : kinds) {
        QDir().mkpath(root + "/" + kind.folder);
        const int count = std::max(1, int(kind.count * scale));
        for (int i = 0; i < count; ++i) {
            writeRandomFile(root + "/" + kind.folder + "/" +
                                QString::fromLatin1(kind.pattern).arg(i, 4, 10, QLatin1Char('0')),
                            kind.size, random);
            total += kind.size;
        }
    }
    return total;
}

double runProcess(const QString& program, const QStringList& arguments) {
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(program, arguments) != 0) qFatal("%s failed", qPrintable(program));
    return double(timer.nsecsElapsed()) / 1e9;
}

double runEngine(const QString& card, const QString& destination, VerificationMode mode) {
    FileCopier copier;
    FileCopier::JobPtr job;
    QEventLoop loop;
    QObject::connect(&copier, &FileCopier::copyFinished, &loop, [&](FileCopier::JobPtr finished) {
        job = finished;
        loop.quit();
    });
    QElapsedTimer timer;
    timer.start();
    copier.startCopy(VolumeInfo(card, QStringLiteral("BENCH"), 0, 0, true, true, false, std::nullopt, std::nullopt),
                     destination, mode, std::nullopt, std::nullopt, std::nullopt, false, false, false, std::nullopt);
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (job->status() != CopyJobStatus::completed || job->checksumErrors() != 0)
        qFatal("engine run did not complete cleanly: %s", qPrintable(job->errorMessage()));
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption scaleOption("scale", "fraction of the full card", "F", "1");
    const QCommandLineOption dirOption("dir", "working folder (on the disk to measure)", "PATH", QDir::tempPath());
    const QCommandLineOption modeOption("mode", "run only this verification: none, quick or full", "MODE");
    const QCommandLineOption repeatOption("repeat", "runs of each measurement; the best is printed", "N", "1");
    parser.addOptions({scaleOption, dirOption, modeOption, repeatOption});
    parser.process(app);

    QTemporaryDir work(parser.value(dirOption) + "/CopyEngineBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();

    const QString card = work.filePath("card");
    std::printf("Building the card in %s ...\n", qPrintable(card));
    const qint64 total = makeCard(card, parser.value(scaleOption).toDouble());
    runProcess("/bin/sync", {});
    std::printf("Card: %.2f GB\n", double(total) / 1e9);

    auto fresh = [&](const QString& name) {
        const QString path = work.filePath(name);
        QDir(path).removeRecursively();
        runProcess("/bin/sync", {});
        return path;
    };
    // The machine may be shared: every measurement runs `repeat` times and
    // the best (least disturbed) one counts.
    const int repeat = std::max(1, parser.value(repeatOption).toInt());
    auto best = [&](const std::function<double()>& once) {
        double fastest = 0;
        for (int i = 0; i < repeat; ++i) {
            const double seconds = once();
            if (i == 0 || seconds < fastest) fastest = seconds;
        }
        return fastest;
    };
    const double reference = best([&] {
        const QString referenceDest = fresh("ref");
        const double seconds = runProcess("/bin/cp", {"-a", card, referenceDest}) + runProcess("/bin/sync", {});
        QDir(referenceDest).removeRecursively();
        return seconds;
    });
    std::printf("%-28s %8.2f s\n", "cp -a + sync (reference)", reference);

    const struct { const char* key; const char* name; VerificationMode mode; } runs[] = {
        {"none", "engine, verification none", VerificationMode::none},
        {"quick", "engine, verification quick", VerificationMode::quick},
        {"full", "engine, full SHA-256+MD5", VerificationMode::full},
    };
    for (const auto& run : runs) {
        if (parser.isSet(modeOption) && parser.value(modeOption) != QLatin1String(run.key)) continue;
        const double seconds = best([&] {
            const QString destination = fresh("dest");
            QDir().mkpath(destination);
            const double once = runEngine(card, destination, run.mode);
            QDir(destination).removeRecursively();
            return once;
        });
        std::printf("%-28s %8.2f s   %.2f× reference   %.0f MB/s\n", run.name, seconds, seconds / reference,
                    double(total) / 1e6 / seconds);
    }
    return 0;
}
