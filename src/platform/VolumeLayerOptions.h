#pragma once

#include "platform/UDisks2Client.h"

#include <QString>
#include <QStringList>

#include <memory>

// Where the volume layer looks. The defaults describe the running system;
// tests point them at fixture files and temporary folders.
struct VolumeLayerOptions {
    QString mountInfoPath = QStringLiteral("/proc/self/mountinfo");
    // Mounts at or below these folders are user volumes. Empty: the defaults
    // (/media/$USER, /run/media/$USER, /mnt).
    QStringList userVolumeRoots;
    QString sysfsRoot = QStringLiteral("/sys");
    QString labelDir = QStringLiteral("/dev/disk/by-label");
    // nullptr: no UDisks2 (labels from labelDir, eject through umount only).
    std::shared_ptr<UDisks2Client> udisks = UDisks2Client::system();
    // A volume whose facts take longer than this (a dead network share) is left out.
    int factsTimeoutMs = 3000;

    QStringList effectiveUserVolumeRoots() const;
    static QStringList defaultUserVolumeRoots();
};
