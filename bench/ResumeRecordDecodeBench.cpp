// Reading a resume record that names many part files, as one planted on a
// shared destination might: the time to decode it grows with its length,
// not with its square. Usage: ResumeRecordDecodeBench [part files (default 150000)]
#include "BestTime.h"

#include "model/CopyManifest.h"

#include <QCoreApplication>
#include <QList>

#include <cstdio>
#include <utility>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int parts = argc > 1 ? std::max(1, atoi(argv[1])) : 150'000;

    CopyManifest record;
    record.jobId = QUuid::createUuid();
    record.sourceName = QStringLiteral("A001");
    record.destinationPath = QStringLiteral("/media/dest/A001");
    record.totalFiles = parts;
    record.totalBytes = qint64(parts) * 4096;
    record.createdAt = record.updatedAt = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < parts; ++i)
        record.partialFiles.append({QStringLiteral("DCIM/P%1.MP4").arg(i, 6, 10, QLatin1Char('0')), 4096});
    record.partialFile = record.partialFiles.constLast().first;
    const QByteArray json = record.encode();

    // A record that claims fewer files than it names part files: refused
    // once read, after the same work of reading it.
    CopyManifest claimsFewer = record;
    claimsFewer.totalFiles = 3;
    const QByteArray damaged = claimsFewer.encode();

    bool read = false;
    bool refused = false;
    const double readMs = bestMs(3, [&] { read = CopyManifest::decode(json).has_value(); });
    const double refusedMs = bestMs(3, [&] { refused = !CopyManifest::decode(damaged).has_value(); });
    std::printf("record of %d part files, %.1f MB\n", parts, double(json.size()) / 1e6);
    std::printf("  decoded:            %8.1f ms (%s)\n", readMs, read ? "read" : "NOT READ");
    std::printf("  set aside, damaged: %8.1f ms (%s)\n", refusedMs, refused ? "refused" : "NOT REFUSED");
    return read && refused ? 0 : 1;
}
