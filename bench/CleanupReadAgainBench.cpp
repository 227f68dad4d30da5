// Reading card files and their copies again before the card files are
// deleted, on a drive that cannot show a change keeping a file's size and
// time.
//
//   CleanupReadAgainBench [--files N] [--mib M] [--small N] [--repeat R] [--dir DIR]
//
// An exFAT image on a loop device mounted through exfat-fuse (as root; the
// bench says so and stops where it cannot mount one), holding copies as a
// verified copy left them, their digests recorded, in two shapes: N copies
// of M MiB each (24 of 16 MiB by default), and `--small` photos of 12 to
// 36 KB (4,000 by default; 0 leaves the shape out). The card files lie in a
// temporary folder (below `--dir`, the system's temporary folder by
// default). Times, best of R, with every file read from its drive:
//   - sha256sum over the files the check reads (each copy and its card
//     file), one child process for all of them (and, for reference, over
//     the copies alone);
//   - the deletion's check of each card file and its copy right before the
//     card file goes (VerifiedCopyCheck::checkBeforeDeletion): a stat of the
//     copy, then both read whole in one pass and held against each other.
// The check should cost no more than about 1.2 times sha256sum in either
// shape: it reads each file once.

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

struct Shape {
    QString name;
    QList<qint64> sizes;  // one per card file
};

// Times sha256sum and the check over one shape; false when the files could
// not be made or not every copy was proven.
bool runShape(const Shape& shape, const QString& workDir, int repeat) {
    qint64 total = 0;
    for (qint64 size : shape.sizes) total += size;
    QTemporaryDir work(workDir + QStringLiteral("/readagain-XXXXXX"));
    const QString card = work.filePath(QStringLiteral("card"));
    const QString mount = work.filePath(QStringLiteral("drive"));
    QDir().mkpath(card);
    // Room for the files at exFAT's cluster size, and for the file system.
    constexpr qint64 kMiB = 1024 * 1024;
    const qint64 room = total + qint64(shape.sizes.size()) * 128 * 1024 + 256 * kMiB;
    FuseExfatDrive drive(work.filePath(QStringLiteral("drive.img")), mount, (room + kMiB - 1) / kMiB * kMiB);
    if (!drive.skipReason().isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(drive.skipReason()));
        return true;
    }

    // The card files and their copies, each as its verification recorded it.
    QList<VerifiedCopyPlace> copies;
    QStringList readPaths;
    for (qsizetype i = 0; i < shape.sizes.size(); ++i) {
        const QString name = QStringLiteral("C%1.JPG").arg(i, 5, 10, QLatin1Char('0'));
        const QByteArray data = randomBytes(shape.sizes[i], quint32(i + 1));
        const QString copyPath = mount + QLatin1Char('/') + name;
        if (!writeAll(card + QLatin1Char('/') + name, data) || !writeAll(copyPath, data)) {
            std::printf("cannot write the files\n");
            return false;
        }
        const int fd = ::open(QFile::encodeName(copyPath).constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        ::fstat(fd, &info);
        CopyPlaceRecord::VerifiedCopy verified = CopyPlaceRecord::VerifiedCopy::of(info, MountInstance::idOf(fd));
        ::close(fd);
        verified.identity->sha256 = ChecksumVerifier(ChecksumAlgorithm::sha256).computeChecksum(copyPath)->toLatin1();
        copies << VerifiedCopyPlace{mount, name, verified, shape.sizes[i], {}, {}};
        readPaths << copyPath << card + QLatin1Char('/') + name;
    }
    std::printf("%s: %lld card files and copies on FUSE exFAT (%s), best of %d\n", qPrintable(shape.name),
                qint64(shape.sizes.size()), qPrintable(mount), repeat);

    const double sha256sum = bestMs(repeat, [&] {
        dropCaches();
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("/usr/bin/sha256sum"), readPaths);
        process.waitForFinished(-1);
    });

    // For reference: the copies alone, as a read of the copies without
    // their card files would go.
    QStringList copyPaths;
    for (qsizetype i = 0; i < readPaths.size(); i += 2) copyPaths << readPaths[i];
    const double copiesOnly = bestMs(repeat, [&] {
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
    const double mib = 2.0 * double(total) / (1024.0 * 1024.0);
    std::printf("  sha256sum, both:         %8.0f ms  (%6.0f MiB/s)\n", sha256sum, mib / (sha256sum / 1000.0));
    std::printf("  sha256sum, copies only:  %8.0f ms\n", copiesOnly);
    std::printf("  check before deletion:   %8.0f ms  (%6.0f MiB/s), %d of %lld proven\n", check,
                mib / (check / 1000.0), stood, qint64(copies.size()));
    std::printf("  ratio:                   %8.2f  (goal: at most 1.20)\n", check / sha256sum);
    return stood == copies.size();
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("files"), QStringLiteral("Large files."), QStringLiteral("N"), QStringLiteral("24")});
    parser.addOption({QStringLiteral("mib"), QStringLiteral("Size of each large file in MiB."), QStringLiteral("M"), QStringLiteral("16")});
    parser.addOption({QStringLiteral("small"), QStringLiteral("Photos of 12 to 36 KB."), QStringLiteral("N"), QStringLiteral("4000")});
    parser.addOption({QStringLiteral("repeat"), QStringLiteral("Runs; the best counts."), QStringLiteral("R"), QStringLiteral("3")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Folder for the temporary files."), QStringLiteral("DIR"), QDir::tempPath()});
    parser.process(app);
    const int repeat = std::max(1, parser.value(QStringLiteral("repeat")).toInt());

    const QString prerequisite = FuseExfatDrive::missingPrerequisite();
    if (!prerequisite.isEmpty()) {
        std::printf("skipped: %s\n", qPrintable(prerequisite));
        return 0;
    }
    QList<Shape> shapes;
    Shape large{QStringLiteral("large files"), {}};
    for (int i = 0; i < parser.value(QStringLiteral("files")).toInt(); ++i)
        large.sizes << parser.value(QStringLiteral("mib")).toLongLong() * 1024 * 1024;
    if (!large.sizes.isEmpty()) shapes << large;
    Shape small{QStringLiteral("small photos"), {}};
    QRandomGenerator sizes(7);
    for (int i = 0; i < parser.value(QStringLiteral("small")).toInt(); ++i)
        small.sizes << (12 + qint64(sizes.bounded(25))) * 1024 + qint64(sizes.bounded(1024));
    if (!small.sizes.isEmpty()) shapes << small;
    bool allProven = true;
    for (const Shape& shape : shapes) allProven = runShape(shape, parser.value(QStringLiteral("dir")), repeat) && allProven;
    return allProven ? 0 : 1;
}
