#pragma once

#include <QList>
#include <QString>

#include <optional>

// The digest a ChecksumVerifier answers with. Distinct from the user's
// FullVerifyAlgorithm, which decides what a file must pass.
enum class ChecksumAlgorithm { sha256, md5 };

QString toRawValue(ChecksumAlgorithm algorithm);
std::optional<ChecksumAlgorithm> checksumAlgorithmFromRawValue(const QString& raw);
QList<ChecksumAlgorithm> allChecksumAlgorithms();
// Fixed English in every language.
QString displayName(ChecksumAlgorithm algorithm);

namespace HardwareSHA256 {
// Always SHA-256, with or without the processor's SHA instructions.
ChecksumAlgorithm recommendedAlgorithm();
}  // namespace HardwareSHA256
