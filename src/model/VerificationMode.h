#pragma once

#include <QList>
#include <QString>

#include <optional>

class SettingsStore;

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

// The stored choice of full-verification algorithm: its settings key, what a
// key holding nothing the enumeration knows means, and its one reader. The
// engine, the settings pane and a job's display of the setting all come
// here, so none of them can mean another algorithm by an unset key.
namespace FullVerifyAlgorithmSetting {

inline const QString key = QStringLiteral("checksumAlgorithm");
// Nothing stored, or a text that names no algorithm: both digests.
inline constexpr FullVerifyAlgorithm fallback = FullVerifyAlgorithm::both;
// The raw value of the fallback ("SHA-256+MD5"), as it is stored and exported.
QString fallbackText();
// The text stored under the key as it stands (it may name no algorithm);
// fallbackText() when nothing is stored.
QString storedText(const SettingsStore& store);
// The algorithm a stored text chooses: the one of that exact raw value, else
// the fallback.
FullVerifyAlgorithm chosenBy(const QString& storedText);
// The algorithm the store chooses now.
FullVerifyAlgorithm current(const SettingsStore& store);

}  // namespace FullVerifyAlgorithmSetting
