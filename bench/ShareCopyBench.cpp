// Small files onto a slow share: the copy engine against `cp -r` into the same mount.
// A simulated share whose server answers many requests at once; a real one
// (Samba through GVfs, which answers one at a time) is SmbShareCopyBench's.
//
//   ShareCopyBench [--files N] [--per-folder N] [--size BYTES] [--latency-us U] [--serial] [--width N]
//                  [--dir PATH] [--mode none|quick|full] [--repeat N] [--no-requests]
//
// The share is a FUSE mount the bench starts itself: bindfs over a folder of
// the disk, with every answer of the file system server held back by U
// microseconds (strace delaying the server's replies to the kernel), as a
// share's server answers one round trip away. bindfs serves several requests
// at once unless --serial is given, as GVfs and SMB do. The card (N files of
// BYTES bytes in folders of 1,000 or --per-folder) is copied into the mount
// by `cp -r` and by the engine with each verification (with --width copy
// workers), in the same run; each prints its time, its files a second and
// its ratio to `cp -r`. The mount counts as a share for the engine (a FUSE
// mount that is no block device), so the copy takes the network lock and
// flushes each file as on a real share.
//
// It then counts the requests each file costs the server, by kind, for
// `cp -r` and for the engine (bindfs's debug output, without the latency).

#include "BenchCards.h"
#include "BestTime.h"
#include "EngineRun.h"
#include "support/MountPoint.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/mount.h>
#include <unistd.h>

namespace {

const QString kBindfs = QStringLiteral("/usr/bin/bindfs");
const QString kStrace = QStringLiteral("/usr/bin/strace");

// A bindfs mount of `backing` at `mountPoint` for as long as it lives, its
// server's replies held back by `latencyUs` (strace delaying each reply the
// server writes to the kernel); with `requestLog`, the server writes every
// request it answers into that file instead (its debug output), undelayed.
class SlowShare {
public:
    SlowShare(const QString& backing, const QString& mountPoint, int latencyUs, bool serial,
              const QString& requestLog = {})
        : m_mountPoint(mountPoint) {
        QStringList bindfs{requestLog.isEmpty() ? QStringLiteral("-f") : QStringLiteral("-d")};
        if (!serial) bindfs << QStringLiteral("--multithreaded");
        bindfs << backing << mountPoint;
        if (!requestLog.isEmpty()) {
            m_server.setStandardErrorFile(requestLog);
            m_server.start(kBindfs, bindfs);
        } else if (latencyUs > 0) {
            // Only the replies stop the server under strace, not its other calls.
            m_server.start(kStrace, QStringList{QStringLiteral("-f"), QStringLiteral("-qq"),
                                                QStringLiteral("--seccomp-bpf"), QStringLiteral("-o"),
                                                QStringLiteral("/dev/null"), QStringLiteral("-e"),
                                                QStringLiteral("trace=writev"), QStringLiteral("-e"),
                                                QStringLiteral("inject=writev:delay_enter=%1").arg(latencyUs),
                                                QStringLiteral("--"), kBindfs} +
                                        bindfs);
        } else {
            m_server.start(kBindfs, bindfs);
        }
        for (int i = 0; i < 200 && !isMountPoint(mountPoint); ++i) QThread::msleep(50);
        if (!isMountPoint(mountPoint)) qFatal("bindfs did not mount %s", qPrintable(mountPoint));
    }
    ~SlowShare() {
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        if (!m_server.waitForFinished(30000)) {
            m_server.kill();
            m_server.waitForFinished(5000);
        }
    }

private:
    QString m_mountPoint;
    QProcess m_server;
};

// The requests in a log of the server's debug output, by kind, most frequent first.
QList<QPair<QString, qint64>> requestsIn(const QString& requestLog) {
    QHash<QString, qint64> counts;
    QFile file(requestLog);
    if (file.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : file.readAll().split('\n')) {
            const qsizetype at = line.indexOf("opcode: ");
            if (at < 0) continue;
            const qsizetype end = line.indexOf(' ', at + 8);
            counts[QString::fromLatin1(line.mid(at + 8, end < 0 ? -1 : end - at - 8))] += 1;
        }
    }
    QList<QPair<QString, qint64>> sorted;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) sorted << qMakePair(it.key(), it.value());
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    return sorted;
}

void printRequestsPerFile(const char* name, const QString& requestLog, int files) {
    qint64 total = 0;
    QStringList kinds;
    for (const auto& [kind, count] : requestsIn(requestLog)) {
        total += count;
        if (double(count) / files >= 0.05) kinds << QStringLiteral("%1 %2").arg(kind).arg(double(count) / files, 0, 'f', 1);
    }
    std::printf("  %-30s %5.1f   %s\n", name, double(total) / files, qPrintable(kinds.join(", ")));
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption filesOption("files", "files on the card", "N", "2000");
    const QCommandLineOption sizeOption("size", "bytes of each file", "BYTES", "4096");
    const QCommandLineOption perFolderOption("per-folder", "files in each folder of the card", "N", "1000");
    const QCommandLineOption latencyOption("latency-us", "delay of each answer of the share's server", "U", "1000");
    const QCommandLineOption serialOption("serial", "the share's server answers one request at a time");
    const QCommandLineOption dirOption("dir", "working folder (on the disk beneath the share)", "PATH",
                                       QDir::tempPath());
    const QCommandLineOption modeOption("mode", "run only this verification: none, quick or full", "MODE");
    const QCommandLineOption repeatOption("repeat", "runs of each measurement; the best is printed", "N", "1");
    const QCommandLineOption requestsOption("no-requests", "skip counting the server's requests per file");
    const QCommandLineOption widthOption("width", "the engine's copy workers (the setting; 4 unless given)", "N");
    parser.addOptions({filesOption, sizeOption, latencyOption, serialOption, dirOption, modeOption, repeatOption,
                       requestsOption, widthOption, perFolderOption});
    parser.process(app);
    if (::geteuid() != 0 || ::access("/dev/fuse", R_OK | W_OK) != 0 || !QFileInfo(kBindfs).isExecutable()) {
        std::printf("needs root, /dev/fuse and bindfs (package bindfs)\n");
        return 1;
    }
    const int latencyUs = parser.value(latencyOption).toInt();
    if (latencyUs > 0 && !QFileInfo(kStrace).isExecutable()) {
        std::printf("a latency needs strace (package strace); --latency-us 0 runs without\n");
        return 1;
    }
    const bool serial = parser.isSet(serialOption);

    QTemporaryDir work(parser.value(dirOption) + "/ShareCopyBench-XXXXXX");
    useHomeIn(work);
    if (parser.isSet(widthOption))
        SettingsStore::standard().setInt(QStringLiteral("copyParallelism"), parser.value(widthOption).toInt());

    const QString card = work.filePath("card");
    const int count = parser.value(filesOption).toInt();
    const int perFolder = std::max(1, parser.value(perFolderOption).toInt());
    const qint64 total = makePhotoCard(card, count, parser.value(sizeOption).toLongLong(), perFolder);
    const QString backing = work.filePath("backing");
    const QString share = work.filePath("share");
    QDir().mkpath(backing);
    QDir().mkpath(share);
    std::printf("Card: %d files in folders of %d, %.1f MB; share: bindfs, %s server, %d µs a reply\n", count,
                perFolder, double(total) / 1e6, serial ? "one-request" : "multithreaded", latencyUs);

    const int repeat = std::max(1, parser.value(repeatOption).toInt());
    auto clearFolder = [](const QString& folder) {
        for (const QFileInfo& entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
            if (entry.isDir() && !entry.isSymLink())
                QDir(entry.filePath()).removeRecursively();
            else
                QFile::remove(entry.filePath());
        }
    };
    // Between mounts, cleared beneath the share, where it costs no round trips.
    auto clearBacking = [&] { clearFolder(backing); };
    // While mounted, cleared through the share (outside the timed runs): the
    // kernel keeps the share's names cached, and a folder removed beneath it
    // would still be there to the next `cp -r`, which then copies into it.
    auto clearShare = [&] { clearFolder(share); };

    double reference = 0;
    {
        const SlowShare mount(backing, share, latencyUs, serial);
        reference = bestOf(repeat, [&] {
            clearShare();
            return runProcess("/bin/cp", {"-r", card, share + "/ref"});
        });
        std::printf("%-30s %8.2f s   %6.0f files/s\n", "cp -r (reference)", reference, count / reference);
        for (const EngineRun& run : kEngineRuns) {
            if (parser.isSet(modeOption) && parser.value(modeOption) != QLatin1String(run.key)) continue;
            const double seconds = bestOf(repeat, [&] {
                clearShare();
                QDir().mkpath(share + "/dest");
                return runEngine(card, share + "/dest", run.mode);
            });
            std::printf("%-30s %8.2f s   %6.0f files/s   %.2f× cp -r\n", run.name, seconds, count / seconds,
                        seconds / reference);
        }
    }

    if (parser.isSet(requestsOption)) return 0;
    std::printf("requests the share's server answered per file (bindfs -d, no latency):\n");
    const QString requestLog = work.filePath("requests.txt");
    clearBacking();
    {
        const SlowShare counted(backing, share, 0, serial, requestLog);
        runProcess("/bin/cp", {"-r", card, share + "/ref"});
    }
    printRequestsPerFile("cp -r (reference)", requestLog, count);
    const QString mode = parser.isSet(modeOption) ? parser.value(modeOption) : QStringLiteral("none");
    clearBacking();
    {
        const SlowShare counted(backing, share, 0, serial, requestLog);
        QDir().mkpath(share + "/dest");
        runEngine(card, share + "/dest",
                  mode == QLatin1String("full")    ? VerificationMode::full
                  : mode == QLatin1String("quick") ? VerificationMode::quick
                                                   : VerificationMode::none);
    }
    printRequestsPerFile(qPrintable(QStringLiteral("engine, verification ") + mode), requestLog, count);
    return 0;
}
