// What a long day of big cards leaves in the window's memory.
//
//   WindowMemoryBench [--files N] [--cards K] [--copies C] [--size BYTES] [--dir PATH]
//
// Makes K temporary cards of N files each (100,000 files of 2 KB, one card,
// by default), then copies them C times (4 by default) through the real
// window (ContentView with its engine, offscreen) with the stored settings'
// defaults (full verification), as a user would: start the batch, wait for
// its end, dismiss the completion card, let the window idle a moment. Each
// copy goes into a fresh folder (the copies stay until the bench ends:
// removing 100,000 files between copies took longer than a copy). Prints the resident
// memory with the cards listed before the first copy, after each copy, and
// the peak over the whole run, with the ceilings the window is held to:
//   after a copy: within 64 MB of what it held before the first one;
//   peak: within 150 MB + 1 KB a file of the largest card.

#include "app/ContentView.h"
#include "app/FileCopierBridge.h"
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
#include <cstring>
#include <malloc.h>

namespace {

// Resident memory now (VmRSS) or at its peak (VmHWM), in MB.
double statusMB(const char* field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith(prefix)) continue;
        const QList<QByteArray> parts = line.mid(prefix.size()).simplified().split(' ');
        return parts.value(0).toDouble() / 1024.0;
    }
    return -1;
}
double residentMB() { return statusMB("VmRSS"); }
// What the heap hands out now: resident memory above it is the heap's own
// keeping (freed blocks not given back), or what lies outside the heap.
double heapInUseMB() { return double(mallinfo2().uordblks + mallinfo2().hblkhd) / (1024.0 * 1024.0); }
double peakMB() { return statusMB("VmHWM"); }

void makeCard(const QString& root, int files, qint64 size) {
    QByteArray data(int(size), Qt::Uninitialized);
    for (int i = 0; i < data.size(); ++i) data[i] = char((i * 131 + 7) & 0xff);
    for (int i = 0; i < files; ++i) {
        // At most 9,999 files a folder, as a time-lapse card holds them.
        const QString folder = QStringLiteral("%1/DCIM/%2TLAPS").arg(root).arg(100 + i / 9999);
        if (i % 9999 == 0) QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/IMG_%2.JPG").arg(folder).arg(i, 6, 10, QLatin1Char('0')));
        // Each file its own bytes, so no two copies could stand for each other.
        std::memcpy(data.data(), &i, sizeof(i));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) qFatal("cannot write the card");
    }
}

void idle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

void copyOnce(ContentView& view, CopyEngineBridge& engine, const QString& destination, int cards) {
    view.state().setDestinationURL(destination);
    QEventLoop loop;
    const QMetaObject::Connection ended = QObject::connect(&engine, &CopyEngineBridge::batchFinished, &loop,
                                                           &QEventLoop::quit);
    if (!view.startBatchCopy(destination)) qFatal("the window did not start the copy");
    loop.exec();
    QObject::disconnect(ended);
    const QList<CopyEngineBridge::JobPtr> jobs = engine.batchJobs();
    if (jobs.size() != cards) qFatal("the batch had %d jobs, not %d", int(jobs.size()), cards);
    for (const CopyEngineBridge::JobPtr& job : jobs)
        if (!job || job->status() != CopyJobStatus::completed || job->checksumErrors() != 0)
            qFatal("a copy did not complete cleanly: %s", job ? qPrintable(job->errorMessage()) : "no job");
    // The user reads the completion card, then closes it.
    idle(500);
    if (!view.state().showCompletionAlert()) qFatal("no completion card after the copy");
    view.state().requestDismissCelebration();
    QElapsedTimer waited;
    waited.start();
    while (view.state().showCompletionAlert() && waited.elapsed() < 10'000) idle(50);
    if (view.state().showCompletionAlert()) qFatal("the completion card did not close");
    idle(2000);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption filesOption("files", "files on each card", "N", "100000");
    const QCommandLineOption cardsOption("cards", "cards copied at once", "K", "1");
    const QCommandLineOption copiesOption("copies", "copies of the batch, one after another", "C", "4");
    const QCommandLineOption sizeOption("size", "bytes of each file", "BYTES", "2048");
    const QCommandLineOption dirOption("dir", "working folder", "PATH", QDir::tempPath());
    parser.addOptions({filesOption, cardsOption, copiesOption, sizeOption, dirOption});
    parser.process(app);
    const int files = std::max(1, parser.value(filesOption).toInt());
    const int cards = std::clamp(parser.value(cardsOption).toInt(), 1, 16);
    const int copies = std::max(1, parser.value(copiesOption).toInt());
    const qint64 size = std::clamp<qint64>(parser.value(sizeOption).toLongLong(), 8, 1 << 20);

    QTemporaryDir work(parser.value(dirOption) + "/WindowMemoryBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();
    // Every card of the batch at once.
    SettingsStore::standard().setInt(QStringLiteral("batchConcurrency"), std::max(cards, 4));

    QList<VolumeInfo> volumes;
    QSet<QUuid> selected;
    for (int c = 0; c < cards; ++c) {
        const QString name = QStringLiteral("TL%1").arg(c + 1);
        const QString root = work.filePath(name);
        makeCard(root, files, size);
        volumes.append(VolumeInfo(root, name, qint64(files) * size, 0, true, true, false, QStringLiteral("exfat"),
                                  std::nullopt));
        selected.insert(volumes.last().id);
    }
    QProcess::execute(QStringLiteral("/bin/sync"), {});

    auto engine = std::make_unique<FileCopierBridge>();
    CopyEngineBridge& bridge = *engine;
    auto source = std::make_unique<FixedVolumeSource>();
    source->setVolumes(volumes);
    ContentView view(std::move(engine), std::move(source), nullptr);
    view.resize(1200, 640);
    view.show();
    view.state().setBatchSelectedVolumes(selected);
    idle(2000);

    const double before = residentMB();
    const double peakCeiling = 150.0 + double(files) / 1000.0;
    std::printf("%d card(s) of %d files of %lld bytes, copied %d times through the window\n", cards, files,
                static_cast<long long>(size), copies);
    std::printf("resident before the first copy: %8.1f MB (heap in use %.1f MB)\n", before, heapInUseMB());
    std::fflush(stdout);
    double worstGrowth = 0;
    for (int n = 1; n <= copies; ++n) {
        const QString destination = work.filePath(QStringLiteral("copy%1").arg(n));
        QDir().mkpath(destination);
        QElapsedTimer timer;
        timer.start();
        copyOnce(view, bridge, destination, cards);
        const double after = residentMB();
        worstGrowth = std::max(worstGrowth, after - before);
        std::printf("resident after copy %d:        %8.1f MB (%+.1f MB; heap in use %.1f MB, anonymous %.1f MB, "
                    "files %.1f MB; %.1f s)\n",
                    n, after, after - before, heapInUseMB(), statusMB("RssAnon"), statusMB("RssFile"),
                    double(timer.elapsed()) / 1000.0);
        std::fflush(stdout);
    }
    const double peak = peakMB();
    std::printf("peak resident:                  %8.1f MB\n", peak);
    std::printf("held after a copy beyond the start: %.1f MB (ceiling 64 MB) %s\n", worstGrowth,
                worstGrowth <= 64 ? "ok" : "OVER");
    std::printf("peak beyond the start: %.1f MB (ceiling %.1f MB) %s\n", peak - before, peakCeiling,
                peak - before <= peakCeiling ? "ok" : "OVER");
    // Removing the copies takes a while.
    std::fflush(stdout);
    return 0;
}
