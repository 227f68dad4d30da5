// Copy engine against `cp -a` + `sync` on one synthetic card.
//
//   CopyEngineBench [--scale F] [--small N] [--dir PATH] [--mode none|quick|full|full-md5|full-sha256|full-both]
//                   [--repeat N] [--no-floors] [--no-syscalls]
//
// The card: 24 × 48 MiB clips, 200 × 3 MiB raw photos, 200 × 300 KiB JPEGs and
// 2,000 × 8 KiB sidecars (--scale shrinks the counts), or with --small N a
// card of N files of 4 KiB (sidecars, thumbnails, proxies) in folders of
// 1,000. The engine copies it with verification none, quick and full by
// each algorithm (MD5, SHA-256, SHA-256+MD5; "--mode full" runs the three),
// the runs of each round taking turns so that a change in the machine's
// load falls on all of them; each run and the references end with the
// destination flushed to the disk. Prints each run's best time, the
// processor time of that run, and its ratios to `cp -a` + `sync` and to the
// disk's write + read floor, beside three more references: the write floor (the card's bytes
// written by 8 parallel writers, each ending with fdatasync: what no copy to
// this disk can beat), the read-back floor (reading the whole copy back from
// the disk, its cached pages dropped, as full verification must) and
// `rsync -a` + `sync` + `hashdeep -c md5,sha256` of card and copy.
//
// With --small and strace installed it also counts the system calls per file
// of `cp -a` and of each engine run (the run alone, in a child process of this
// program), with the most frequent calls.

#include "BenchCards.h"
#include "BestTime.h"
#include "EngineRun.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDirIterator>
#include <QFileInfo>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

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

qint64 makeSmallCard(const QString& root, int count) {
    QRandomGenerator random(42);
    constexpr qint64 kSize = 4096;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/PRIVATE/THMBNL%1").arg(i / 1000, 3, 10, QLatin1Char('0'));
        if (i % 1000 == 0) QDir().mkpath(folder);
        writeRandomFile(folder + QStringLiteral("/C%1T01.JPG").arg(i, 6, 10, QLatin1Char('0')), kSize, random);
    }
    return kSize * count;
}

// Every regular file below `root`.
QStringList filesBelow(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// Reads every file below `root` with its cached pages dropped first, on
// `width` threads (the verification's default width): what full
// verification cannot do faster than.
double readBackFloor(const QString& root, int width) {
    const QStringList files = filesBelow(root);
    for (const QString& path : files) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
        ::close(fd);
    }
    QElapsedTimer timer;
    timer.start();
    std::atomic<qsizetype> next{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < width; ++t)
        threads.emplace_back([&] {
            std::vector<char> buffer(8 << 20);
            for (qsizetype i = next++; i < files.size(); i = next++) {
                const int fd = ::open(QFile::encodeName(files[i]).constData(), O_RDONLY | O_CLOEXEC);
                if (fd < 0) continue;
                while (::read(fd, buffer.data(), buffer.size()) > 0) {}
                ::close(fd);
            }
        });
    for (std::thread& thread : threads) thread.join();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Writes `total` bytes as `width` files, one per thread, in 1 MiB writes
// each ended by fdatasync: the disk's own pace for the card's bytes, the
// floor of any copy to it.
double writeFloor(const QString& folder, qint64 total, int width) {
    QDir().mkpath(folder);
    QElapsedTimer timer;
    timer.start();
    std::vector<std::thread> threads;
    for (int t = 0; t < width; ++t)
        threads.emplace_back([&, t] {
            const std::vector<char> block(1 << 20, char('a' + t));
            const qint64 share = total / width + (t < total % width ? 1 : 0);
            const QByteArray path = QFile::encodeName(folder + QStringLiteral("/writer%1").arg(t));
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0) qFatal("cannot write %s", path.constData());
            for (qint64 done = 0; done < share;) {
                const ssize_t n = ::write(fd, block.data(), size_t(std::min<qint64>(qint64(block.size()), share - done)));
                if (n <= 0) qFatal("cannot write %s", path.constData());
                done += n;
            }
            if (::fdatasync(fd) != 0) qFatal("cannot flush %s", path.constData());
            ::close(fd);
        });
    for (std::thread& thread : threads) thread.join();
    return double(timer.nsecsElapsed()) / 1e9;
}

// System calls of one command and its children, by name, from `strace -f -c`.
struct SyscallCounts {
    qint64 total = 0;
    QList<QPair<QString, qint64>> byName;  // most frequent first
};

std::optional<SyscallCounts> countSyscalls(const QString& program, const QStringList& arguments,
                                           const QString& summaryFile) {
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start(QStringLiteral("/usr/bin/strace"),
                  QStringList{"-f", "-c", "-o", summaryFile, "--", program} + arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    QFile file(summaryFile);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // Rows: % time, seconds, usecs/call, calls, [errors], name.
    SyscallCounts counts;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> cells = line.simplified().split(' ');
        bool numeric = false;
        cells.first().toDouble(&numeric);
        if (cells.size() < 5 || !numeric || cells.last() == "total") continue;
        const qint64 calls = cells[3].toLongLong();
        counts.total += calls;
        counts.byName << qMakePair(QString::fromLatin1(cells.last()), calls);
    }
    std::sort(counts.byName.begin(), counts.byName.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    return counts;
}

void printSyscallsPerFile(const char* name, const std::optional<SyscallCounts>& counts, qsizetype files) {
    if (!counts) {
        std::printf("  %-28s (strace failed)\n", name);
        return;
    }
    QStringList top;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, counts->byName.size()); ++i)
        top << QStringLiteral("%1 %2").arg(counts->byName[i].first).arg(double(counts->byName[i].second) / double(files), 0, 'f', 1);
    std::printf("  %-28s %6.1f   %s\n", name, double(counts->total) / double(files), qPrintable(top.join(", ")));
}

// Processor seconds this process (the engine's threads with it) has used.
double processorSeconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The engine's runs, in the order they take turns.
QList<EngineRun> engineRuns() {
    QList<EngineRun> runs;
    for (const EngineRun& run : kEngineRuns)
        if (run.mode != VerificationMode::full) runs << run;
    for (const EngineRun& run : kFullVerifyRuns) runs << run;
    return runs;
}

// Whether --mode `key` picks `run`: "full" picks every full run, "full-both"
// the one of both digests.
bool picks(const QString& key, const EngineRun& run) {
    if (key == QLatin1String(run.key)) return true;
    if (key == QLatin1String("full")) return run.mode == VerificationMode::full;
    return key == QLatin1String("full-both") && QLatin1String(run.key) == QLatin1String("full");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption scaleOption("scale", "fraction of the full card", "F", "1");
    const QCommandLineOption dirOption("dir", "working folder (on the disk to measure)", "PATH", QDir::tempPath());
    const QCommandLineOption modeOption("mode", "run only this verification: none, quick or full", "MODE");
    const QCommandLineOption repeatOption("repeat", "runs of each measurement; the best is printed", "N", "1");
    const QCommandLineOption smallOption("small", "a card of N files of 4 KiB instead", "N");
    const QCommandLineOption floorsOption("no-floors", "skip the write and read-back floors and the rsync + hashdeep column");
    const QCommandLineOption syscallsOption("no-syscalls", "skip counting system calls per file (--small, with strace)");
    // Internal: one engine run of an existing card, for the system-call count.
    QCommandLineOption onceOption("engine-once", "", "CARD");
    onceOption.setFlags(QCommandLineOption::HiddenFromHelp);
    QCommandLineOption onceDestinationOption("engine-once-destination", "", "PATH");
    onceDestinationOption.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOptions({scaleOption, dirOption, modeOption, repeatOption, smallOption, floorsOption, syscallsOption,
                       onceOption, onceDestinationOption});
    parser.process(app);
    if (parser.isSet(onceOption)) {
        QTemporaryDir home;
        useHomeIn(home);
        for (const EngineRun& run : engineRuns())
            if (parser.value(modeOption) == QLatin1String(run.key))
                runEngine(parser.value(onceOption), parser.value(onceDestinationOption), run.mode, run.algorithm);
        return 0;
    }

    QTemporaryDir work(parser.value(dirOption) + "/CopyEngineBench-XXXXXX");
    useHomeIn(work);

    const QString card = work.filePath("card");
    std::printf("Building the card in %s ...\n", qPrintable(card));
    const int smallCount = parser.value(smallOption).toInt();
    const qint64 total = parser.isSet(smallOption) ? makeSmallCard(card, smallCount)
                                                   : makeCard(card, parser.value(scaleOption).toDouble());
    const qsizetype fileCount = filesBelow(card).size();
    runProcess("/bin/sync", {});
    std::printf("Card: %.2f GB in %lld files\n", double(total) / 1e9, static_cast<long long>(fileCount));

    auto fresh = [&](const QString& name) {
        const QString path = work.filePath(name);
        QDir(path).removeRecursively();
        runProcess("/bin/sync", {});
        return path;
    };
    // The machine may be shared: every measurement runs `repeat` times and
    // the best (least disturbed) one counts.
    const int repeat = std::max(1, parser.value(repeatOption).toInt());
    const double reference = bestOf(repeat, [&] {
        const QString referenceDest = fresh("ref");
        const double seconds = runProcess("/bin/cp", {"-a", card, referenceDest}) + runProcess("/bin/sync", {});
        QDir(referenceDest).removeRecursively();
        return seconds;
    });
    std::printf("%-28s %8.2f s   %.1f µs per file\n", "cp -a + sync (reference)", reference,
                reference * 1e6 / double(fileCount));

    const bool floors = !parser.isSet(floorsOption);
    const double written = !floors ? 0 : bestOf(repeat, [&] {
        const QString folder = fresh("ref");
        const double seconds = writeFloor(folder, total, 8);
        QDir(folder).removeRecursively();
        return seconds;
    });
    if (floors) std::printf("%-28s %8.2f s   %.2f× reference\n", "write floor (8 × fdatasync)", written, written / reference);
    const double floor = !floors ? 0 : bestOf(repeat, [&] {
        const QString copy = fresh("ref");
        runProcess("/bin/cp", {"-a", card, copy});
        runProcess("/bin/sync", {});
        const double seconds = readBackFloor(copy, 4);
        QDir(copy).removeRecursively();
        return seconds;
    });
    if (floors) std::printf("%-28s %8.2f s   %.2f× reference\n", "read-back floor", floor, floor / reference);

    if (!floors) {
    } else if (QFileInfo::exists("/usr/bin/rsync") && QFileInfo::exists("/usr/bin/hashdeep")) {
        const double tools = bestOf(repeat, [&] {
            const QString copy = fresh("ref");
            const double seconds = runProcess("/usr/bin/rsync", {"-a", card + "/", copy + "/"}) +
                                   runProcess("/bin/sync", {}) +
                                   runProcess("/usr/bin/hashdeep", {"-c", "md5,sha256", "-r", card}) +
                                   runProcess("/usr/bin/hashdeep", {"-c", "md5,sha256", "-r", copy});
            QDir(copy).removeRecursively();
            return seconds;
        });
        std::printf("%-28s %8.2f s   %.2f× reference\n", "rsync+sync+hashdeep ×2", tools, tools / reference);
    } else {
        std::printf("%-28s (rsync or hashdeep not installed)\n", "rsync+sync+hashdeep ×2");
    }

    QList<EngineRun> runs;
    for (const EngineRun& run : engineRuns())
        if (!parser.isSet(modeOption) || picks(parser.value(modeOption), run)) runs << run;
    // Round after round every run once, in turn, each round starting one run
    // later: the first run after a removed destination pays for the file
    // system's deferred work on it (freed blocks, the journal), and would
    // otherwise always be the same one. Each run's best round counts.
    struct Best {
        double seconds = 0;
        double processor = 0;
        int rounds = 0;
        QStringList each;  // every round's time, in round order
    };
    QList<Best> best(runs.size());
    for (int round = 0; round < repeat; ++round)
        for (qsizetype turn = 0; turn < runs.size(); ++turn) {
            const qsizetype i = (turn + round) % runs.size();
            const QString destination = fresh("dest");
            QDir().mkpath(destination);
            const double processorBefore = processorSeconds();
            const double seconds = runEngine(card, destination, runs[i].mode, runs[i].algorithm);
            const double processor = processorSeconds() - processorBefore;
            QDir(destination).removeRecursively();
            best[i].each << QString::number(seconds, 'f', 2) + (turn == 0 ? QStringLiteral(" (first)") : QString());
            if (best[i].rounds++ == 0 || seconds < best[i].seconds) {
                best[i].seconds = seconds;
                best[i].processor = processor;
            }
        }
    const double writeAndRead = written + floor;
    for (qsizetype i = 0; i < runs.size(); ++i) {
        const double seconds = best[i].seconds;
        std::printf("%-28s %8.2f s   %.2f× reference   %6.1f s CPU", runs[i].name, seconds, seconds / reference,
                    best[i].processor);
        if (floors) std::printf("   %.2f× write+read floor", seconds / writeAndRead);
        std::printf("   %.0f MB/s   %.1f µs per file\n", double(total) / 1e6 / seconds, seconds * 1e6 / double(fileCount));
        if (repeat > 1) std::printf("%-28s rounds: %s s\n", "", qPrintable(best[i].each.join(QStringLiteral(", "))));
    }

    if (!parser.isSet(smallOption) || parser.isSet(syscallsOption)) return 0;
    if (!QFileInfo::exists("/usr/bin/strace")) {
        std::printf("system calls per file: strace not installed\n");
        return 0;
    }
    std::printf("system calls per file (strace -f -c; the engine's count includes its process start):\n");
    const QString summary = work.filePath("strace.txt");
    {
        const QString copy = fresh("ref");
        printSyscallsPerFile("cp -a (reference)", countSyscalls("/bin/cp", {"-a", card, copy}, summary), fileCount);
        QDir(copy).removeRecursively();
    }
    for (const EngineRun& run : runs) {
        const QString destination = fresh("dest");
        QDir().mkpath(destination);
        printSyscallsPerFile(run.name,
                             countSyscalls(QCoreApplication::applicationFilePath(),
                                           {"--engine-once", card, "--engine-once-destination", destination, "--mode",
                                            QLatin1String(run.key)},
                                           summary),
                             fileCount);
        QDir(destination).removeRecursively();
    }
    return 0;
}
