#pragma once

#include "platform/VolumeLayerOptions.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// A saved destination folder the user picks with one click. All presets form
// one list stored under "destinationPresets".
struct DestinationPreset {
    QUuid id;
    QString name;
    QString path;
    QString serverHost;  // a share's mount name in lower case, or empty
    QString serverIP;    // the server as the mount table names it, or empty
    bool isDefault = false;
    // The drive or share the folder was on when it was chosen (see
    // DestinationDrive); empty for a folder of the system disk and for a
    // preset stored by an earlier version.
    DestinationMount mount;

    DestinationPreset() = default;
    DestinationPreset(QString name, QString path, QString serverHost = {}, QString serverIP = {},
                      bool isDefault = false, QUuid id = QUuid::createUuid())
        : id(id),
          name(std::move(name)),
          path(std::move(path)),
          serverHost(std::move(serverHost)),
          serverIP(std::move(serverIP)),
          isDefault(isDefault) {}

    bool operator==(const DestinationPreset&) const = default;

    // Marks this preset as the default; keeping one default in a list is the caller's task.
    void setAsDefault() { isDefault = true; }

    QJsonObject toJson() const;
    // All six keys are required; the mount is read when it is there.
    static std::optional<DestinationPreset> fromJson(const QJsonValue& value);
    static QByteArray encodeList(const QList<DestinationPreset>& presets);
    static std::optional<QList<DestinationPreset>> decodeList(const QByteArray& data);

    // The stored list; missing or unreadable data gives the empty list. Each
    // preset's mount becomes the one its folder is held to, where no other
    // was remembered for it in this run.
    static QList<DestinationPreset> loadAll();
    // Replaces the stored list. Unreadable data found there is kept aside
    // first. Each preset is stored with the mount remembered for its folder
    // (a drive's, a share's, or the system disk's own); the list as stored is
    // returned, for the list on screen to be the same.
    static QList<DestinationPreset> saveAll(const QList<DestinationPreset>& presets);

    // SMB shares that are mounted as user volumes and not saved yet, read from
    // the mount table (no command is run). Saves nothing.
    static QList<DestinationPreset> discoverFromMountedVolumes(const VolumeLayerOptions& options = {});
};

inline constexpr const char* kDestinationPresetsKey = "destinationPresets";
