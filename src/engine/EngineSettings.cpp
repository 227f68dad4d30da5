/*
 * Turns what a SettingsStore holds into the values the engine works with. Getters pass the store a
 * key from Keys together with its constant from Defaults, and defaults() puts those same constants
 * into one table for registration, so both routes give one answer. Numbers are brought into range
 * on the way out while the stored value stays as it is; texts and switches are handed on as the
 * store returns them. No state is kept here, so a changed setting shows at the next call.
 */
#include "engine/EngineSettings.h"

#include "platform/SettingsStore.h"

#include <algorithm>

namespace EngineSettings {
namespace {

// A damaged or imported value must not start thousands of threads.
constexpr qint64 kMaxWidth = 64;

int width(const SettingsStore& store, const QString& key, int fallback) {
    // Held in 64 bits until it is clamped: narrowed to int first, a stored 4294967296 would turn
    // into 0 and come out as 1 instead of 64.
    const qint64 stored = store.intValue(key, fallback);
    // A stored 0 or -3 gives 1, 12 stays 12 and 5000 gives 64.
    return int(std::clamp<qint64>(stored, 1, kMaxWidth));
}

}  // namespace

// A new setting needs its row here as well as its getter, both with the same Defaults constant, or
// the registered value and the getter's fallback drift apart.
QVariantHash defaults() {
    return {
        {Keys::copyParallelism, Defaults::copyParallelism},
        {Keys::verifyParallelism, Defaults::verifyParallelism},
        {Keys::batchConcurrency, Defaults::batchConcurrency},
        {Keys::verificationMode, Defaults::verificationMode},
        {Keys::checksumAlgorithm, Defaults::checksumAlgorithm},
        {Keys::autoEjectAfterCopy, Defaults::autoEjectAfterCopy},
        {Keys::mediaOnlyCopy, Defaults::mediaOnlyCopy},
        {Keys::todayOnly, Defaults::todayOnly},
        {Keys::keepParentDir, Defaults::keepParentDir},
        {Keys::showNetworkVolumes, Defaults::showNetworkVolumes},
        {Keys::completionSound, Defaults::completionSound},
        {Keys::ioThrottleMB, Defaults::ioThrottleMB},
        {Keys::conflictResolution, Defaults::conflictResolution},
        {Keys::affixSeparator, Defaults::affixSeparator},
    };
}

void registerDefaults(SettingsStore& store) { store.registerDefaults(defaults()); }

int copyParallelism(const SettingsStore& store) {
    return width(store, Keys::copyParallelism, Defaults::copyParallelism);
}
int verifyParallelism(const SettingsStore& store) {
    return width(store, Keys::verifyParallelism, Defaults::verifyParallelism);
}
int batchConcurrency(const SettingsStore& store) {
    return width(store, Keys::batchConcurrency, Defaults::batchConcurrency);
}

QString verificationModeRaw(const SettingsStore& store) {
    return store.stringValue(Keys::verificationMode, Defaults::verificationMode);
}
QString checksumAlgorithmRaw(const SettingsStore& store) {
    // The one text not read by key here: the model's own reader supplies it, and
    // Defaults::checksumAlgorithm comes from that same type.
    return FullVerifyAlgorithmSetting::storedText(store);
}
QString conflictResolutionRaw(const SettingsStore& store) {
    return store.stringValue(Keys::conflictResolution, Defaults::conflictResolution);
}
QString affixSeparator(const SettingsStore& store) {
    return store.stringValue(Keys::affixSeparator, Defaults::affixSeparator);
}

bool autoEjectAfterCopy(const SettingsStore& store) {
    return store.boolValue(Keys::autoEjectAfterCopy, Defaults::autoEjectAfterCopy);
}
bool mediaOnlyCopy(const SettingsStore& store) {
    return store.boolValue(Keys::mediaOnlyCopy, Defaults::mediaOnlyCopy);
}
bool todayOnly(const SettingsStore& store) { return store.boolValue(Keys::todayOnly, Defaults::todayOnly); }
bool keepParentDir(const SettingsStore& store) {
    return store.boolValue(Keys::keepParentDir, Defaults::keepParentDir);
}
bool showNetworkVolumes(const SettingsStore& store) {
    return store.boolValue(Keys::showNetworkVolumes, Defaults::showNetworkVolumes);
}
bool completionSound(const SettingsStore& store) {
    return store.boolValue(Keys::completionSound, Defaults::completionSound);
}

qint64 ioThrottleMB(const SettingsStore& store) {
    // A stored -5 gives 0, so callers need to test only for 0 to know there is no limit.
    return std::max<qint64>(0, store.intValue(Keys::ioThrottleMB, Defaults::ioThrottleMB));
}

qint64 ioThrottleBytesPerSecond(const SettingsStore& store) {
    // Clamp before multiplying so a damaged stored value cannot overflow.
    const qint64 mb = std::min<qint64>(ioThrottleMB(store), qint64(1) << 40);
    // 25 gives 25,000,000 and 0 stays 0; at the cap of 2^40 the product is about 1.1e18, below the
    // qint64 limit of about 9.2e18.
    return mb * 1000 * 1000;
}

}  // namespace EngineSettings
