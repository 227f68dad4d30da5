#pragma once

#include "platform/MountTable.h"

#include <QByteArray>
#include <QString>

// The file system of a drive that a FUSE driver serves ("vfat", "exfat",
// "ntfs"), which says what names the drive takes. Drivers that name
// themselves tell it ("fuse.fusefat"); behind "fuseblk" (exfat-fuse and
// ntfs-3g alike) the drive's own first sector tells it, or udev's record of
// the device where that sector cannot be read.
namespace DriveFileSystem {

inline constexpr const char* kUdevDataDir = "/run/udev/data";

// Empty when `entry` is no local FUSE drive or its file system cannot be
// told. Reads the device: may block, never on the GUI thread.
QString ofFuseMount(const MountEntry& entry, const QString& udevDataDir = QString::fromLatin1(kUdevDataDir));

// The file system a boot sector belongs to, from its signature; empty when
// it is none of FAT, exFAT or NTFS.
QString fromBootSector(const QByteArray& sector);

}  // namespace DriveFileSystem
