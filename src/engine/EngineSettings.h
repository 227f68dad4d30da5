#pragma once

#include "model/VerificationMode.h"

#include <QString>
#include <QVariantHash>

class SettingsStore;

// The one registry of setting defaults shared by the engine, the main window
// and the settings pane. Every reader of these keys sees the same value the
// pane shows and exports, so a switch that reads "off" is really off.
//
// The getters apply the same defaults themselves, so they answer correctly
// even before registerDefaults() has run (a worker, a test, a driver program).
// All of them read the store at the moment of the call and are safe from any
// thread.
namespace EngineSettings {

namespace Keys {
inline const QString copyParallelism = QStringLiteral("copyParallelism");
inline const QString verifyParallelism = QStringLiteral("verifyParallelism");
inline const QString batchConcurrency = QStringLiteral("batchConcurrency");
inline const QString verificationMode = QStringLiteral("verificationMode");
// The algorithm's key and default are the model's (a job shows the setting).
inline const QString& checksumAlgorithm = FullVerifyAlgorithmSetting::key;
inline const QString autoEjectAfterCopy = QStringLiteral("autoEjectAfterCopy");
inline const QString mediaOnlyCopy = QStringLiteral("mediaOnlyCopy");
inline const QString todayOnly = QStringLiteral("todayOnly");
inline const QString keepParentDir = QStringLiteral("keepParentDir");
inline const QString showNetworkVolumes = QStringLiteral("showNetworkVolumes");
inline const QString completionSound = QStringLiteral("completionSound");
inline const QString ioThrottleMB = QStringLiteral("ioThrottleMB");
inline const QString conflictResolution = QStringLiteral("conflictResolution");
inline const QString affixSeparator = QStringLiteral("affixSeparator");
}  // namespace Keys

namespace Defaults {
inline constexpr int copyParallelism = 4;
inline constexpr int verifyParallelism = 4;
inline constexpr int batchConcurrency = 4;
inline const QString verificationMode = QStringLiteral("full");
inline const QString checksumAlgorithm = FullVerifyAlgorithmSetting::fallbackText();
inline constexpr bool autoEjectAfterCopy = false;
inline constexpr bool mediaOnlyCopy = false;
inline constexpr bool todayOnly = false;
inline constexpr bool keepParentDir = false;
inline constexpr bool showNetworkVolumes = true;
inline constexpr bool completionSound = true;
inline constexpr int ioThrottleMB = 0;
inline const QString conflictResolution = QStringLiteral("skip");
inline const QString affixSeparator = QStringLiteral("_");
}  // namespace Defaults

// Every key above with its default.
QVariantHash defaults();

// Registers defaults() in `store` (memory only; nothing is written).
void registerDefaults(SettingsStore& store);

// Worker widths: never below 1 (and at most 64), whatever is stored.
int copyParallelism(const SettingsStore& store);
int verifyParallelism(const SettingsStore& store);
int batchConcurrency(const SettingsStore& store);

// Raw stored texts; the model's enumerations decide what an unknown text means.
QString verificationModeRaw(const SettingsStore& store);
QString checksumAlgorithmRaw(const SettingsStore& store);
QString conflictResolutionRaw(const SettingsStore& store);
// Unset gives "_"; a stored empty text means "no separator" and stays empty.
QString affixSeparator(const SettingsStore& store);

bool autoEjectAfterCopy(const SettingsStore& store);
bool mediaOnlyCopy(const SettingsStore& store);
bool todayOnly(const SettingsStore& store);
bool keepParentDir(const SettingsStore& store);
bool showNetworkVolumes(const SettingsStore& store);
bool completionSound(const SettingsStore& store);

// Copy-speed limit of each card in megabytes per second, across all the
// card's workers (its backup copy included); 0 (or any value below 0) means
// no limit.
qint64 ioThrottleMB(const SettingsStore& store);
// The same limit in bytes per second (1 MB = 1,000,000 bytes, as the byte
// formatter counts); 0 means no limit.
qint64 ioThrottleBytesPerSecond(const SettingsStore& store);

}  // namespace EngineSettings
