#pragma once

#include "model/ChecksumAlgorithm.h"
#include "model/DualHasher.h"

#include <QString>

#include <atomic>
#include <functional>
#include <optional>

// Why a file could not be hashed: the system's error of the failing open or
// read, as it came (errno and its text).
struct ChecksumError {
    int code = 0;
    QString message;
};

// Hashes files for verification. Keeps no mutable state, so one instance
// serves any number of threads at once; every call has its own hasher and
// file handle.
class ChecksumVerifier {
public:
    // Files are read sequentially in pieces of this size.
    static constexpr qsizetype kChunkSize = 8 * 1024 * 1024;

    explicit ChecksumVerifier(ChecksumAlgorithm algorithm = ChecksumAlgorithm::sha256);

    ChecksumAlgorithm algorithm() const { return m_algorithm; }

    // SHA-256 and MD5 of the whole file from one read pass. A file larger
    // than one piece is read ahead on the calling thread while the two
    // digests run on two helper threads, so the pair costs about as much
    // time as the slower digest alone. Std::nullopt with `error` filled when
    // the file cannot be opened or read, or when `cancelled` is or turns
    // true (code ECANCELED): the flag is looked at before every piece, so a
    // cancel costs at most the piece being read, and a hash cut short is
    // never given as the file's. `beforeRead` (tests and tools) runs before
    // each piece is read, with the offset the piece starts at.
    std::optional<DualHash> computeDualHash(const QString& path, ChecksumError* error = nullptr,
                                            const std::atomic<bool>* cancelled = nullptr,
                                            const std::function<void(qint64 offset)>& beforeRead = {}) const;

    // The MD5 text for an MD5 verifier, the SHA-256 text otherwise; stopped
    // as computeDualHash is by `cancelled`.
    std::optional<QString> computeChecksum(const QString& path, ChecksumError* error = nullptr,
                                           const std::atomic<bool>* cancelled = nullptr) const;

    // Whether the two files' checksums are equal; std::nullopt when either
    // cannot be read.
    std::optional<bool> verify(const QString& source, const QString& destination,
                               ChecksumError* error = nullptr) const;

private:
    ChecksumAlgorithm m_algorithm;
};
