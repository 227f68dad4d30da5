#pragma once

#include <QString>

// What makes a mounted volume the same volume later: the folder it is mounted
// on, the device number, the file system's own id and type, the root folder's
// inode and, where it has one, the file system's UUID (for FAT and
// exFAT cards the volume serial number). A card swapped for another one with
// the same label, mounted at the same place, differs in at least the UUID.
struct MountIdentity {
    QString mountPoint;
    quint64 device = 0;
    quint64 rootInode = 0;
    quint64 fsid = 0;
    qint64 fsType = 0;
    QString fsUuid;
    bool valid = false;  // the mount point could be opened and examined

    // Reads the identity of the volume mounted at `mountPoint` now.
    static MountIdentity probe(const QString& mountPoint);

    // The UUID of the file system on block device `device`, as udev lists
    // it or, where udev lists none, as its superblock says; empty when none.
    static QString fsUuidOfDevice(quint64 device);

    // Same volume: both valid and every fact equal.
    bool sameVolumeAs(const MountIdentity& other) const;

    bool operator==(const MountIdentity&) const = default;
};
