#pragma once

#include <QString>

// The UUID of the file system on a block device (for FAT and exFAT the volume
// serial number). udev lists it under /dev/disk/by-uuid; where that listing is
// missing (no udev: containers, minimal systems, some live images) or lacks the
// device, it is read from the file system's own superblock with libblkid, so a
// drive is known by its file system on whatever node it is attached, and
// another drive attached on the same node is never taken for it.
namespace FileSystemUuid {

// Empty when neither source knows one (no block device, a file system without
// a UUID, a device this user may not read).
QString ofDevice(quint64 device);

// The UUID read from the device's superblock alone.
QString readFromDevice(quint64 device);

// Where udev's listing is looked for; tests point it at a folder that does
// not exist to stand for a system without udev.
QString udevListingFolder();
void setUdevListingFolder(const QString& folder);

}  // namespace FileSystemUuid
