// The real window with the real copy engine against the engine alone.
//
//   WindowResponsivenessBench [--dir PATH] [--scale F]
//
// Three temporary cards: 6,000 files of 2 KB, 20,000 files of 1 KB, and
// 3 files of 256 MiB (--scale shrinks the counts and sizes). Each card is
// copied once by a bare FileCopier and once through the main window
// (ContentView, its bottom bar and panes, offscreen) with full verification.
// While the window copies, a 1 ms timer notes every turn of the GUI event
// loop; the longest gap between two turns is how long the window could not
// answer the user. Ends with the two lines
//   longest GUI gap: N ms
//   window/engine: R×
// (the worst over the cards).

#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
#include "engine/FileCopier.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

struct Card {
    QString name;
    int files;
    qint64 size;
};

qint64 makeCard(const QString& root, const Card& card) {
    QByteArray data(static_cast<int>(std::min<qint64>(card.size, 1 << 20)), 'r');
    for (int i = 0; i < data.size(); ++i) data[i] = static_cast<char>((i * 131 + 7) & 0xff);
    qint64 total = 0;
    for (int i = 0; i < card.files; ++i) {
        // At most 1,000 files a folder, as cameras write them.
        const QString folder = QStringLiteral("%1/DCIM/%2CANON").arg(root).arg(100 + i / 1000);
        if (i % 1000 == 0) QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/IMG_%2.JPG").arg(folder).arg(i, 5, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the card");
        for (qint64 done = 0; done < card.size; done += data.size())
            file.write(data.constData(), std::min<qint64>(data.size(), card.size - done));
        total += card.size;
    }
    return total;
}

VolumeInfo volumeFor(const QString& root, const QString& name, qint64 bytes) {
    return VolumeInfo(root, name, bytes, 0, true, true, false, QStringLiteral("exfat"), std::nullopt);
}

void flush() { QProcess::execute(QStringLiteral("/bin/sync"), {}); }

double runEngine(const VolumeInfo& volume, const QString& destination) {
    FileCopier copier;
    QEventLoop loop;
    QObject::connect(&copier, &FileCopier::batchFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    copier.startBatchCopy(
        {.sources = {volume}, .shared = {.destination = destination, .verificationMode = VerificationMode::full}});
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const FileCopier::JobPtr job = copier.batchJobs().value(0);
    if (!job || job->status() != CopyJobStatus::completed)
        qFatal("engine run did not complete: %s", job ? qPrintable(job->errorMessage()) : "no job");
    return seconds;
}

struct WindowRun {
    double seconds = 0;
    qint64 longestGapMs = 0;
};

WindowRun runWindow(const VolumeInfo& volume, const QString& destination) {
    auto engine = std::make_unique<FileCopierBridge>();
    CopyEngineBridge* bridge = engine.get();
    auto volumes = std::make_unique<FixedVolumeSource>();
    volumes->setVolumes({volume});
    ContentView view(std::move(engine), std::move(volumes), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setDestinationURL(destination);
    view.state().setBatchSelectedVolumes({volume.id});
    QCoreApplication::processEvents();

    WindowRun run;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    QTimer turns;
    turns.setTimerType(Qt::PreciseTimer);
    turns.setInterval(1);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        run.longestGapMs = std::max(run.longestGapMs, now - lastTurn);
        lastTurn = now;
    });
    QEventLoop loop;
    QObject::connect(bridge, &CopyEngineBridge::batchFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    clock.start();
    turns.start();
    if (!view.startBatchCopy(destination)) qFatal("the window did not start the copy");
    loop.exec();
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    turns.stop();
    // The overlay and the bar are drawn once more before the window goes.
    QCoreApplication::processEvents();
    const CopyEngineBridge::JobPtr job = bridge->batchJobs().value(0);
    if (!job || job->status() != CopyJobStatus::completed) qFatal("window run did not complete");
    return run;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dirOption("dir", "working folder (on the disk to measure)", "PATH", QDir::tempPath());
    const QCommandLineOption scaleOption("scale", "fraction of the cards' file counts and large sizes", "F", "1");
    parser.addOptions({dirOption, scaleOption});
    parser.process(app);
    const double scale = std::clamp(parser.value(scaleOption).toDouble(), 0.01, 1.0);

    QTemporaryDir work(parser.value(dirOption) + "/WindowResponsivenessBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();

    const Card cards[] = {
        {QStringLiteral("S6000"), std::max(1, int(6000 * scale)), 2048},
        {QStringLiteral("S20000"), std::max(1, int(20000 * scale)), 1024},
        {QStringLiteral("LARGE"), 3, std::max<qint64>(1 << 20, qint64((256ll << 20) * scale))},
    };
    qint64 worstGap = 0;
    double worstRatio = 0;
    std::printf("%-8s %8s %10s %10s %8s %12s\n", "card", "files", "engine s", "window s", "ratio", "longest gap");
    for (const Card& card : cards) {
        const QString root = work.filePath(card.name);
        const qint64 bytes = makeCard(root, card);
        flush();
        const VolumeInfo volume = volumeFor(root, card.name, bytes);
        const QString engineDest = work.filePath(QStringLiteral("engine-") + card.name);
        const QString windowDest = work.filePath(QStringLiteral("window-") + card.name);
        QDir().mkpath(engineDest);
        QDir().mkpath(windowDest);
        const double engine = runEngine(volume, engineDest);
        flush();
        const WindowRun window = runWindow(volume, windowDest);
        flush();
        const double ratio = window.seconds / engine;
        std::printf("%-8s %8d %10.2f %10.2f %7.2fx %9lld ms\n", qPrintable(card.name), card.files, engine, window.seconds,
                    ratio, static_cast<long long>(window.longestGapMs));
        std::fflush(stdout);
        worstGap = std::max(worstGap, window.longestGapMs);
        worstRatio = std::max(worstRatio, ratio);
    }
    std::printf("longest GUI gap: %lld ms\n", static_cast<long long>(worstGap));
    std::printf("window/engine: %.2f×\n", worstRatio);
    return 0;
}
