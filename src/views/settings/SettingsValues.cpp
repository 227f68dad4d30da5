#include "views/settings/SettingsValues.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "platform/SettingsStore.h"

#include <algorithm>

namespace SettingsValues {

namespace K = EngineSettings::Keys;
namespace D = EngineSettings::Defaults;

const QList<Setting>& all() {
    static const QList<Setting> settings = {
        {K::verificationMode, Kind::text, D::verificationMode},
        {K::autoEjectAfterCopy, Kind::boolean, D::autoEjectAfterCopy},
        {K::copyParallelism, Kind::integer, qint64(D::copyParallelism)},
        {K::verifyParallelism, Kind::integer, qint64(D::verifyParallelism)},
        {K::batchConcurrency, Kind::integer, qint64(D::batchConcurrency)},
        {K::checksumAlgorithm, Kind::text, D::checksumAlgorithm},
        {K::mediaOnlyCopy, Kind::boolean, D::mediaOnlyCopy},
        {K::todayOnly, Kind::boolean, D::todayOnly},
        {K::keepParentDir, Kind::boolean, D::keepParentDir},
        {K::showNetworkVolumes, Kind::boolean, D::showNetworkVolumes},
        {K::completionSound, Kind::boolean, D::completionSound},
        {K::ioThrottleMB, Kind::integer, qint64(D::ioThrottleMB)},
    };
    return settings;
}

namespace {

const Setting* find(const QString& key) {
    for (const Setting& s : all())
        if (s.key == key) return &s;
    return nullptr;
}

}  // namespace

QVariant shown(const SettingsStore& store, const Setting& setting) {
    switch (setting.kind) {
    case Kind::text:
        if (const std::optional<QString> v = store.optionalString(setting.key)) return *v;
        break;
    case Kind::integer:
        if (const std::optional<qint64> v = store.optionalInt(setting.key)) return *v;
        break;
    case Kind::boolean:
        if (const std::optional<bool> v = store.optionalBool(setting.key)) return *v;
        break;
    }
    return setting.fallback;
}

QString shownText(const SettingsStore& store, const QString& key) {
    const Setting* s = find(key);
    return s ? shown(store, *s).toString() : store.stringValue(key);
}

qint64 shownInteger(const SettingsStore& store, const QString& key) {
    const Setting* s = find(key);
    return s ? shown(store, *s).toLongLong() : store.intValue(key);
}

bool shownBool(const SettingsStore& store, const QString& key) {
    const Setting* s = find(key);
    return s ? shown(store, *s).toBool() : store.boolValue(key);
}

const QList<int>& parallelismChoices() {
    static const QList<int> choices = {1, 2, 4, 8};
    return choices;
}

std::optional<qint64> allowedInteger(const QString& key, qint64 value) {
    if (key == K::copyParallelism || key == K::verifyParallelism || key == K::batchConcurrency) {
        if (value < 1) return std::nullopt;
        qint64 allowed = parallelismChoices().first();
        for (int choice : parallelismChoices())
            if (choice <= value) allowed = choice;
        return allowed;
    }
    if (key == K::ioThrottleMB) {
        if (value < 0) return std::nullopt;
        if (value == 0) return 0;
        const qint64 clamped = std::min<qint64>(value, kThrottleMaximum);
        const qint64 step = (clamped + kThrottleStep / 2) / kThrottleStep;
        return std::max<qint64>(step, 1) * kThrottleStep;
    }
    return std::nullopt;
}

int throttleSliderStop(qint64 storedMB) {
    const qint64 clamped = std::clamp<qint64>(storedMB, 0, kThrottleMaximum);
    return int(clamped / kThrottleStep);
}

int throttleValueOfStop(int stop) { return std::clamp(stop, 0, kThrottleMaximum / kThrottleStep) * kThrottleStep; }

QString throttleText(qint64 storedMB) {
    if (storedMB == 0) return L10n::settingsUnlimited();
    return QString::number(storedMB) + QStringLiteral(" MB/s");
}

}  // namespace SettingsValues
