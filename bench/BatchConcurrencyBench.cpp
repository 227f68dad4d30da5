// Four cards into one destination: copied at once (batch width 4) against
// one after another (batch width 1).
//
//   BatchConcurrencyBench [--dir PATH] [--cards N] [--files N] [--mib N] [--rate MB/s] [--mode none|quick|full]
//                         [--repeat N]
//
// Each card holds N files of M MiB (default 4 cards of 24 × 4 MiB). A card
// reader hands out a card's bytes at its own capped rate (--rate, default
// 40 MB/s per card; 0 for no cap): each card's reads are paced by an
// IoThrottle of its own, so four readers together deliver four times one.
// Every run copies into an empty destination, flushed to the disk at its end
// (the engine flushes before it completes), and prints its wall time; the
// uncapped run shows what the disk alone allows.

#include "BenchCards.h"
#include "engine/FileCopier.h"
#include "engine/IoThrottle.h"
#include "platform/SettingsStore.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>

namespace {

QString cardLabel(int i) { return QStringLiteral("CARD%1").arg(i + 1); }

// The card readers: one throttle per card, found by the card's folder in the
// copy's target path (each card has a folder of its own).
class CardReaders {
public:
    CardReaders(int cards, qint64 bytesPerSecond) {
        for (int i = 0; i < cards; ++i) {
            auto throttle = std::make_unique<IoThrottle>();
            throttle->setLimit(bytesPerSecond);
            m_readers.emplace(QLatin1Char('/') + cardLabel(i) + QLatin1Char('/'), std::move(throttle));
        }
    }
    // Runs on the copy workers before each block goes to the destination:
    // the block was read off the card, paced as its reader would hand it out.
    void read(const QString& target, qint64 bytes) {
        for (const auto& [folder, throttle] : m_readers)
            if (target.contains(folder)) {
                for (qint64 left = bytes; left > 0; left -= IoThrottle::kSliceBytes)
                    throttle->acquire(std::min(left, IoThrottle::kSliceBytes));
                return;
            }
    }

private:
    std::map<QString, std::unique_ptr<IoThrottle>> m_readers;
};

double runBatch(const QList<VolumeInfo>& cards, const QString& destination, VerificationMode mode, int width,
                qint64 rate) {
    SettingsStore::standard().setInt("batchConcurrency", width);
    FileCopier copier;
    CardReaders readers(int(cards.size()), rate);
    FileCopier::Tuning tuning;
    if (rate > 0)
        tuning.writeFault = [&readers](const QString& target, qint64, char*, qint64 length) {
            readers.read(target, length);
        };
    copier.setTuning(tuning);
    QEventLoop loop;
    QObject::connect(&copier, &FileCopier::batchFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    copier.startBatchCopy({.sources = cards, .shared = {.destination = destination, .verificationMode = mode}});
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    for (const FileCopier::JobPtr& job : copier.batchJobs())
        if (job->status() != CopyJobStatus::completed || job->checksumErrors() != 0)
            qFatal("%s did not complete cleanly: %s", qPrintable(job->sourceVolume().name),
                   qPrintable(job->errorMessage()));
    return seconds;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption dirOption("dir", "working folder (on the disk to measure)", "PATH", QDir::tempPath());
    const QCommandLineOption cardsOption("cards", "cards in the batch", "N", "4");
    const QCommandLineOption filesOption("files", "files per card", "N", "24");
    const QCommandLineOption mibOption("mib", "size of each file in MiB", "N", "4");
    const QCommandLineOption rateOption("rate", "each card reader's rate in MB/s (0: no cap)", "MB/s", "40");
    const QCommandLineOption modeOption("mode", "verification: none, quick or full", "MODE", "none");
    const QCommandLineOption repeatOption("repeat", "runs of each measurement; the best is printed", "N", "1");
    parser.addOptions({dirOption, cardsOption, filesOption, mibOption, rateOption, modeOption, repeatOption});
    parser.process(app);
    const int cardCount = std::max(1, parser.value(cardsOption).toInt());
    const int files = std::max(1, parser.value(filesOption).toInt());
    const qint64 fileSize = std::max<qint64>(1, parser.value(mibOption).toLongLong()) << 20;
    const qint64 rate = std::max<qint64>(0, qint64(parser.value(rateOption).toDouble() * 1e6));
    const VerificationMode mode = verificationModeFromRawValue(parser.value(modeOption)).value_or(VerificationMode::none);
    const int repeat = std::max(1, parser.value(repeatOption).toInt());

    QTemporaryDir work(parser.value(dirOption) + "/BatchConcurrencyBench-XXXXXX");
    // The benchmark never touches the user's settings or reports.
    qputenv("HOME", QFile::encodeName(work.filePath("home")));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME", "XDG_CACHE_HOME"})
        qputenv(name, QFile::encodeName(work.filePath(QStringLiteral("home/") + name)));
    SettingsStore::resetStandard();

    QList<VolumeInfo> cards;
    QRandomGenerator random(7);
    for (int i = 0; i < cardCount; ++i) {
        const QString root = work.filePath(cardLabel(i).toLower());
        QDir().mkpath(root + "/DCIM");
        for (int f = 0; f < files; ++f)
            writeRandomFile(root + QStringLiteral("/DCIM/C%1.MP4").arg(f, 4, 10, QLatin1Char('0')), fileSize, random);
        cards << VolumeInfo(root, cardLabel(i), 0, 0, true, true, false, std::nullopt, std::nullopt);
    }
    const double megabytes = double(cardCount) * double(files) * double(fileSize) / 1e6;
    std::printf("%d cards of %d × %lld MiB (%.0f MB in all) into one destination, verification %s\n", cardCount,
                files, fileSize >> 20, megabytes, qPrintable(toRawValue(mode)));

    const struct {
        const char* name;
        qint64 rate;
    } readers[] = {{"card readers capped", rate}, {"no cap (the disk alone)", 0}};
    for (const auto& reader : readers) {
        if (reader.rate == 0 && &reader == &readers[0]) continue;
        if (reader.rate > 0)
            std::printf("\n%s at %.0f MB/s each:\n", reader.name, double(reader.rate) / 1e6);
        else
            std::printf("\n%s:\n", reader.name);
        double best[2] = {1e300, 1e300};
        const int widths[2] = {1, cardCount};
        for (int r = 0; r < repeat; ++r)
            for (int w = 0; w < 2; ++w) {
                const QString destination = work.filePath(QStringLiteral("dest-%1-%2").arg(widths[w]).arg(r));
                QDir().mkpath(destination);
                best[w] = std::min(best[w], runBatch(cards, destination, mode, widths[w], reader.rate));
                QDir(destination).removeRecursively();
            }
        std::printf("  one after another (width 1): %7.2f s  %7.1f MB/s\n", best[0], megabytes / best[0]);
        std::printf("  at once (width %d):           %7.2f s  %7.1f MB/s  = %.2f× faster\n", cardCount, best[1],
                    megabytes / best[1], best[0] / best[1]);
    }
    return 0;
}
