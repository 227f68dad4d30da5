#pragma once

#include "platform/DestinationDrive.h"
#include "platform/MountTable.h"
#include "platform/UDisks2Client.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The size of a file system, as statvfs gives it.
struct VolumeSpace {
    qint64 total = 0;
    qint64 free = 0;
    static std::optional<VolumeSpace> read(const QString& path);
};

// Where the volume layer looks. The defaults describe the running system;
// tests point them at fixture files and temporary folders.
struct VolumeLayerOptions {
    QString mountInfoPath = QStringLiteral("/proc/self/mountinfo");
    // Mounts at or below these folders are user volumes. Empty: the defaults
    // (/media/$USER, /run/media/$USER, /mnt).
    QStringList userVolumeRoots;
    // Of the given userVolumeRoots, those that hold plain folders beside
    // their mounts, as /mnt does (see DriveRoots). Read only with
    // userVolumeRoots given.
    QStringList plainFolderRoots;
    // The GVfs mount whose folders are shares and devices: this user's
    // session's only. Empty: DestinationDrive::gvfsFolder().
    QString gvfsFolder;
    // Whether a kernel share (cifs, NFS) is a volume wherever it is mounted,
    // as the system's own mounts may be anywhere. Tests that read the real
    // mount table turn it off to see only the mounts below their own roots.
    bool kernelSharesAnywhere = true;
    QString sysfsRoot = QStringLiteral("/sys");
    QString labelDir = QStringLiteral("/dev/disk/by-label");
    // nullptr: no UDisks2 (labels from labelDir, eject through umount only).
    std::shared_ptr<UDisks2Client> udisks = UDisks2Client::system();
    // A volume whose facts take longer than this (a dead network share) is left out.
    int factsTimeoutMs = 3000;
    // How often the GVfs folder is listed for shares and devices connected
    // or gone: GVfs changes them without a change of the mount table.
    int gvfsPollMs = 2000;
    // A media scan that reads no entry for this long says the volume is not answering.
    int mediaStallMs = 10000;
    // A media scan counts at most this many files of a volume (the folders
    // holding them not counted); figures of a volume that holds more say they
    // were cut there.
    int mediaEntryCap = 200000;
    // The total and free bytes of the file system at a path (statvfs). Tests
    // put a share that stops answering in its place.
    std::function<std::optional<VolumeSpace>(const QString& path)> spaceProbe = &VolumeSpace::read;
    // Runs before the media scan reads each folder. Tests block in it to
    // stand in for a share that stops answering in the middle of a scan.
    std::function<void(const QString& folder)> beforeMediaFolderRead;

    QStringList effectiveUserVolumeRoots() const;
    QString effectiveGvfsFolder() const;
    // Where the volumes of these options can be, for MountTable::classify.
    MountTable::UserVolumePlaces places() const;
    // The roots the destination drive rule reads.
    DriveRoots driveRoots() const;
    static QStringList defaultUserVolumeRoots();
};
