/*
 * Checks that hashing a file gives the same SHA-256 and MD5 hex text as a single OpenSSL call over
 * the same bytes, and that a missing path, a folder or a raised cancel flag yields no hash but an
 * errno value in the error. The fixture gives each test a fresh temporary directory, so names such
 * as "a" can recur between tests. A last test, outside the fixture, holds the hardware check
 * against the flags the kernel lists.
 */
#include "model/ChecksumVerifier.h"
#include "platform/HardwareSHA256.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// The reference for the piecewise results: one call over the whole buffer, turned into lower-case
// hex with two characters a byte, so 32 digest bytes give 64 characters and 16 give 32.
QString oneShot(const EVP_MD* md, const QByteArray& data) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(data.constData(), size_t(data.size()), digest, &length, md, nullptr);
    // The explicit length is needed because a digest may contain zero bytes and because the buffer
    // is sized for the longest digest, so its tail is not filled.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(digest), int(length)).toHex());
}

class ChecksumTest : public ::testing::Test {
protected:
    // The QFile closes as it goes out of scope, which flushes the data before the caller opens the
    // returned path.
    QString writeFile(const QString& name, const QByteArray& data) {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        return path;
    }

    static QByteArray randomBytes(qsizetype size) {
        QByteArray data(size, Qt::Uninitialized);
        // A fixed seed makes the bytes the same on each run, so a failure can be repeated.
        QRandomGenerator generator(42);
        // The generator fills whole 32-bit words and the loop below sets the remaining bytes. For
        // 100001 bytes, 25000 words cover 100000 and the loop writes the one at index 100000.
        generator.fillRange(reinterpret_cast<quint32*>(data.data()), size / 4);
        for (qsizetype i = size / 4 * 4; i < size; ++i) data[i] = char(i);
        return data;
    }

    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(ChecksumTest, DigestsMatchOneShotDigestsAcrossPieceBoundaries) {
    constexpr qsizetype chunk = ChecksumVerifier::kChunkSize;
    const QByteArray big = randomBytes(3 * chunk + 5);
    const struct {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"empty", QByteArray()},
        {"abc", QByteArray("abc")},
        {"exactly-one-piece", big.left(chunk)},
        {"one-piece-and-a-byte", big.left(chunk + 1)},
        {"exactly-two-pieces", big.left(2 * chunk)},
        {"more-pieces-than-buffers", big},
    };
    const ChecksumVerifier verifier;
    for (const auto& c : cases) {
        ChecksumError error;
        // The case name doubles as the file name. The files "abc" and "empty" stay in the
        // directory and are hashed again after the loop.
        const auto hash = verifier.computeDualHash(writeFile(c.name, c.data), &error);
        ASSERT_TRUE(hash) << c.name << ": " << error.message.toStdString();
        EXPECT_EQ(hash->sha256, oneShot(EVP_sha256(), c.data)) << c.name;
        EXPECT_EQ(hash->md5, oneShot(EVP_md5(), c.data)) << c.name;
    }
    // Known vectors, so the comparison above is not one library against itself only.
    const auto abc = verifier.computeDualHash(m_dir.filePath("abc"));
    EXPECT_EQ(abc->md5, QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    EXPECT_EQ(abc->sha256, QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    const auto empty = verifier.computeDualHash(m_dir.filePath("empty"));
    EXPECT_EQ(empty->md5, QStringLiteral("d41d8cd98f00b204e9800998ecf8427e"));
}

TEST_F(ChecksumTest, DualHasherFedInPiecesEqualsOnePass) {
    const QByteArray data = randomBytes(100001);
    DualHasher pieces;
    // 777 is no multiple of the 64-byte block of both digests, so the hasher has to carry part of
    // a block from one update to the next. 128 full pieces cover 99456 bytes and the last update
    // gets 545.
    for (qsizetype at = 0; at < data.size(); at += 777) pieces.update(QByteArrayView(data.constData() + at, std::min<qsizetype>(777, data.size() - at)));
    const DualHash hash = pieces.finalize();
    EXPECT_EQ(hash.sha256, oneShot(EVP_sha256(), data));
    EXPECT_EQ(hash.md5, oneShot(EVP_md5(), data));
    const QRegularExpression lowerHex(QStringLiteral("^[0-9a-f]+$"));
    EXPECT_TRUE(lowerHex.match(hash.sha256).hasMatch());
    EXPECT_EQ(hash.sha256.size(), 64);
    EXPECT_EQ(hash.md5.size(), 32);
}

TEST_F(ChecksumTest, UnreadablePathsReportTheSystemError) {
    const ChecksumVerifier verifier;
    ChecksumError error;
    EXPECT_FALSE(verifier.computeDualHash(m_dir.filePath("missing"), &error));
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_FALSE(error.message.isEmpty());
    // The same error object is passed again, so a code left over from the call before, ENOENT,
    // would fail the next check.
    EXPECT_FALSE(verifier.computeDualHash(m_dir.path(), &error));
    EXPECT_EQ(error.code, EISDIR);

    const QString a = writeFile("a", "same");
    EXPECT_FALSE(verifier.verify(a, m_dir.filePath("missing")));
}

TEST_F(ChecksumTest, CancellingStopsAHashWithinOnePiece) {
    constexpr qsizetype chunk = ChecksumVerifier::kChunkSize;
    const QString big = writeFile("big", randomBytes(5 * chunk));
    const QString small = writeFile("small", randomBytes(1000));
    const ChecksumVerifier verifier;
    // Raised before the call: nothing is read, not even a file of one piece.
    for (const QString& path : {big, small}) {
        std::atomic<bool> cancelled{true};
        int reads = 0;
        ChecksumError error;
        EXPECT_FALSE(verifier.computeDualHash(path, &error, &cancelled, [&](qint64) { ++reads; }));
        EXPECT_EQ(error.code, ECANCELED);
        EXPECT_EQ(reads, 0);
    }
    // Raised while the second piece is read: of the three pieces after it, none is.
    std::atomic<bool> cancelled{false};
    QList<qint64> offsets;
    ChecksumError error;
    // The callback receives the byte offset of a piece: 0, then chunk, then 2 * chunk. Raising the
    // flag at the second offset must end the work before a third is reported.
    EXPECT_FALSE(verifier.computeDualHash(big, &error, &cancelled, [&](qint64 offset) {
        offsets << offset;
        if (offset == chunk) cancelled = true;
    }));
    EXPECT_EQ(error.code, ECANCELED);
    EXPECT_EQ(offsets, (QList<qint64>{0, chunk}));
}

TEST_F(ChecksumTest, ChecksumAndVerifyFollowTheAlgorithm) {
    const QString a = writeFile("a", "same bytes");
    const QString b = writeFile("b", "same bytes");
    const QString c = writeFile("c", "other bytes");
    EXPECT_EQ(ChecksumVerifier(ChecksumAlgorithm::md5).computeChecksum(a)->size(), 32);
    EXPECT_EQ(ChecksumVerifier(ChecksumAlgorithm::sha256).computeChecksum(a)->size(), 64);
    EXPECT_EQ(ChecksumVerifier().verify(a, b), true);
    EXPECT_EQ(ChecksumVerifier(ChecksumAlgorithm::md5).verify(a, c), false);

    // Raw values match by exact spelling and case; other forms give no algorithm rather than a
    // default.
    EXPECT_EQ(checksumAlgorithmFromRawValue("SHA-256"), ChecksumAlgorithm::sha256);
    EXPECT_FALSE(checksumAlgorithmFromRawValue("sha-256"));
    EXPECT_FALSE(checksumAlgorithmFromRawValue("md5"));
}

TEST(HardwareSHA256, AgreesWithTheKernelsCpuFlags) {
#if defined(__x86_64__) || defined(__i386__)
    QFile cpuinfo(QStringLiteral("/proc/cpuinfo"));
    // Skipping returns from the whole test, so the badge and text checks below do not run either.
    if (!cpuinfo.open(QIODevice::ReadOnly)) GTEST_SKIP() << "no /proc/cpuinfo";
    // The word boundaries keep a longer flag that merely contains this name from counting as a
    // match.
    const bool kernelSays = QString::fromLatin1(cpuinfo.readAll()).contains(QRegularExpression("\\bsha_ni\\b"));
    EXPECT_EQ(HardwareSHA256::isSupported(), kernelSays);
#endif
    EXPECT_EQ(HardwareSHA256::badgeColor(),
              HardwareSHA256::isSupported() ? QStringLiteral("green") : QStringLiteral("blue"));
    EXPECT_FALSE(HardwareSHA256::recommendationText().contains(QStringLiteral("Apple")));
}
