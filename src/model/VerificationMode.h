#pragma once

#include <QList>
#include <QString>

#include <optional>

// How thoroughly a finished copy is checked. Stored by raw value under the
// settings key "verificationMode"; each reader names its own fallback.
enum class VerificationMode { none, quick, full };

// Which digests decide whether a file passed under full verification. Stored
// by raw value under the settings key "checksumAlgorithm".
enum class FullVerifyAlgorithm { md5, sha256, both };

QString toRawValue(VerificationMode mode);
std::optional<VerificationMode> verificationModeFromRawValue(const QString& raw);
QList<VerificationMode> allVerificationModes();
// Texts in the current language.
QString displayName(VerificationMode mode);
QString description(VerificationMode mode);
QString icon(VerificationMode mode);

QString toRawValue(FullVerifyAlgorithm algorithm);
std::optional<FullVerifyAlgorithm> fullVerifyAlgorithmFromRawValue(const QString& raw);
QList<FullVerifyAlgorithm> allFullVerifyAlgorithms();
QString displayName(FullVerifyAlgorithm algorithm);
QString description(FullVerifyAlgorithm algorithm);
QString icon(FullVerifyAlgorithm algorithm);
QString color(FullVerifyAlgorithm algorithm);
