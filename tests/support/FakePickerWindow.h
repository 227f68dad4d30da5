/*
 * Each callback made here reads or writes the fields of one object, so a value the test sets shows
 * at the next call, and what a setter stores can be read back.
 */
#pragma once

#include "views/destpicker/DestinationPickerBindings.h"

// The main window's side of the destination picker's bindings: plain values
// a test sets and reads back.
struct FakePickerWindow {
    std::optional<QString> destination;
    QString project;
    QSet<QUuid> selected;
    QHash<QUuid, QString> cardDestinations;
    QHash<QUuid, QString> cardNames;
    QList<VolumeInfo> volumes;
    int starts = 0;

    // The lambdas hold this object's address: it must outlive the bindings and not be moved
    // meanwhile.
    DestinationPickerBindings bindings() {
        DestinationPickerBindings b;
        b.destinationURL = [this] { return destination; };
        b.setDestinationURL = [this](const std::optional<QString>& url) { destination = url; };
        b.folderNameOverride = [this] { return project; };
        b.setFolderNameOverride = [this](const QString& name) { project = name; };
        // No setter goes with this one, so the selection changes only when the test assigns it.
        b.batchSelectedVolumes = [this] { return selected; };
        b.batchCardDestinations = [this] { return cardDestinations; };
        b.setBatchCardDestinations = [this](const QHash<QUuid, QString>& map) { cardDestinations = map; };
        b.batchCardNames = [this] { return cardNames; };
        b.setBatchCardNames = [this](const QHash<QUuid, QString>& map) { cardNames = map; };
        b.volumes = [this] { return volumes; };
        // Only counts: two calls leave starts at 2.
        b.onStartCopy = [this] { ++starts; };
        return b;
    }
};
