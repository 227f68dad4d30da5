#pragma once

#include "support/MountPoint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include <sys/mount.h>
#include <unistd.h>

// A FAT32 image mounted through fusefat at a folder, as a FUSE FAT drive is:
// its file system reports no capacity at all (0 blocks). Unmounted when it
// goes. `skipReason()` is set when this machine cannot mount one.
class FuseFatDrive {
public:
    FuseFatDrive(const QString& image, const QString& mountPoint, qint64 size = 256 * 1024 * 1024)
        : m_mountPoint(mountPoint) {
        if (::geteuid() != 0) {
            m_skipReason = QStringLiteral("mounting a FAT32 image through fusefat needs root");
            return;
        }
        if (::access("/dev/fuse", R_OK | W_OK) != 0) {
            m_skipReason = QStringLiteral("no /dev/fuse here");
            return;
        }
        if (!QFileInfo(kFusefat).isExecutable() || !QFileInfo(kMkfsVfat).isExecutable()) {
            m_skipReason = QStringLiteral("fusefat or mkfs.vfat is not installed (packages fusefat, dosfstools)");
            return;
        }
        QDir().mkpath(mountPoint);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            m_skipReason = QStringLiteral("cannot make the drive image");
            return;
        }
        file.close();
        if (!run(kMkfsVfat, {QStringLiteral("-F"), QStringLiteral("32"), image}) ||
            !run(kFusefat, {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("rw+"), image, mountPoint})) {
            m_skipReason = QStringLiteral("cannot make or mount a FAT32 image here");
            return;
        }
        QElapsedTimer waited;
        waited.start();
        while (!isMountPoint(m_mountPoint) && waited.elapsed() < 20000) QThread::msleep(20);
        m_mounted = isMountPoint(m_mountPoint);
        if (!m_mounted) m_skipReason = QStringLiteral("fusefat did not mount");
    }
    ~FuseFatDrive() {
        if (m_mounted) ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
    }
    FuseFatDrive(const FuseFatDrive&) = delete;
    FuseFatDrive& operator=(const FuseFatDrive&) = delete;

    const QString& skipReason() const { return m_skipReason; }

private:
    static inline const QString kMkfsVfat = QStringLiteral("/usr/sbin/mkfs.vfat");
    static inline const QString kFusefat = QStringLiteral("/usr/bin/fusefat");

    static bool run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_mountPoint;
    QString m_skipReason;
    bool m_mounted = false;
};
