// Proving a card of many files for its cleanup, and loading the copy history.
//
//   CleanupProofBench [--files N] [--reports N] [--repeat N] [--dir DIR]
//
// A synthetic card of N files (100,000 by default: folders of 1,000 photos
// named as cameras name them) copied with full verification: the record of
// every file is written beside its report as the engine writes it, then read
// back and matched, file by file, with a scan of the same card (the cleanup
// pane's proof of the card). The copies stand at a destination in a
// temporary folder (on the disk of `--dir`, the system's temporary folder by
// default), as files of the card's sizes holding no data, and the proof looks
// at each of them (a stat, several at once) as it does before offering a
// folder. Prints the record's size, the time to write it and the times to
// prove the card: with every copy in place as its verification recorded it,
// with one copy locked read-only since (read again once, then known), and
// with the destination gone.
//
// Then a history of R reports (200 by default, each keeping 2,000 file
// results as full verification does) is read the way the window reads it at
// start: once as earlier versions left it (reports only), once as this
// version leaves it (each report naming its record, the records of 2,600
// files each beside them in the folder). The history never reads the
// records; both times should match.

#include "BestTime.h"
#include "engine/CardMarker.h"
#include "engine/ReportStore.h"
#include "model/CardProofRecord.h"
#include "model/ChecksumVerifier.h"
#include "model/CopyPlaceRecord.h"
#include "engine/CardCopyProof.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QDateTime kCopiedAt(QDate(2026, 3, 1), QTime(10, 0, 0), Qt::UTC);
constexpr int kFilesPerFolder = 1000;

QString folderName(int index) { return QStringLiteral("DCIM/%1MSDCF").arg(100 + index); }
QString fileName(int index) { return QStringLiteral("DSC%1.JPG").arg(index, 5, 10, QLatin1Char('0')); }
qint64 sizeOf(int index) { return 4'000'000 + qint64(index) * 7919 % 20'000'000; }
qint64 timeOf(int index) { return kCopiedAt.toMSecsSinceEpoch() - 86'400'000 + qint64(index) * 1'337; }

CardProofRecord recordOf(const QUuid& jobId, int files) {
    CardProofRecord record;
    record.jobId = jobId;
    record.files.reserve(files);
    for (int i = 0; i < files; ++i)
        record.files.append({folderName(i / kFilesPerFolder) + QLatin1Char('/') + fileName(i), sizeOf(i), timeOf(i), true, {}});
    return record;
}

// Where the copy put each file (below the card's folder, in the camera's
// folders) and what each copy at `destination` looks like, as the copy's
// verification records it.
CopyPlaceRecord placesOf(const QUuid& jobId, int files, const QString& destination) {
    CopyPlaceRecord places;
    places.jobId = jobId;
    for (int i = 0; i < files; ++i) {
        const QString path = folderName(i / kFilesPerFolder) + QLatin1Char('/') + fileName(i);
        const QString target = QStringLiteral("A001/") + path;
        places.targets.insert(path, target);
        struct stat info {};
        if (::stat(QFile::encodeName(destination + QLatin1Char('/') + target).constData(), &info) != 0)
            qFatal("cannot read %s", qPrintable(target));
        // No copy that keeps its identity is read again: a digest that is
        // not its own would make any that were read fail the proof.
        CopyPlaceRecord::VerifiedCopy verified = CopyPlaceRecord::VerifiedCopy::of(info);
        verified.identity->sha256 = QByteArray(64, 'f');
        places.verifiedCopies.insert(path, verified);
    }
    return places;
}

// The copies at `destination`: files of the card files' sizes, without data.
void placeCopies(const QString& destination, int files) {
    for (int i = 0; i < files; ++i) {
        const QString folder = destination + QStringLiteral("/A001/") + folderName(i / kFilesPerFolder);
        if (i % kFilesPerFolder == 0 && !QDir().mkpath(folder)) qFatal("cannot make %s", qPrintable(folder));
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + fileName(i));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || ::ftruncate(fd, sizeOf(i)) != 0) qFatal("cannot write %s", path.constData());
        ::close(fd);
    }
}

// A completed copy's report, verified in full, keeping its first 2,000 results.
CopyReport reportOf(const QUuid& jobId, int files, int createdOffsetSeconds = 0,
                    const QString& destination = QStringLiteral("/srv/Footage/Day1")) {
    CopyReport report;
    report.jobId = jobId;
    report.sourceName = QStringLiteral("A001");
    report.destinationPath = destination;
    report.cardFolderName = QStringLiteral("A001");
    report.createdAt = kCopiedAt.addSecs(createdOffsetSeconds - 600);
    report.completedAt = kCopiedAt.addSecs(createdOffsetSeconds);
    report.totalFiles = files;
    report.copiedFiles = files;
    report.status = CopyJobStatus::completed;
    report.verificationMode = QStringLiteral("full");
    report.checksumAlgorithm = QStringLiteral("SHA-256+MD5");
    for (int i = 0; i < std::min(files, 2000); ++i) {
        const QString sha = QStringLiteral("%1").arg(i, 64, 16, QLatin1Char('a'));
        const QString md5 = QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('b'));
        FileVerifyResult result(folderName(i / kFilesPerFolder) + QLatin1Char('/') + fileName(i), sha, sha, md5, md5,
                                true, true);
        result.sourceSize = sizeOf(i);
        result.sourceModifiedAt = QDateTime::fromMSecsSinceEpoch(timeOf(i), Qt::UTC);
        report.fileResults << result;
    }
    return report;
}

void proveCard(int files, int repeat, const QString& dir) {
    QTemporaryDir reports;
    const ReportStore store(reports.path());
    const QUuid jobId = QUuid::createUuid();
    const CardProofRecord record = recordOf(jobId, files);

    QTemporaryDir destinations(dir + QStringLiteral("/CleanupProofBench-XXXXXX"));
    const QString destination = destinations.path() + QStringLiteral("/Day1");
    QElapsedTimer placing;
    placing.start();
    placeCopies(destination, files);
    const double placeMs = double(placing.nsecsElapsed()) / 1e6;

    const CopyPlaceRecord places = placesOf(jobId, files, destination);
    QString name;
    const double writeMs = bestMs(repeat, [&] {
        store.writeCopyPlaces(places);
        name = store.writeProofRecord(record);
    });
    const qint64 recordBytes = QFileInfo(QDir(reports.path()).filePath(name)).size();
    const qint64 placesBytes =
        QFileInfo(QDir(reports.path()).filePath(CopyPlaceRecord::fileNameFor(jobId))).size();

    CopyReport report = reportOf(jobId, files, 0, destination);
    report.proofRecord = name;
    const std::optional<CardMarker> marker = CardMarker::parse(
        QStringLiteral("card: A001\ncopied_at: %1\nfiles: %2/%2\ndestination: %3\nverified: PASS\n"
                       "level: full\nfolder: %3/A001")
            .arg(kCopiedAt.addSecs(2).toString(Qt::ISODate))
            .arg(files)
            .arg(destination)
            .toUtf8());

    // The cleanup scan of the same card.
    QList<CardCopyProofs::ScannedMediaFolder> folders;
    for (int i = 0; i < files; ++i) {
        if (i % kFilesPerFolder == 0) folders.append({QUuid::createUuid(), folderName(i / kFilesPerFolder), {}});
        folders.last().files.append({fileName(i).toUtf8(), sizeOf(i), timeOf(i)});
    }

    CardCopyProof proof;
    const auto prove = [&] {
        proof = CardCopyProofs::prove(
            QStringLiteral("A001"), folders, marker, {report},
            [&](const CopyReport& r) { return ReportStore::readProofRecord(reports.path(), r); },
            [&](const CopyReport& r) { return ReportStore::readCopyPlaces(reports.path(), r); });
    };
    const double proveMs = bestMs(repeat, prove);
    if (!proof.safeToClean() || proof.provenFolders.size() != folders.size())
        qFatal("the card was not proven whole: %lld unproven", qlonglong(proof.unprovenFiles.size()));

    // One copy locked read-only since: its change time moved, so it is read
    // again (its digest recorded as verification would have) and proves.
    const QString lockedCopy = destination + QStringLiteral("/A001/") + folderName(1) + QLatin1Char('/') + fileName(kFilesPerFolder + 3);
    if (files > kFilesPerFolder + 3) {
        CopyPlaceRecord relocked = places;
        const QString path = folderName(1) + QLatin1Char('/') + fileName(kFilesPerFolder + 3);
        relocked.verifiedCopies[path].identity->sha256 =
            ChecksumVerifier(ChecksumAlgorithm::sha256).computeChecksum(lockedCopy).value_or(QString()).toLatin1();
        store.writeCopyPlaces(relocked);
        if (::chmod(QFile::encodeName(lockedCopy).constData(), 0444) != 0) qFatal("cannot lock a copy");
    }
    const double lockedMs = bestMs(1, prove);
    if (!proof.safeToClean()) qFatal("a copy locked read-only no longer proved its folder");
    const double lockedAgainMs = bestMs(repeat, prove);

    // One copy written over since it was verified: its folder is not proven.
    const QString changedCopy = destination + QStringLiteral("/A001/") + folderName(0) + QLatin1Char('/') + fileName(7);
    const struct timespec now[2] = {{0, UTIME_OMIT}, {0, UTIME_NOW}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(changedCopy).constData(), now, 0) != 0) qFatal("cannot touch a copy");
    prove();
    if (proof.provenFolders.size() != folders.size() - 1 || proof.copiesGone.changed != 1)
        qFatal("a copy changed since it was verified still proved its folder");

    // The destination renamed away: nothing may be proven.
    const QString gone = destinations.path() + QStringLiteral("/Day1-gone");
    if (!QDir().rename(destination, gone)) qFatal("cannot rename the destination");
    const double goneMs = bestMs(repeat, prove);
    if (!proof.provenFolders.isEmpty() || proof.copiesGoneFiles.size() != files)
        qFatal("a card whose copies are gone was proven: %lld proven folders", qlonglong(proof.provenFolders.size()));

    std::printf("card of %d files in %lld folders\n", files, qlonglong(folders.size()));
    std::printf("  record of every file: %.2f MB (%.1f bytes a file), where each copy went: %.2f MB; written in %.1f ms\n",
                double(recordBytes) / 1e6, double(recordBytes) / files, double(placesBytes) / 1e6, writeMs);
    std::printf("  copies placed at %s in %.0f ms\n", qPrintable(destinations.path()), placeMs);
    std::printf("  proving the card (records read, matched with the scan, every copy looked at): %.1f ms\n", proveMs);
    std::printf("  with one copy locked read-only since (read again once): %.1f ms, then %.1f ms\n", lockedMs,
                lockedAgainMs);
    std::printf("  the same with the destination gone: %.1f ms\n", goneMs);
}

double loadHistoryMs(const QString& folder, int repeat, int expected) {
    return bestMs(repeat, [&] {
        ReportStore::FolderContents contents = ReportStore::readFolder(folder);
        std::stable_sort(contents.reports.begin(), contents.reports.end(),
                         [](const CopyReport& a, const CopyReport& b) { return a.createdAt > b.createdAt; });
        if (contents.reports.size() != expected) qFatal("read %lld reports", qlonglong(contents.reports.size()));
    });
}

void loadHistory(int reportCount, int repeat) {
    QTemporaryDir earlier;
    QTemporaryDir current;
    const ReportStore currentStore(current.path());
    for (int i = 0; i < reportCount; ++i) {
        const QUuid jobId = QUuid::createUuid();
        CopyReport report = reportOf(jobId, 2600, i * 3600);
        if (report.writeToFolder(earlier.path()).isEmpty()) qFatal("cannot write a report");
        report.proofRecord = currentStore.writeProofRecord(recordOf(jobId, 2600));
        if (report.writeToFolder(current.path()).isEmpty()) qFatal("cannot write a report");
    }
    // The two folders take turns, so neither is favoured by what the page
    // cache or the machine happened to be doing at one moment.
    double earlierMs = 1e300;
    double currentMs = 1e300;
    for (int round = 0; round < repeat; ++round) {
        const bool earlierFirst = round % 2 == 0;
        if (earlierFirst) earlierMs = std::min(earlierMs, loadHistoryMs(earlier.path(), 1, reportCount));
        currentMs = std::min(currentMs, loadHistoryMs(current.path(), 1, reportCount));
        if (!earlierFirst) earlierMs = std::min(earlierMs, loadHistoryMs(earlier.path(), 1, reportCount));
    }
    std::printf("history of %d reports (2,000 kept results each)\n", reportCount);
    std::printf("  as earlier versions left it: %.1f ms\n", earlierMs);
    std::printf("  with each report's record of 2,600 files beside it: %.1f ms (%.2fx)\n", currentMs,
                currentMs / earlierMs);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("files"), QStringLiteral("Files on the card."), QStringLiteral("N"),
                      QStringLiteral("100000")});
    parser.addOption({QStringLiteral("reports"), QStringLiteral("Reports in the history."), QStringLiteral("N"),
                      QStringLiteral("200")});
    parser.addOption({QStringLiteral("repeat"), QStringLiteral("Keep the best of N runs."), QStringLiteral("N"),
                      QStringLiteral("3")});
    parser.addOption({QStringLiteral("dir"), QStringLiteral("Where the copies stand."), QStringLiteral("DIR"),
                      QDir::tempPath()});
    parser.process(app);
    const int repeat = std::max(1, parser.value(QStringLiteral("repeat")).toInt());
    proveCard(std::max(1, parser.value(QStringLiteral("files")).toInt()), repeat, parser.value(QStringLiteral("dir")));
    loadHistory(std::max(1, parser.value(QStringLiteral("reports")).toInt()), repeat);
    return 0;
}
