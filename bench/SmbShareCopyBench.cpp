// Small files onto a real share: the copy engine against `cp -r`, and full
// verification against `cp -r` followed by `sha256sum` of the copies, all
// into one folder of a Samba share connected through GVfs.
//
//   SmbShareCopyBench [--files N] [--per-folder N] [--size BYTES] [--repeat N]
//                     [--mode none|full] [--width N] [--dir PATH] [--jobs]
//
// The bench starts everything it measures through and stops it again: smbd
// on 127.0.0.1 on a free port of its own, with its own configuration and
// folders beneath a temporary folder (--dir); a D-Bus session bus of its own;
// GVfs, started by that bus, which connects the share with
// `gio mount smb://127.0.0.1:PORT/share` and serves it through its FUSE
// folder, as a desktop does when the user opens the share in the file
// manager. The card (N files of BYTES bytes in folders of 1,000 or
// --per-folder) lies on the disk beneath --dir. Each round copies it with
// `cp -r`, reads those copies back with `sha256sum`, copies it with `cp -r
// --preserve=timestamps` (which keeps the card's times, as the engine does),
// then has the engine copy it without verification and with full
// verification, each into a folder of its own on the share. It prints each
// one's time, files a second and bytes a second, and the ratios the engine is
// measured by. With --jobs it also counts, for each of them, the requests
// GVfs's FUSE server got and the jobs the share's backend took up (one after
// another), a file, from GVfs's own log; that log slows every request, so
// the times of such a run mean nothing. Where smbd, GVfs or FUSE are missing
// or cannot be started it says what is missing and ends without measuring.

#include "BenchCards.h"
#include "BestTime.h"
#include "EngineRun.h"
#include "engine/CardMarker.h"
#include "support/MountPoint.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <netinet/in.h>
#include <optional>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString kSmbd = QStringLiteral("/usr/sbin/smbd");
const QString kDbusDaemon = QStringLiteral("/usr/bin/dbus-daemon");
const QString kGio = QStringLiteral("/usr/bin/gio");
const QString kGvfsFuse = QStringLiteral("/usr/libexec/gvfsd-fuse");
const QString kGvfsSmb = QStringLiteral("/usr/libexec/gvfsd-smb");
const QString kCp = QStringLiteral("/bin/cp");
const QString kSha256sum = QStringLiteral("/usr/bin/sha256sum");
const QString kShareName = QStringLiteral("share");

// A port on 127.0.0.1 that nothing listens on at the moment.
std::optional<quint16> freeLocalPort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::nullopt;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::optional<quint16> port;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

bool acceptsConnections(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return connected;
}

// Servers the bench starts end with it, also when it is killed, and in a
// session of their own: smbd ends by signalling its whole process group.
void endWithThisProcess(QProcess& process) {
    process.setChildProcessModifier([] {
        ::setsid();
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    });
}

void stopProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning) return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// The share for as long as it lives: smbd serving `backing` on its own port,
// a session bus, and GVfs connecting the share into `runtimeDir`/gvfs.
class GvfsShare {
public:
    // With `logJobs`, GVfs logs every request its share's backend takes up
    // (jobLog()): the backend takes them one after another, so their count
    // is what a copy costs.
    GvfsShare(const QString& work, bool logJobs, QString* whyNot) : m_work(work), m_logJobs(logJobs) {
        *whyNot = start();
    }
    ~GvfsShare() { stop(); }
    GvfsShare(const GvfsShare&) = delete;
    GvfsShare& operator=(const GvfsShare&) = delete;

    QString backing() const { return m_work + QStringLiteral("/served"); }
    QString mountPath() const { return m_mountPath; }
    quint16 port() const { return m_port; }
    QString jobLog() const { return m_work + QStringLiteral("/gvfs.log"); }

private:
    QString start() {
        for (const char* folder : {"served", "samba/state", "samba/private", "samba/lock", "samba/cache",
                                   "samba/run", "samba/log", "runtime"})
            QDir().mkpath(m_work + QLatin1Char('/') + QLatin1String(folder));
        QFile::setPermissions(m_work + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const std::optional<quint16> port = freeLocalPort();
        if (!port) return QStringLiteral("no free port on 127.0.0.1");
        m_port = *port;
        if (QString error = startSamba(); !error.isEmpty()) return error;
        if (QString error = startBus(); !error.isEmpty()) return error;
        return connectShare();
    }

    QString startSamba() {
        const QString samba = m_work + QStringLiteral("/samba");
        const QString config = samba + QStringLiteral("/smb.conf");
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly)) return QStringLiteral("cannot write ") + config;
        // Guests only, as the user running the bench: nothing to log in
        // with, and the served folder is the bench's own.
        file.write(QStringLiteral("[global]\n"
                                  "  smb ports = %1\n"
                                  "  interfaces = 127.0.0.1\n"
                                  "  bind interfaces only = yes\n"
                                  "  pid directory = %2/run\n"
                                  "  lock directory = %2/lock\n"
                                  "  state directory = %2/state\n"
                                  "  cache directory = %2/cache\n"
                                  "  private dir = %2/private\n"
                                  "  ncalrpc dir = %2/run/ncalrpc\n"
                                  "  log file = %2/log/log.%m\n"
                                  "  server role = standalone server\n"
                                  "  map to guest = Bad User\n"
                                  "  guest account = root\n"
                                  "  load printers = no\n"
                                  "  printcap name = /dev/null\n"
                                  "  disable spoolss = yes\n"
                                  "  server min protocol = SMB2\n"
                                  "[%3]\n"
                                  "  path = %4\n"
                                  "  read only = no\n"
                                  "  guest ok = yes\n"
                                  "  guest only = yes\n")
                       .arg(m_port)
                       .arg(samba, kShareName, backing())
                       .toUtf8());
        file.close();
        m_smbd.setStandardOutputFile(samba + QStringLiteral("/log/smbd.out"));
        m_smbd.setStandardErrorFile(samba + QStringLiteral("/log/smbd.out"));
        endWithThisProcess(m_smbd);
        m_smbd.start(kSmbd, {QStringLiteral("--foreground"), QStringLiteral("--no-process-group"),
                             QStringLiteral("--debug-stdout"), QStringLiteral("-s"), config});
        if (!m_smbd.waitForStarted(10000)) return QStringLiteral("smbd did not start");
        for (int i = 0; i < 200 && !acceptsConnections(m_port); ++i) {
            if (m_smbd.state() == QProcess::NotRunning) break;
            QThread::msleep(50);
        }
        if (!acceptsConnections(m_port))
            return QStringLiteral("smbd does not answer on 127.0.0.1:%1 (see %2/log/smbd.out)").arg(m_port).arg(samba);
        return {};
    }

    QString startBus() {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_work + QStringLiteral("/runtime"));
        // The machine's disk and phone monitors are no part of the share.
        environment.insert(QStringLiteral("GVFS_REMOTE_VOLUME_MONITOR_IGNORE"), QStringLiteral("1"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (m_logJobs) {
            environment.insert(QStringLiteral("GVFS_DEBUG"), QStringLiteral("1"));
            environment.insert(QStringLiteral("GVFS_DEBUG_FUSE"), QStringLiteral("1"));
        }
        m_bus.setProcessEnvironment(environment);
        m_bus.setStandardErrorFile(m_work + QStringLiteral("/bus.err"));
        // What GVfs prints goes to the bus's output, which nothing reads
        // once the bus is up: a file, which never fills as a pipe does.
        m_bus.setStandardOutputFile(jobLog());
        endWithThisProcess(m_bus);
        const QString address = QStringLiteral("unix:path=") + m_work + QStringLiteral("/runtime/bus");
        m_bus.start(kDbusDaemon, {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                  QStringLiteral("--address=") + address});
        if (!m_bus.waitForStarted(10000)) return QStringLiteral("dbus-daemon did not start");
        for (int i = 0; i < 100 && !QFileInfo::exists(m_work + QStringLiteral("/runtime/bus")); ++i)
            QThread::msleep(50);
        if (!QFileInfo::exists(m_work + QStringLiteral("/runtime/bus"))) return QStringLiteral("dbus-daemon made no socket");
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        m_environment = environment;
        return {};
    }

    bool runGio(const QStringList& arguments, QString* output) {
        QProcess gio;
        gio.setProcessEnvironment(m_environment);
        gio.setProcessChannelMode(QProcess::MergedChannels);
        gio.start(kGio, arguments);
        const bool finished = gio.waitForFinished(60000);
        if (!finished) stopProcess(gio);
        if (output) *output = QString::fromUtf8(gio.readAll()).trimmed();
        return finished && gio.exitStatus() == QProcess::NormalExit && gio.exitCode() == 0;
    }

    QString connectShare() {
        m_url = QStringLiteral("smb://127.0.0.1:%1/%2").arg(m_port).arg(kShareName);
        QString output;
        if (!runGio({QStringLiteral("mount"), QStringLiteral("-a"), m_url}, &output))
            return QStringLiteral("gio mount %1 failed: %2").arg(m_url, output);
        m_connected = true;
        const QString gvfs = m_work + QStringLiteral("/runtime/gvfs");
        for (int i = 0; i < 200 && !isMountPoint(gvfs); ++i) QThread::msleep(50);
        if (!isMountPoint(gvfs)) return QStringLiteral("GVfs made no FUSE folder at ") + gvfs;
        m_mountPath = gvfs + QStringLiteral("/smb-share:port=%1,server=127.0.0.1,share=%2").arg(m_port).arg(kShareName);
        for (int i = 0; i < 200 && !QFileInfo(m_mountPath).isDir(); ++i) QThread::msleep(50);
        if (!QFileInfo(m_mountPath).isDir()) return QStringLiteral("GVfs shows no folder ") + m_mountPath;
        return {};
    }

    void stop() {
        if (m_connected) runGio({QStringLiteral("mount"), QStringLiteral("-u"), m_url}, nullptr);
        // GVfs ends with its bus; its FUSE folder is let go should it not.
        stopProcess(m_bus);
        const QString gvfs = m_work + QStringLiteral("/runtime/gvfs");
        for (int i = 0; i < 100 && isMountPoint(gvfs); ++i) QThread::msleep(50);
        if (isMountPoint(gvfs)) ::umount2(QFile::encodeName(gvfs).constData(), MNT_DETACH);
        stopProcess(m_smbd);
    }

    QString m_work;
    quint16 m_port = 0;
    QString m_url;
    QString m_mountPath;
    bool m_connected = false;
    bool m_logJobs = false;
    QProcess m_smbd;
    QProcess m_bus;
    QProcessEnvironment m_environment;
};

// What the bench needs and is missing, or nothing.
QString missingForShare() {
    for (const QString& program : {kSmbd, kDbusDaemon, kGio, kGvfsFuse, kGvfsSmb, kCp, kSha256sum})
        if (!QFileInfo(program).isExecutable())
            return program + QStringLiteral(" is missing (packages samba, dbus, libglib2.0-bin, gvfs-backends, "
                                            "gvfs-fuse: scripts/packages.txt)");
    if (::access("/dev/fuse", R_OK | W_OK) != 0) return QStringLiteral("/dev/fuse cannot be opened");
    // smbd serves its guests as the user it switches to, which takes root.
    if (::geteuid() != 0) return QStringLiteral("smbd needs root to serve the share");
    return {};
}

// Every file beneath `root`, sorted.
QStringList filesBeneath(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

// Seconds `sha256sum` takes to read every copy beneath `copies` back through the share.
double readBackWithSha256sum(const QString& copies) {
    const QStringList files = filesBeneath(copies);
    double seconds = 0;
    constexpr qsizetype kFilesPerCall = 500;  // well within the argument limit
    for (qsizetype at = 0; at < files.size(); at += kFilesPerCall)
        seconds += runProcess(kSha256sum, files.mid(at, kFilesPerCall));
    return seconds;
}

// What GVfs logged from `offset` of its log on: the requests its FUSE
// server got (one "vfs_" call each) and the jobs the share's backend took up
// one after another, by kind, per file of a card of `files`.
QString requestsSince(const QString& log, qint64 offset, int files) {
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(offset)) return QStringLiteral("(no log)");
    QMap<QString, int> fuse;
    QMap<QString, int> backend;
    static const QRegularExpression fuseCall(QStringLiteral("\\bvfs_(\\w+): (?!->)"));
    static const QRegularExpression backendJob(QStringLiteral("Queued new job \\S+ \\(GVfsJob(\\w+)\\)"));
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine());
        if (const QRegularExpressionMatch m = fuseCall.match(line); m.hasMatch()) ++fuse[m.captured(1)];
        if (const QRegularExpressionMatch m = backendJob.match(line); m.hasMatch()) ++backend[m.captured(1)];
    }
    auto perFile = [files](const QMap<QString, int>& counts) {
        int sum = 0;
        QStringList parts;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            sum += it.value();
            parts << QStringLiteral("%1 %2").arg(it.key()).arg(double(it.value()) / files, 0, 'f', 2);
        }
        return QStringLiteral("%1 (%2)").arg(double(sum) / files, 0, 'f', 2).arg(parts.join(QStringLiteral(", ")));
    };
    return QStringLiteral("FUSE calls %1; backend jobs %2").arg(perFile(fuse), perFile(backend));
}

qint64 sizeOf(const QString& path) { return QFileInfo(path).size(); }

struct Figures {
    double seconds = 0;
    void print(const char* name, int files, qint64 bytes, const char* ratioName = nullptr, double reference = 0) const {
        std::printf("%-32s %8.2f s %8.0f files/s %7.2f MB/s", name, seconds, files / seconds,
                    double(bytes) / seconds / 1e6);
        if (ratioName) std::printf("   %.2f× %s", seconds / reference, ratioName);
        std::printf("\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    const QCommandLineOption filesOption("files", "files on the card", "N", "2000");
    const QCommandLineOption sizeOption("size", "bytes of each file", "BYTES", "24576");
    const QCommandLineOption perFolderOption("per-folder", "files in each folder of the card", "N", "1000");
    const QCommandLineOption repeatOption("repeat", "rounds; the best of each measurement is printed", "N", "1");
    const QCommandLineOption modeOption("mode", "measure the engine only with this verification: none or full",
                                        "MODE");
    const QCommandLineOption widthOption("width", "the engine's copy workers (the setting; its default unless given)",
                                         "N");
    const QCommandLineOption dirOption("dir", "working folder (card, served folder, Samba's files)", "PATH",
                                       QDir::tempPath());
    const QCommandLineOption jobsOption("jobs", "count the requests each file costs GVfs (its log slows every copy: "
                                               "the times then mean nothing)");
    parser.addOptions(
        {filesOption, sizeOption, perFolderOption, repeatOption, modeOption, widthOption, dirOption, jobsOption});
    parser.process(app);

    if (const QString missing = missingForShare(); !missing.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(missing));
        return 0;
    }
    QTemporaryDir work(parser.value(dirOption) + "/SmbShareCopyBench-XXXXXX");
    if (!work.isValid()) qFatal("cannot make a working folder in %s", qPrintable(parser.value(dirOption)));
    useHomeIn(work);
    if (parser.isSet(widthOption))
        SettingsStore::standard().setInt(QStringLiteral("copyParallelism"), parser.value(widthOption).toInt());

    const QString card = work.filePath("card");
    const int count = parser.value(filesOption).toInt();
    const int perFolder = std::max(1, parser.value(perFolderOption).toInt());
    const qint64 total = makePhotoCard(card, count, parser.value(sizeOption).toLongLong(), perFolder);

    QString whyNot;
    const bool countJobs = parser.isSet(jobsOption);
    GvfsShare share(work.filePath("server"), countJobs, &whyNot);
    if (!whyNot.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(whyNot));
        return 0;
    }
    // The engine sees the share as this session's, as GVfs connected it.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(work.filePath("server/runtime")));
    std::printf("Card: %d files of %s bytes in folders of %d, %.1f MB\nShare: smbd on 127.0.0.1:%u through GVfs at %s\n",
                count, qPrintable(parser.value(sizeOption)), perFolder, double(total) / 1e6, unsigned(share.port()),
                qPrintable(share.mountPath()));

    const bool engineNone = !parser.isSet(modeOption) || parser.value(modeOption) == QLatin1String("none");
    const bool engineFull = !parser.isSet(modeOption) || parser.value(modeOption) == QLatin1String("full");
    const int rounds = std::max(1, parser.value(repeatOption).toInt());
    Figures cp, cpTimes, readBack, cpAndReadBack, none, full;
    auto best = [](Figures& figures, double seconds, int round) {
        if (round == 0 || seconds < figures.seconds) figures.seconds = seconds;
    };
    for (int round = 0; round < rounds; ++round) {
        // Each measurement writes into a folder of its own, never met before:
        // nothing the mount remembers of an earlier one is in its way.
        const QString prefix = share.mountPath() + QStringLiteral("/round%1-").arg(round + 1);
        QStringList requests;
        qint64 logAt = sizeOf(share.jobLog());
        auto noteRequests = [&](const QString& name) {
            if (!countJobs) return;
            requests << QStringLiteral("  %1 a file: %2").arg(name, requestsSince(share.jobLog(), logAt, count));
            logAt = sizeOf(share.jobLog());
        };
        const double cpSeconds = runProcess(kCp, {QStringLiteral("-r"), card, prefix + QStringLiteral("cp")});
        noteRequests(QStringLiteral("cp -r"));
        const double shaSeconds = readBackWithSha256sum(prefix + QStringLiteral("cp"));
        noteRequests(QStringLiteral("sha256sum"));
        // What keeping the card's times costs cp, as the engine keeps them.
        const double cpTimesSeconds = runProcess(
            kCp, {QStringLiteral("-r"), QStringLiteral("--preserve=timestamps"), card, prefix + QStringLiteral("cp-times")});
        noteRequests(QStringLiteral("cp -r --preserve=timestamps"));
        best(cpTimes, cpTimesSeconds, round);
        best(cp, cpSeconds, round);
        best(readBack, shaSeconds, round);
        best(cpAndReadBack, cpSeconds + shaSeconds, round);
        QString line = QStringLiteral("round %1: cp -r %2 s, sha256sum %3 s, cp -r keeping times %4 s")
                           .arg(round + 1)
                           .arg(cpSeconds, 0, 'f', 2)
                           .arg(shaSeconds, 0, 'f', 2)
                           .arg(cpTimesSeconds, 0, 'f', 2);
        for (const EngineRun& run : kEngineRuns) {
            const bool wanted = run.mode == VerificationMode::none   ? engineNone
                                : run.mode == VerificationMode::full ? engineFull
                                                                     : false;
            if (!wanted) continue;
            const QString destination = prefix + QLatin1String(run.key);
            QDir().mkpath(destination);
            logAt = sizeOf(share.jobLog());
            const double seconds = runEngine(card, destination, run.mode);
            noteRequests(QLatin1String(run.name));
            best(run.mode == VerificationMode::none ? none : full, seconds, round);
            line += QStringLiteral(", %1 %2 s").arg(QLatin1String(run.name)).arg(seconds, 0, 'f', 2);
            // The engine leaves its mark on the card: the next round's card is the same one.
            QFile::remove(card + QLatin1Char('/') + CardMarker::fileName());
        }
        // After the engine's own lines, which go to the same output.
        std::printf("%s\n", qPrintable(line));
        for (const QString& counts : requests) std::printf("%s\n", qPrintable(counts));
        std::fflush(stdout);
        // Cleared beneath the share, where it costs no round trips.
        for (const QFileInfo& entry : QDir(share.backing()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot))
            QDir(entry.filePath()).removeRecursively();
    }
    std::printf("%s:\n", rounds > 1 ? "best of each" : "figures");
    cp.print("cp -r", count, total);
    cpTimes.print("cp -r keeping times", count, total, "cp -r", cp.seconds);
    readBack.print("sha256sum of the copies", count, total);
    cpAndReadBack.print("cp -r + sha256sum", count, total);
    if (engineNone) {
        none.print("engine, verification none", count, total, "cp -r", cp.seconds);
        std::printf("%-32s %.2f× cp -r keeping times\n", "", none.seconds / cpTimes.seconds);
    }
    if (engineFull) {
        full.print("engine, full SHA-256+MD5", count, total, "cp -r + sha256sum", cpAndReadBack.seconds);
        std::printf("%-32s %.2f× cp -r keeping times + sha256sum\n", "",
                    full.seconds / (cpTimes.seconds + readBack.seconds));
    }
    return 0;
}
