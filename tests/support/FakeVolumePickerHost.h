/*
 * State lives in plain fields and the callbacks work on them directly, without checks or signals,
 * so a test sees exactly the last value each setter was given.
 */
#pragma once

#include "views/volumepicker/VolumePickerBindings.h"

// The host's side of the volume picker's bindings: plain values a test sets
// and reads back.
struct FakeVolumePickerHost {
    std::optional<VolumeInfo> selected;
    std::optional<QString> destination;
    bool batch = false;
    QSet<QUuid> ticked;
    QHash<QUuid, QString> cardDestinations;
    QString folderName;

    // Every lambda captures this, so keep the host alive and in place as long as the bindings are
    // used.
    VolumePickerBindings bindings() {
        VolumePickerBindings b;
        b.selectedVolume = [this] { return selected; };
        b.setSelectedVolume = [this](const std::optional<VolumeInfo>& v) { selected = v; };
        b.destinationURL = [this] { return destination; };
        b.setDestinationURL = [this](const std::optional<QString>& url) { destination = url; };
        b.isBatchMode = [this] { return batch; };
        // Changes the flag alone: ticked and cardDestinations keep their contents when batch mode
        // goes off.
        b.setBatchMode = [this](bool on) { batch = on; };
        b.batchSelectedVolumes = [this] { return ticked; };
        b.setBatchSelectedVolumes = [this](const QSet<QUuid>& ids) { ticked = ids; };
        b.batchCardDestinations = [this] { return cardDestinations; };
        // Replaces the whole map, so a card absent from the new one loses its entry.
        b.setBatchCardDestinations = [this](const QHash<QUuid, QString>& map) { cardDestinations = map; };
        b.folderNameOverride = [this] { return folderName; };
        b.setFolderNameOverride = [this](const QString& name) { folderName = name; };
        return b;
    }
};
