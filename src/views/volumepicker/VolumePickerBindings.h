#pragma once

#include "model/VolumeInfo.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// Two-way access to the choices the picker's host owns: the card of single
// mode, the mode itself, the ticked cards, their own destinations, the
// destination root and the typed folder name. The picker keeps no copy of
// them: it reads through the getters each time it redraws and writes every
// choice straight back through the setters.
struct VolumePickerBindings {
    std::function<std::optional<VolumeInfo>()> selectedVolume;
    std::function<void(const std::optional<VolumeInfo>&)> setSelectedVolume;
    std::function<std::optional<QString>()> destinationURL;
    std::function<void(const std::optional<QString>&)> setDestinationURL;
    std::function<bool()> isBatchMode;
    std::function<void(bool)> setBatchMode;
    std::function<QSet<QUuid>()> batchSelectedVolumes;
    std::function<void(const QSet<QUuid>&)> setBatchSelectedVolumes;
    std::function<QHash<QUuid, QString>()> batchCardDestinations;  // card → absolute folder path
    std::function<void(const QHash<QUuid, QString>&)> setBatchCardDestinations;
    std::function<QString()> folderNameOverride;
    std::function<void(const QString&)> setFolderNameOverride;
};
