// Reading copies again before their card files are deleted, on a drive that
// cannot show a change keeping a file's size and time.
//
//   CleanupReadAgainBench [--files N] [--mib M] [--repeat R] [--dir DIR]
//
// An exFAT image on a loop device mounted through exfat-fuse (as root; the
// bench says so and stops where it cannot mount one), holding N copies of
// M MiB each (24 of 16 MiB by default) as a verified copy left them, their
// digests recorded. The card files lie in a temporary folder (below `--dir`,
// the system's temporary folder by default). Times, best of R, with every
// copy read from the drive:
//   - sha256sum over the copies, one child process for all of them;
//   - the deletion's check of each copy right before its card file goes
//     (VerifiedCopyCheck::checkBeforeDeletion): a stat, then a read of the
//     whole copy and its digest held against the recorded one.
// The check should cost no more than about 1.2 times sha256sum: it reads
// each copy once.

#include "BestTime.h"
#include "model/ChecksumVerifier.h"
#include "model/CopyPlaceRecord.h"
#include "model/VerifiedCopyCheck.h"
#include "platform/MountInstance.h"
#include "support/FuseExfatDrive.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray randomBytes(qint64 size, quint32 seed) {
    QByteArray data(size, Qt::Uninitialized);
    QRandomGenerator generator(seed);
    generator.fillRange(reinterpret_cast<quint32*>(data.data()), size_t(size / 4));
    return data;
}

bool writeAll(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The page cache holds what was read last: each timed run starts from the
// drive itself, as a deletion after a copy of yesterday's card would.
void dropCaches() {
    ::sync();
    QFile drop(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (drop.open(QIODevice::WriteOnly)) drop.write("3\n");
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("files"), QStringLiteral("Copies on the drive."), QStringLiteral("N"), QStringLiteral("24")});
    parser.addOption({QStringLiteral("mib"), QStringLiteral("Size of each copy in MiB."), QStringLiteral("M"), QStringLiteral("16")});
    parser.addOption({QStringLiteral("repeat"), QStringLiteral("Runs; the best counts."), QStringLiteral("R"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Folder for the temporary files."), QStringLiteral("DIR"), QDir::tempPath()});
    parser.process(app);
    const int files = parser.value(QStringLiteral("files")).toInt();
    const qint64 size = parser.value(QStringLiteral("mib")).toLongLong() * 1024 * 1024;
    const int repeat = std::max(1, parser.value(QStringLiteral("repeat")).toInt());

    const QString prerequisite = FuseExfatDrive::missingPrerequisite();
    if (!prerequisite.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(prerequisite));
        return 0;
    }
    QTemporaryDir work(parser.value(QStringLiteral("dir")) + QStringLiteral("/readagain-XXXXXX"));
    const QString card = work.filePath(QStringLiteral("card"));
    const QString mount = work.filePath(QStringLiteral("drive"));
    QDir().mkpath(card);
    FuseExfatDrive drive(work.filePath(QStringLiteral("drive.img")), mount, qint64(files) * size + 256 * 1024 * 1024);
    if (!drive.skipReason().isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(drive.skipReason()));
        return 0;
    }

    // The card files and their copies, each as its verification recorded it.
    QList<VerifiedCopyPlace> copies;
    QStringList copyPaths;
    for (int i = 0; i < files; ++i) {
        const QString name = QStringLiteral("C%1.MP4").arg(i, 4, 10, QLatin1Char('0'));
        const QByteArray data = randomBytes(size, quint32(i + 1));
        if (!writeAll(card + QLatin1Char('/') + name, data) || !writeAll(mount + QLatin1Char('/') + name, data)) {
            std::printf("cannot write the files\n");
            return 1;
        }
        const QString copyPath = mount + QLatin1Char('/') + name;
        const int fd = ::open(QFile::encodeName(copyPath).constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        CopyPlaceRecord::VerifiedCopy verified = CopyPlaceRecord::VerifiedCopy::of(info, MountInstance::idOf(fd));
        ::close(fd);
        verified.identity->sha256 = ChecksumVerifier(ChecksumAlgorithm::sha256).computeChecksum(copyPath)->toLatin1();
        copies << VerifiedCopyPlace{mount, name, verified, size, {}};
        copyPaths << copyPath;
    }
    std::printf("%d copies of %lld MiB on FUSE exFAT (%s), best of %d\n", files, size / (1024 * 1024),
                qPrintable(mount), repeat);

    const double sha256sum = bestMs(repeat, [&] {
        dropCaches();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("/usr/bin/sha256sum"), copyPaths);
        process.waitForFinished(-1);
    });

    int stood = 0;
    const double check = bestMs(repeat, [&] {
        dropCaches();
        stood = 0;
        VerifiedCopyCheck checker({mount});
        checker.setCard(card);
        VerifiedCopyCheck::ReadProgress progress;
        for (const VerifiedCopyPlace& copy : copies) {
            const int cardFile = ::open(QFile::encodeName(card + QLatin1Char('/') + copy.target).constData(),
                                        O_RDONLY | O_CLOEXEC);
            if (checker.checkBeforeDeletion({copy}, cardFile, &progress) == VerifiedCopyCheck::State::standing)
                ++stood;
            ::close(cardFile);
        }
    });
    const double mib = double(files) * double(size) / (1024.0 * 1024.0);
    std::printf("sha256sum:               %8.0f ms  (%6.0f MiB/s)\n", sha256sum, mib / (sha256sum / 1000.0));
    std::printf("check before deletion:   %8.0f ms  (%6.0f MiB/s), %d of %d copies proven\n", check,
                mib / (check / 1000.0), stood, files);
    std::printf("ratio:                   %8.2f  (goal: at most 1.20)\n", check / sha256sum);
    return stood == files ? 0 : 1;
}
