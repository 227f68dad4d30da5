/*
 * Holds the table of settings and the rules for reading, checking and storing them. all() gives
 * each key its kind and default; the shown functions read the store and fall back on that default,
 * without checking the value. Incoming JSON goes through check(), which uses the kind to pick a
 * conversion and yields a Checked, and storeChecked() writes that result with the setter of the
 * same kind. The throttle functions at the end translate between stored values, slider stops and
 * text.
 */
#include "views/settings/SettingsValues.h"

#include "engine/EngineSettings.h"
#include "l10n/L10n.h"
#include "model/VerificationMode.h"
#include "platform/SettingsStore.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace SettingsValues {

namespace K = EngineSettings::Keys;
namespace D = EngineSettings::Defaults;

const QList<Setting>& all() {
    // Built once and kept, so the pointers find() returns into it stay valid. A new integer
    // setting also needs a branch in allowedInteger(), a new text setting one in isKnownText();
    // without it check() accepts no value for the key.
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

QString title(const QString& key) {
    // Functions rather than texts, so the title is fetched at the time of the call; a key with no
    // entry comes back as its own title.
    const std::pair<const QString&, QString (*)()> titles[] = {
        {K::verificationMode, L10n::settingsVerificationSection},
        {K::checksumAlgorithm, L10n::settingsChecksumAlgorithmName},
        {K::autoEjectAfterCopy, L10n::settingsAutoEject},
        {K::copyParallelism, L10n::settingsParallelCopy},
        {K::verifyParallelism, L10n::settingsParallelVerify},
        {K::batchConcurrency, L10n::settingsConcurrentCards},
        {K::mediaOnlyCopy, L10n::settingsMediaOnly},
        {K::todayOnly, L10n::settingsTodayOnly},
        {K::keepParentDir, L10n::settingsKeepParentDir},
        {K::showNetworkVolumes, L10n::settingsShowNetwork},
        {K::completionSound, L10n::settingsCompletionSound2},
        {K::ioThrottleMB, L10n::settingsIOThrottle},
    };
    for (const auto& [k, text] : titles)
        if (k == key) return text();
    return key;
}

QVariant shown(const SettingsStore& store, const Setting& setting) {
    // The conditions test whether a value is present, not what it is, so a stored false or 0 does
    // not give way to the default.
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
        // The choices must ascend, as the last one not above the value wins: 3 gives 2, 7 gives 4,
        // 100 gives 8.
        for (int choice : parallelismChoices())
            if (choice <= value) allowed = choice;
        return allowed;
    }
    if (key == K::ioThrottleMB) {
        if (value < 0) return std::nullopt;
        if (value == 0) return 0;
        const qint64 clamped = std::min<qint64>(value, kThrottleMaximum);
        // Rounds to the nearest step; were the step 10, 14 would give 1 step and 15 would give 2.
        // Clamping first keeps the addition from overflowing on a huge value.
        const qint64 step = (clamped + kThrottleStep / 2) / kThrottleStep;
        // A small value that rounds to no step is raised to one, or a tight limit would turn into
        // 0, which throttleText() shows as unlimited.
        return std::max<qint64>(step, 1) * kThrottleStep;
    }
    return std::nullopt;
}

namespace {

std::optional<qint64> wholeNumber(const QJsonValue& value) {
    // true and false count as 1 and 0, so true is a valid parallelism while false falls below 1
    // and is refused.
    if (value.isBool()) return value.toBool() ? 1 : 0;
    if (!value.isDouble()) return std::nullopt;
    // Whole numbers that fit 64 bits come through exactly; 4.5, 1e30 or
    // NaN do not.
    constexpr qint64 notWhole = std::numeric_limits<qint64>::min();
    // toInteger() returns its argument when the value is no whole number. The lowest 64-bit number
    // serves as that marker, and the comparison as a double tells a real one apart.
    const qint64 whole = value.toInteger(notWhole);
    if (whole != notWhole) return whole;
    if (value.toDouble() == -9223372036854775808.0) return notWhole;
    return std::nullopt;
}

std::optional<bool> flag(const QJsonValue& value) {
    if (value.isBool()) return value.toBool();
    if (!value.isDouble()) return std::nullopt;
    const double d = value.toDouble();
    // The numbers 0 and 1 pass as booleans; 0.5 or 2 does not.
    if (d == 0.0) return false;
    if (d == 1.0) return true;
    return std::nullopt;
}

// The texts a text setting may hold: exactly the raw values its readers know.
bool isKnownText(const QString& key, const QString& text) {
    if (key == K::verificationMode) return verificationModeFromRawValue(text).has_value();
    if (key == K::checksumAlgorithm) return fullVerifyAlgorithmFromRawValue(text).has_value();
    return false;
}

}  // namespace

Checked check(const QString& key, const QJsonValue& value) {
    using Outcome = Checked::Outcome;
    const Setting* setting = find(key);
    if (!setting) return {};
    switch (setting->kind) {
    case Kind::text:
        if (!value.isString() || !isKnownText(key, value.toString())) return {};
        return {Outcome::taken, value.toString()};
    case Kind::boolean:
        if (const std::optional<bool> on = flag(value)) return {Outcome::taken, *on};
        return {};
    case Kind::integer: {
        const std::optional<qint64> number = wholeNumber(value);
        const std::optional<qint64> allowed = number ? allowedInteger(key, *number) : std::nullopt;
        if (!allowed) return {};
        // For a parallelism, 4 is allowed as 4 and taken, while 3 is allowed as 2 and adjusted.
        return {*allowed == *number ? Outcome::taken : Outcome::adjusted, *allowed};
    }
    }
    return {};
}

bool store(SettingsStore& store, const QString& key, const QJsonValue& value) {
    const Checked checked = check(key, value);
    storeChecked(store, key, checked);
    return checked.outcome != Checked::Outcome::refused;
}

void storeChecked(SettingsStore& store, const QString& key, const Checked& checked) {
    const Setting* setting = find(key);
    // The result must come from check() for the same key, as the key's kind decides how the value
    // is converted.
    if (!setting || checked.outcome == Checked::Outcome::refused) return;
    switch (setting->kind) {
    case Kind::text: store.setString(key, checked.value.toString()); break;
    case Kind::integer: store.setInt(key, checked.value.toLongLong()); break;
    case Kind::boolean: store.setBool(key, checked.value.toBool()); break;
    }
}

int throttleSliderStop(qint64 storedMB) {
    const qint64 clamped = std::clamp<qint64>(storedMB, 0, kThrottleMaximum);
    // The division rounds down, so a value between two stops shows at the lower one.
    return int(clamped / kThrottleStep);
}

// The clamp keeps a stop outside the slider from giving a value past either bound.
int throttleValueOfStop(int stop) { return std::clamp(stop, 0, kThrottleMaximum / kThrottleStep) * kThrottleStep; }

QString throttleText(qint64 storedMB) {
    if (storedMB == 0) return L10n::settingsUnlimited();
    return QString::number(storedMB) + QStringLiteral(" MB/s");
}

}  // namespace SettingsValues
