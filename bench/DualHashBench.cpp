// Throughput of one-pass SHA-256+MD5 against each digest alone, on one large
// file in one run. Usage: DualHashBench [size-in-MiB (default 1024)] [folder]
#include "model/ChecksumVerifier.h"
#include "model/DualHasher.h"
#include "platform/HardwareSHA256.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <unistd.h>

namespace {

constexpr qint64 kMiB = 1024 * 1024;

// The plain single-digest loop: read a piece, digest it, repeat.
bool singleDigest(const QString& path, const EVP_MD* md) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::unique_ptr<char[]> buffer(new char[size_t(ChecksumVerifier::kChunkSize)]);
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, md, nullptr);
    // The last value of got outlives the loop and decides the result: 0 at end of file, -1 after a
    // read error.
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.get(), size_t(ChecksumVerifier::kChunkSize))) > 0)
        EVP_DigestUpdate(context, buffer.get(), size_t(got));
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    ::close(fd);
    // A read error still gets a finalized digest of the bytes read so far, so only this test tells
    // a full pass from a broken one.
    return got == 0;
}

// Both digests one after the other on one thread, for comparison.
bool sequentialDual(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::unique_ptr<char[]> buffer(new char[size_t(ChecksumVerifier::kChunkSize)]);
    // One hasher takes each chunk for both digests, so the file is read once, as in singleDigest,
    // and the extra time is digest work.
    DualHasher hasher;
    ssize_t got = 0;
    while ((got = ::read(fd, buffer.get(), size_t(ChecksumVerifier::kChunkSize))) > 0)
        hasher.update(QByteArrayView(buffer.get(), got));
    hasher.finalize();
    ::close(fd);
    return got == 0;
}

// Best of `rounds` runs, in MB/s (decimal megabytes, as drives are sold).
double measure(const std::function<bool()>& run, qint64 bytes, int rounds) {
    // Starts at the largest value so that the first successful run replaces it.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        // One failed run makes the whole measurement 0, whatever earlier rounds reached.
        if (!run()) return 0;
        best = std::min(best, timer.nsecsElapsed());
    }
    // Bytes become megabytes and nanoseconds become seconds: 1,073,741,824 bytes in 500,000,000 ns
    // is 1073.7 / 0.5, about 2147.5 MB/s.
    return double(bytes) / 1e6 / (double(best) / 1e9);
}

}  // namespace

// Writes one sample file, reads it once untimed, then times the four variants over that same file,
// so their rates can be compared within a run.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is no number converts to 0, which the size check below turns into the usage
    // message.
    const qint64 sizeMiB = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    // The folder and the sample in it are removed when dir goes out of scope, on the early returns
    // too.
    QTemporaryDir dir(argc > 2 ? QString::fromLocal8Bit(argv[2]) + QStringLiteral("/dualhash-XXXXXX")
                               : QDir::tempPath() + QStringLiteral("/dualhash-XXXXXX"));
    if (sizeMiB <= 0 || !dir.isValid()) {
        std::fprintf(stderr, "usage: DualHashBench [size-in-MiB] [folder]\n");
        return 2;
    }
    const QString path = dir.filePath(QStringLiteral("sample.bin"));
    {
        // The inner scope closes the file, which flushes its buffered data before a variant opens
        // the path.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) return 1;
        QByteArray block(int(kMiB), Qt::Uninitialized);
        // The fixed seed gives the same bytes on every run, while the generator's advancing state
        // makes successive blocks differ.
        QRandomGenerator generator(7);
        for (qint64 i = 0; i < sizeMiB; ++i) {
            // Fills 1,048,576 / 4 = 262,144 words, which covers the whole uninitialized block.
            generator.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
            if (file.write(block) != block.size()) return 1;
        }
    }
    const qint64 bytes = sizeMiB * kMiB;
    const int rounds = 3;
    std::printf("file: %lld MiB (read from the page cache after the first pass), best of %d\n",
                static_cast<long long>(sizeMiB), rounds);
    std::printf("CPU SHA extensions: %s\n", HardwareSHA256::isSupported() ? "yes" : "no");

    singleDigest(path, EVP_md5());  // warm the cache so every variant reads alike
    const double md5 = measure([&] { return singleDigest(path, EVP_md5()); }, bytes, rounds);
    const double sha = measure([&] { return singleDigest(path, EVP_sha256()); }, bytes, rounds);
    const double sequential = measure([&] { return sequentialDual(path); }, bytes, rounds);
    const ChecksumVerifier verifier;
    const double dual = measure([&] { return verifier.computeDualHash(path).has_value(); }, bytes, rounds);

    std::printf("MD5 alone:                    %8.1f MB/s\n", md5);
    std::printf("SHA-256 alone:                %8.1f MB/s\n", sha);
    // The factor is relative to MD5 alone: 300 MB/s against 600 MB/s prints 0.50x.
    std::printf("SHA-256+MD5, one thread:      %8.1f MB/s  (%.2fx MD5)\n", sequential, sequential / md5);
    std::printf("SHA-256+MD5, ChecksumVerifier:%8.1f MB/s  (%.2fx MD5)\n", dual, dual / md5);
    return 0;
}
