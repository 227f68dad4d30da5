/*
 * Keeps the list of camera position presets as one JSON array under a single settings key. There
 * is no copy in memory: each edit loads the whole list, changes it and saves it whole. Loading can
 * also write, as it puts the built-in list in place when nothing usable is stored, after setting
 * unreadable data aside. Entries are matched by id, so names may repeat.
 */
#include "model/CameraPosition.h"

#include "l10n/L10n.h"
#include "platform/SettingsStore.h"
#include "platform/StoredDataRescue.h"

#include <QHashFunctions>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace {

QString defaultNameFor(const QString& id) { return L10n::cameraPresetDefaultName(id); }

QString colorLabelFor(const QString& name) { return L10n::cameraPresetColorLabel(name); }

// The one list behind both the check of a stored color and the choices offered; its order is the
// order in which presetColors gives them.
const QStringList& paletteNames() {
    static const QStringList names = {
        QStringLiteral("blue"),   QStringLiteral("red"),  QStringLiteral("orange"), QStringLiteral("green"),
        QStringLiteral("purple"), QStringLiteral("pink"), QStringLiteral("teal"),   QStringLiteral("indigo"),
        QStringLiteral("mint"),   QStringLiteral("brown"), QStringLiteral("yellow"), QStringLiteral("cyan")};
    return names;
}

}  // namespace

// A color outside the palette gives none, but colorName itself stays as it was and is saved
// unchanged.
std::optional<QString> CameraPosition::paletteColorName() const {
    if (paletteNames().contains(colorName)) return colorName;
    return std::nullopt;
}

QJsonObject CameraPosition::toJson() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("icon"), icon},
                       {QStringLiteral("colorName"), colorName}};
}

// A missing key reads as undefined, which is not a string, so an object lacking one of the four
// fields is refused, not filled with blanks. Empty strings are accepted.
std::optional<CameraPosition> CameraPosition::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject object = value.toObject();
    const QJsonValue id = object.value(QStringLiteral("id"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue icon = object.value(QStringLiteral("icon"));
    const QJsonValue colorName = object.value(QStringLiteral("colorName"));
    if (!id.isString() || !name.isString() || !icon.isString() || !colorName.isString()) return std::nullopt;
    return CameraPosition(id.toString(), name.toString(), icon.toString(), colorName.toString());
}

// Default names are looked up by id at each call, apart from Pocket3, whose name is fixed. Once
// the list is saved, the names are plain text in it and are read back as stored.
QList<CameraPosition> CameraPosition::builtIn() {
    auto entry = [](const char* id, const char* icon, const char* color) {
        const QString key = QString::fromLatin1(id);
        return CameraPosition(key, defaultNameFor(key), QString::fromLatin1(icon), QString::fromLatin1(color));
    };
    return {entry("a", "a.circle.fill", "blue"),
            entry("b", "b.circle.fill", "blue"),
            entry("c", "c.circle.fill", "blue"),
            entry("d", "d.circle.fill", "blue"),
            entry("drone1", "airplane", "purple"),
            entry("drone2", "airplane", "purple"),
            entry("roaming1", "camera.fill", "orange"),
            entry("roaming2", "camera.fill", "orange"),
            entry("fpv", "arrow.triangle.branch", "green"),
            entry("wide", "rectangle.3.group", "teal"),
            entry("mid", "rectangle.split.2x1", "teal"),
            entry("closeup", "camera.macro", "teal"),
            entry("detail", "doc.text.magnifyingglass", "teal"),
            CameraPosition(QStringLiteral("pocket3"), QStringLiteral("Pocket3"), QStringLiteral("camera.badge.ellipsis"),
                           QStringLiteral("pink")),
            entry("audio", "waveform", "indigo")};
}

QList<CameraPosition::PaletteEntry> CameraPosition::presetColors() {
    QList<PaletteEntry> result;
    for (const QString& name : paletteNames()) result.append({name, colorLabelFor(name)});
    return result;
}

QByteArray CameraPosition::encodeList(const QList<CameraPosition>& positions) {
    QJsonArray array;
    for (const CameraPosition& position : positions) array.append(position.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// One bad entry refuses the whole list. If it were skipped, the next edit would save the shortened
// list over the stored one and the entry would be gone; refusing lets loadAllPresets keep the
// original bytes aside. An empty array is valid and gives an empty list, not none.
std::optional<QList<CameraPosition>> CameraPosition::decodeList(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<CameraPosition> result;
    for (const QJsonValue& value : document.array()) {
        std::optional<CameraPosition> position = fromJson(value);
        if (!position) return std::nullopt;
        result.append(*position);
    }
    return result;
}

// A stored list with at least one entry is returned as it is. In all other cases the built-ins are
// saved and returned, so a caller gets at least those. This includes a readable but empty list:
// after the last preset is removed, the next load brings the built-ins back.
QList<CameraPosition> CameraPosition::loadAllPresets() {
    SettingsStore& store = SettingsStore::standard();
    const QString key = QString::fromLatin1(kCameraPresetsKey);
    if (const std::optional<QByteArray> data = store.optionalData(key)) {
        const auto decoded = decodeList(*data);
        // An empty list fails this test yet is not set aside below, as it was readable and holds
        // nothing to keep.
        if (decoded && !decoded->isEmpty()) return *decoded;
        // The built-ins are written over the stored value at once: keep the
        // user's unreadable list first.
        if (!decoded) StoredDataRescue::keepAside(key, *data);
    } else if (store.contains(key)) {
        // A stored value of another type than data, kept as it was stored.
        StoredDataRescue::keepStoredValueAside(store, key);
    }
    const QList<CameraPosition> defaults = builtIn();
    saveAllPresets(defaults);
    return builtIn();
}

// Replaces everything under the key, so `positions` must be the full list and not just the changed
// entries.
void CameraPosition::saveAllPresets(const QList<CameraPosition>& positions) {
    SettingsStore::standard().setData(QString::fromLatin1(kCameraPresetsKey), encodeList(positions));
}

QList<CameraPosition> CameraPosition::presets() { return loadAllPresets(); }

void CameraPosition::addPreset(const QString& name, const QString& icon, const QString& colorName) {
    QList<CameraPosition> list = loadAllPresets();
    // The id is the prefix and the UUID's first eight hex digits in upper case, such as
    // "custom_3F2A91BC". These digits come before the first hyphen, and the prefix keeps the id
    // apart from the built-in ones.
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    list.append(CameraPosition(QStringLiteral("custom_") + uuid.left(8), name, icon, colorName));
    saveAllPresets(list);
}

void CameraPosition::removePreset(const CameraPosition& position) {
    QList<CameraPosition> list = loadAllPresets();
    // Only the id counts, so an outdated copy of a preset still removes it, along with any other
    // entry of the same id. The list is saved even when none matched.
    list.removeIf([&](const CameraPosition& entry) { return entry.id == position.id; });
    saveAllPresets(list);
}

void CameraPosition::updatePreset(const CameraPosition& position) {
    QList<CameraPosition> list = loadAllPresets();
    for (CameraPosition& entry : list) {
        // Replaces the first entry with this id in its place, which keeps the order. With an
        // unknown id nothing is changed or added.
        if (entry.id == position.id) {
            entry = position;
            saveAllPresets(list);
            return;
        }
    }
}

// Writes over the stored list without loading it or setting it aside, so the user's own presets
// and changes are gone.
void CameraPosition::resetToDefaults() { saveAllPresets(builtIn()); }

// Mixes all four fields, so a preset that is renamed generally hashes differently under the same
// id. A hash container keyed by positions will not find the edited value under its old entry; look
// presets up by id.
size_t qHash(const CameraPosition& position, size_t seed) {
    return qHashMulti(seed, position.id, position.name, position.icon, position.colorName);
}
