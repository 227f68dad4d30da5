/*
 * Keeps the user's destination folders as one JSON list in the settings and offers mounted SMB
 * shares that are not on it as new presets. Loading hands each preset's mount to DestinationDrive,
 * and saving asks DestinationDrive for the mount remembered for each path, so the two are linked
 * through that record. Both read through readStored, which sets an unreadable list aside.
 * Discovery combines the mount table with the saved list and returns its candidates without
 * storing them.
 */
#include "model/DestinationPreset.h"

#include "model/NetworkMonitor.h"
#include "model/StoredText.h"
#include "platform/DestinationDrive.h"
#include "platform/MountTable.h"
#include "platform/SettingsStore.h"
#include "platform/StoredDataRescue.h"
#include "platform/VolumeLister.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

QString key() { return QString::fromLatin1(kDestinationPresetsKey); }

}  // namespace

QJsonObject DestinationPreset::toJson() const {
    // The id is written without braces, 36 characters long, which is the length fromJson insists
    // on.
    QJsonObject object{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("path"), path},
                       {QStringLiteral("serverHost"), serverHost},
                       {QStringLiteral("serverIP"), serverIP},
                       {QStringLiteral("isDefault"), isDefault}};
    // An empty mount leaves the key out altogether, so such a preset has the same six keys as one
    // that never had a mount.
    if (!mount.isEmpty()) object.insert(QStringLiteral("mount"), mount.toJson());
    return object;
}

std::optional<DestinationPreset> DestinationPreset::fromJson(const QJsonValue& value) {
    if (!value.isObject()) return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QStringLiteral("id"));
    const QJsonValue name = o.value(QStringLiteral("name"));
    const QJsonValue path = o.value(QStringLiteral("path"));
    const QJsonValue host = o.value(QStringLiteral("serverHost"));
    const QJsonValue ip = o.value(QStringLiteral("serverIP"));
    const QJsonValue isDefault = o.value(QStringLiteral("isDefault"));
    // A missing key yields an undefined value, which is neither a string nor a bool, so absent and
    // wrongly typed fields are refused by the same test. Nothing is converted: a number in place
    // of a name rejects the preset.
    if (!id.isString() || !name.isString() || !path.isString() || !host.isString() || !ip.isString() ||
        !isDefault.isBool())
        return std::nullopt;
    const QString idText = id.toString();
    const QUuid uuid = QUuid::fromString(idText);
    // Text that does not parse gives the null id. The length test then refuses other spellings the
    // parser accepts, such as the 38 characters of an id in braces.
    if (uuid.isNull() || idText.size() != 36) return std::nullopt;
    // Cut to what a real name and path can be (a stored name of 400,000
    // letters is damage, and would be written back whole with every save).
    using StoredText::cut;
    DestinationPreset preset(cut(name.toString(), StoredText::kName), cut(path.toString(), StoredText::kPath),
                             cut(host.toString(), StoredText::kName), cut(ip.toString(), StoredText::kName),
                             isDefault.toBool(), uuid);
    preset.mount = DestinationMount::fromJson(o.value(QStringLiteral("mount")));
    return preset;
}

QByteArray DestinationPreset::encodeList(const QList<DestinationPreset>& presets) {
    QJsonArray array;
    for (const DestinationPreset& preset : presets) array.append(preset.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<DestinationPreset>> DestinationPreset::decodeList(const QByteArray& data) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray()) return std::nullopt;
    QList<DestinationPreset> result;
    for (const QJsonValue& value : document.array()) {
        const auto preset = fromJson(value);
        // One bad entry fails the whole list instead of being dropped. readStored can then keep
        // the complete stored value aside, where a shortened list would be taken as sound and the
        // lost entry go unnoticed.
        if (!preset) return std::nullopt;
        result.append(*preset);
    }
    return result;
}

namespace {

// A stored list that does not read as presets counts as none; it is set
// aside as it was stored (the window says so) before anything replaces it.
std::optional<QList<DestinationPreset>> readStored(const SettingsStore& store) {
    // Nothing stored yet is a sound empty list, not a failure, so nothing is set aside on a first
    // run.
    if (!store.contains(key())) return QList<DestinationPreset>();
    const auto data = store.optionalData(key());
    // A key that is present but yields no data is treated like data that does not decode.
    auto presets = data ? DestinationPreset::decodeList(*data) : std::nullopt;
    if (!presets) StoredDataRescue::keepStoredValueAside(store, key());
    return presets;
}

}  // namespace

QList<DestinationPreset> DestinationPreset::loadAll() {
    const QList<DestinationPreset> presets =
        readStored(SettingsStore::standard()).value_or(QList<DestinationPreset>());
    // Puts the stored mounts on record, so that a later saveAll can find them again by path.
    for (const DestinationPreset& preset : presets) DestinationDrive::rememberStored(preset.path, preset.mount);
    return presets;
}

QList<DestinationPreset> DestinationPreset::saveAll(const QList<DestinationPreset>& presets) {
    SettingsStore& store = SettingsStore::standard();
    // Called for its side effect, the result is not needed: an unreadable stored list is set aside
    // here, before setData below overwrites it.
    readStored(store);
    QList<DestinationPreset> stamped = presets;
    for (DestinationPreset& preset : stamped) {
        const DestinationMount remembered = DestinationDrive::rememberedMount(preset.path);
        // Where no mount is remembered for the path, the preset keeps the one it came with rather
        // than losing it.
        if (!remembered.isEmpty()) preset.mount = remembered;
    }
    store.setData(key(), encodeList(stamped));
    return stamped;
}

QList<DestinationPreset> DestinationPreset::discoverFromMountedVolumes(const VolumeLayerOptions& options) {
    const QList<MountEntry> table = MountTable::read(options.mountInfoPath);
    // Loading also puts the saved presets' mounts on record, so discovery is not free of side
    // effects even though it stores nothing.
    const QList<DestinationPreset> saved = loadAll();
    const VolumeLister lister(options);

    // Each SMB share in mount order: (mount path, name).
    QList<std::pair<QString, QString>> shares;
    for (const MountEntry& entry : lister.candidateMounts(table)) {
        // An SMB mount made by the system is one share per table entry, named after the last part
        // of its mount point. GVFS instead has a single mount in which each share appears as a
        // folder, so its children are listed.
        if (MountTable::isSmbFileSystem(entry.fsType)) {
            shares.append({entry.mountPoint, QFileInfo(entry.mountPoint).fileName()});
        } else if (MountTable::isGvfsFileSystem(entry.fsType)) {
            const QStringList children = QDir(entry.mountPoint)
                                             .entryList({QStringLiteral("smb-share:*")},
                                                        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
            for (const QString& child : children) {
                // For a folder named "smb-share:server=nas,share=media" the share field gives the
                // preset's name, while the path keeps the folder name whole. Without that field
                // the folder name serves as the name too.
                const QString share = VolumeFacts::gvfsField(child, QStringLiteral("share"));
                shares.append({entry.mountPoint + QLatin1Char('/') + child, share.isEmpty() ? child : share});
            }
        }
    }

    QList<DestinationPreset> result;
    for (const auto& [path, name] : shares) {
        // A mount point whose path ends in a slash has no last part and so no name to show.
        if (name.isEmpty()) continue;
        // Shares are matched by exact path; a saved preset of the same name at another path does
        // not hide a share.
        const bool known = std::any_of(saved.cbegin(), saved.cend(),
                                       [&](const DestinationPreset& preset) { return preset.path == path; });
        if (known) continue;
        // Only the first share found can become the default, and only when no preset is saved.
        // With none saved and two shares found, the first gets true and the second false.
        const bool isDefault = result.isEmpty() && saved.isEmpty();
        result.append(DestinationPreset(name, path, name.toLower(), NetworkMonitor::serverFromTable(table, path),
                                        isDefault));
    }
    return result;
}
