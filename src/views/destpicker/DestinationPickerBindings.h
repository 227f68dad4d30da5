#pragma once

#include "model/VolumeInfo.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

// Two-way access to the batch state the main window owns, plus the volume
// list and the window's start action. The destination picker keeps no copy
// of any of it: it reads through the getters each time it redraws and writes
// every choice straight back through the setters.
struct DestinationPickerBindings {
    std::function<std::optional<QString>()> destinationURL;
    std::function<void(const std::optional<QString>&)> setDestinationURL;
    std::function<QString()> folderNameOverride;
    std::function<void(const QString&)> setFolderNameOverride;
    std::function<QSet<QUuid>()> batchSelectedVolumes;  // read only
    std::function<QHash<QUuid, QString>()> batchCardDestinations;
    std::function<void(const QHash<QUuid, QString>&)> setBatchCardDestinations;
    std::function<QHash<QUuid, QString>()> batchCardNames;
    std::function<void(const QHash<QUuid, QString>&)> setBatchCardNames;
    // The earlier folders the user chose to continue cards in (read only).
    std::function<QHash<QUuid, QString>()> batchResumeFolders;
    // The backup folder the copy also writes to, if any (read only).
    std::function<std::optional<QString>()> backupURL;
    // The mounted volumes as the shared scanner lists them.
    std::function<QList<VolumeInfo>()> volumes;
    // The window's start action (the start button and its shortcut).
    std::function<void()> onStartCopy;
    // A copy is under way (until its last card has ended): the start button
    // gives way to a word that says so. None: never.
    std::function<bool()> copyUnderWay;
};
