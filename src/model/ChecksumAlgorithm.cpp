/*
 * Maps the digest choices to text and back; parsing compares with what toRawValue writes, so both
 * directions stay in step.
 */
#include "model/ChecksumAlgorithm.h"

QString toRawValue(ChecksumAlgorithm algorithm) {
    return algorithm == ChecksumAlgorithm::sha256 ? QStringLiteral("SHA-256") : QStringLiteral("MD5");
}

std::optional<ChecksumAlgorithm> checksumAlgorithmFromRawValue(const QString& raw) {
    // The match is exact, so "sha-256" gives none, and an algorithm left out of
    // allChecksumAlgorithms would never be found.
    for (ChecksumAlgorithm algorithm : allChecksumAlgorithms())
        if (toRawValue(algorithm) == raw) return algorithm;
    return std::nullopt;
}

QList<ChecksumAlgorithm> allChecksumAlgorithms() { return {ChecksumAlgorithm::sha256, ChecksumAlgorithm::md5}; }

QString displayName(ChecksumAlgorithm algorithm) {
    return algorithm == ChecksumAlgorithm::sha256 ? QStringLiteral("SHA-256 (Recommended)") : QStringLiteral("MD5");
}

namespace HardwareSHA256 {
ChecksumAlgorithm recommendedAlgorithm() { return ChecksumAlgorithm::sha256; }
}  // namespace HardwareSHA256
