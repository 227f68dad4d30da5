#pragma once

#include "platform/MountTable.h"

#include <QString>
#include <QStringList>

// Whether a destination folder on a drive is on that drive now. A drive that
// leaves (unmounted, lazily or not) leaves its mount point behind as a plain
// folder of the disk beneath, where a copy would land unseen: a folder below
// a user-volume root, or inside the GVfs folder, is therefore on its drive
// only while the mount table holds a mount there. Other folders (below $HOME,
// for instance) need no drive and always count as connected.
namespace DestinationDrive {

// The folder the drive of `path` is mounted on: "root/name" for a path at or
// below a folder of a user-volume root, the GVfs folder for a path inside it;
// empty for a path on no drive of its own.
QString expectedMountPoint(const QString& path, const QStringList& userVolumeRoots);

// Whether the mount that holds `path` per `table` is its drive's (mounted at
// or below the expected mount point). Reads nothing but the table given.
bool isConnected(const QString& path, const QList<MountEntry>& table, const QStringList& userVolumeRoots);

// The GVfs folder of this user ("/run/user/<uid>/gvfs").
QString gvfsFolder();

}  // namespace DestinationDrive
