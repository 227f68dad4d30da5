#pragma once

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

class SettingsStore;

// The twelve settings the pane shows, exports and imports, each with the one
// default the engine and the window apply too (EngineSettings), so on a
// fresh install the pane never shows a value other than the one in force.
namespace SettingsValues {

enum class Kind { text, integer, boolean };

struct Setting {
    QString key;
    Kind kind;
    QVariant fallback;  // the registered default, never written by the pane
};

// In the pane's order: verificationMode, autoEjectAfterCopy, copyParallelism,
// verifyParallelism, batchConcurrency, checksumAlgorithm, mediaOnlyCopy,
// todayOnly, keepParentDir, showNetworkVolumes, completionSound, ioThrottleMB.
const QList<Setting>& all();

// The setting's name as the pane titles it, in the current language.
QString title(const QString& key);

// The value the pane shows: what is stored under the key when it has the
// key's kind, else the default. Reading writes nothing.
QVariant shown(const SettingsStore& store, const Setting& setting);
QString shownText(const SettingsStore& store, const QString& key);
qint64 shownInteger(const SettingsStore& store, const QString& key);
bool shownBool(const SettingsStore& store, const QString& key);

// The four widths the parallelism pickers offer.
const QList<int>& parallelismChoices();

// What a setting's rule makes of a value offered for it.
struct Checked {
    enum class Outcome {
        taken,     // stored as given
        adjusted,  // stored as `value`, brought into the range its control offers
        refused,   // of the wrong kind, or meaning nothing for this setting: not stored
    };
    Outcome outcome = Outcome::refused;
    QVariant value;  // what may be stored (a QString, qint64 or bool); invalid when refused
};

// The one rule per setting, shared by the pane's controls and the settings
// file, so neither stores a value the pane could not show or the copy would
// read otherwise: the verification mode and the checksum algorithm must name
// one of their cases exactly; a switch takes true or false (or 0 and 1); a
// width or the throttle takes a whole number, brought into its picker's
// range by allowedInteger(). An unknown key is refused.
Checked check(const QString& key, const QJsonValue& value);

// Stores `value` under `key` as check() allows it; false, with nothing
// written, when the rule refuses it.
bool store(SettingsStore& store, const QString& key, const QJsonValue& value);
// Stores what check() already allowed for `key`; nothing for a refused value.
void storeChecked(SettingsStore& store, const QString& key, const Checked& checked);

// An integer setting from outside (a settings file) as its picker would
// allow it: a width of 1 or more becomes the largest offered width not above
// it (so 3 is 2 and 1000 is 8), a throttle of 0 or more the nearest slider
// step (a limit of 1 to 32 MB/s stays a limit: 64). None for a value no
// picker could mean (a width below 1, a negative throttle) or an unknown key.
std::optional<qint64> allowedInteger(const QString& key, qint64 value);

// The throttle slider: 0 to 1024 MB/s in steps of 64.
inline constexpr int kThrottleMaximum = 1024;
inline constexpr int kThrottleStep = 64;
// The slider stop for a stored value: clamped to the slider's range, so an
// imported 100000 or -5 puts the thumb at an end while the text shows the
// stored number.
int throttleSliderStop(qint64 storedMB);
int throttleValueOfStop(int stop);
// "Unlimited" for exactly 0, else the number as stored followed by " MB/s".
QString throttleText(qint64 storedMB);

}  // namespace SettingsValues
