#pragma once

#include "model/ChecksumAlgorithm.h"

#include <QByteArrayView>
#include <QString>

#include <memory>

// The SHA-256 and MD5 digests of one file, as lower-case hex (64 and 32 characters).
struct DualHash {
    QString sha256;
    QString md5;

    bool operator==(const DualHash&) const = default;
};

// Two running digests fed from the same bytes, so a file is read once
// whichever algorithm the caller wants. Both digests are always kept; the
// algorithm argument changes nothing.
//
// The two digests can also be fed separately (updateSHA256 / updateMD5) from
// two threads at once: they share no state. ChecksumVerifier does so to run
// them side by side.
class DualHasher {
public:
    explicit DualHasher(ChecksumAlgorithm algorithm = ChecksumAlgorithm::sha256);
    ~DualHasher();
    DualHasher(DualHasher&&) noexcept;
    DualHasher& operator=(DualHasher&&) noexcept;
    DualHasher(const DualHasher&) = delete;
    DualHasher& operator=(const DualHasher&) = delete;

    // Feeds the bytes to SHA-256, then to MD5.
    void update(QByteArrayView data);
    void updateSHA256(QByteArrayView data);
    void updateMD5(QByteArrayView data);

    // Finishes both digests (SHA-256 first). The hasher is spent afterwards
    // until reset.
    DualHash finalize();
    // Starts both digests afresh, so one hasher serves file after file.
    void reset();

private:
    struct Contexts;
    std::unique_ptr<Contexts> m_contexts;
};
