// Whoever can write to a destination can plant files where the copy reads
// back what it left there before: its checksum manifests and its resume
// record. A planted file, however big, must neither take the memory nor
// hold the copy: the copy reads back no manifest, and a record only within
// what a record of the card can hold.

#include "EngineTestSupport.h"

#include "engine/ChecksumManifestWriter.h"
#include "platform/HeapRelease.h"

namespace {

qint64 peakResidentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.simplified().split(' ').value(1).toLongLong();
    return 0;
}

// The peak is measured from now; false where the kernel does not let it.
bool resetPeakResident() {
    HeapRelease::giveBack();
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

void plantSparse(const QString& path, qint64 size) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));  // takes no room: a sparse file
}

// A resume record of the card's name, well formed and within the size an
// earlier version read whole: some two million made-up files.
void plantRecord(const QString& path, qint64 size) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"jobId":"0B9F3C1E-5A6D-4E2F-9C1A-2B3C4D5E6F70","sourceName":"A001","destinationPath":"\/d",)"
               R"("totalFiles":20,"totalBytes":1,"partialBytes":0,"createdAt":7.6e8,"updatedAt":7.6e8,"completedFiles":{)");
    QByteArray piece;
    for (qint64 i = 0; file.size() + piece.size() < size - 64; ++i) {
        if (i > 0) piece += ',';
        piece += "\"DCIM/100MEDIA/F" + QByteArray::number(i) + ".MP4\":{\"size\":1,\"sourceModificationDate\":7.6e8}";
        if (piece.size() > (1 << 20)) file.write(std::exchange(piece, QByteArray()));
    }
    file.write(piece + "}}");
}

class PlantedDestinationFilesTest : public EngineFixture {};

TEST_F(PlantedDestinationFilesTest, PlantedManifestsAndRecordsTakeNeitherTheMemoryNorTheCopy) {
    for (int i = 0; i < 20; ++i)
        writeFile(card() + QStringLiteral("/DCIM/100MEDIA/IMG_%1.JPG").arg(i, 4, 10, QLatin1Char('0')),
                  bytes(3000 + i, quint32(i)));
    const QString folder = dest() + "/A001";
    const struct {
        const char* what;
        int numbersTaken;         // manifest names taken from the plain ones up
        qint64 manifestSize;
        qint64 recordSize;        // a planted resume record; 0: none
        QStringList written;
    } cases[] = {
        {"two 6 GB files at the manifests' names", 1, qint64(6) << 30, 0,
         {"A001/SHA256_MANIFEST 1.json", "A001/MD5_MANIFEST 1.json"}},
        {"42 files of 1 GB at the names and their numbered forms", 21, qint64(1) << 30, 0,
         {"A001/SHA256_MANIFEST 21.json", "A001/MD5_MANIFEST 21.json"}},
        {"a record of 127 MB at the card's resume record", 0, 0, 127LL << 20,
         {"A001/SHA256_MANIFEST.json", "A001/MD5_MANIFEST.json"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(dest()).removeRecursively();
        QDir().mkpath(dest());
        for (int n = 0; n < c.numbersTaken; ++n)
            for (const QString& name : ChecksumManifestWriter::fileNames(FullVerifyAlgorithm::both, n))
                plantSparse(folder + "/" + name, c.manifestSize);
        if (c.recordSize > 0) plantRecord(recordOf(), c.recordSize);
        const bool measured = resetPeakResident();
        const qint64 before = peakResidentKiB();
        const auto job = copy(VerificationMode::full);
        ASSERT_TRUE(job);
        EXPECT_EQ(job->status(), CopyJobStatus::completed) << job->errorMessage().toStdString();
        EXPECT_EQ(job->copiedFileCount(), 20);
        if (measured && before > 0) {
            // An earlier version read every planted file whole: 6.3 GB for the
            // first, 1.19 GB for the record.
            EXPECT_LT(peakResidentKiB() - before, 512 * 1024) << "the peak grew by " << peakResidentKiB() - before
                                                              << " KiB";
        }
        EXPECT_EQ(copier->reports().first().checksumManifests, c.written);
        for (int n = 0; n < c.numbersTaken; ++n)
            for (const QString& name : ChecksumManifestWriter::fileNames(FullVerifyAlgorithm::both, n))
                EXPECT_EQ(QFileInfo(folder + "/" + name).size(), c.manifestSize) << name.toStdString();
    }
}

}  // namespace
