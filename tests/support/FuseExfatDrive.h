#pragma once

#include "support/MountPoint.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <sys/mount.h>
#include <unistd.h>

// An exFAT image on a loop device mounted through exfat-fuse at a folder, as
// an exFAT drive is on a system without the kernel's driver: its change time
// follows the modification time, so a copy written over with its size and
// time kept looks as it did. Unmounted and detached when it goes.
// `skipReason()` is set when this machine cannot mount one.
class FuseExfatDrive {
public:
    // `mkfsOptions` go to mkfs.exfat before the image (a cluster size: "-c", "128K").
    FuseExfatDrive(const QString& image, const QString& mountPoint, qint64 size = 256 * 1024 * 1024,
                   const QStringList& mkfsOptions = {})
        : m_mountPoint(mountPoint) {
        m_skipReason = missingPrerequisite();
        if (!m_skipReason.isEmpty()) return;
        QDir().mkpath(mountPoint);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            m_skipReason = QStringLiteral("cannot make the drive image");
            return;
        }
        file.close();
        QString output;
        if (!run(kMkfsExfat, mkfsOptions + QStringList{image}, &output)) {
            m_skipReason = QStringLiteral("mkfs.exfat failed: ") + output;
            return;
        }
        if (!run(kLosetup, {QStringLiteral("--find"), QStringLiteral("--show"), image}, &output) ||
            !output.startsWith(QLatin1String("/dev/loop"))) {
            m_skipReason = QStringLiteral("no loop device available here: ") + output;
            return;
        }
        m_loopDevice = output;
        if (!run(kMountExfatFuse, {m_loopDevice, mountPoint}, &output)) {
            m_skipReason = QStringLiteral("exfat-fuse did not mount: ") + output;
            return;
        }
        m_mounted = waitFor([&] { return isMountPoint(m_mountPoint); });
        if (!m_mounted) m_skipReason = QStringLiteral("exfat-fuse did not mount");
    }
    ~FuseExfatDrive() {
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
            waitFor([&] { return !isMountPoint(m_mountPoint); });
        }
        if (!m_loopDevice.isEmpty()) run(kLosetup, {QStringLiteral("-d"), m_loopDevice}, nullptr);
    }
    FuseExfatDrive(const FuseExfatDrive&) = delete;
    FuseExfatDrive& operator=(const FuseExfatDrive&) = delete;

    // Why no drive can be made on this machine at all (no root, no FUSE, no
    // tools), or empty.
    static QString missingPrerequisite() {
        if (::geteuid() != 0) return QStringLiteral("mounting an exFAT image through exfat-fuse needs root");
        if (::access("/dev/fuse", R_OK | W_OK) != 0) return QStringLiteral("no /dev/fuse here");
        if (!QFileInfo(kMountExfatFuse).isExecutable() || !QFileInfo(kMkfsExfat).isExecutable() ||
            !QFileInfo(kLosetup).isExecutable())
            return QStringLiteral("exfat-fuse, mkfs.exfat or losetup is not installed (exfat-fuse, exfatprogs, mount)");
        return {};
    }

    const QString& skipReason() const { return m_skipReason; }

private:
    static inline const QString kMkfsExfat = QStringLiteral("/usr/sbin/mkfs.exfat");
    static inline const QString kMountExfatFuse = QStringLiteral("/usr/sbin/mount.exfat-fuse");
    static inline const QString kLosetup = QStringLiteral("/usr/sbin/losetup");

    template <typename Done>
    static bool waitFor(Done done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20000) QThread::msleep(20);
        return done();
    }
    static bool run(const QString& program, const QStringList& arguments, QString* output) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, arguments);
        const bool ran = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
                         process.exitCode() == 0;
        if (output) *output = QString::fromLocal8Bit(process.readAll()).trimmed();
        return ran;
    }

    QString m_mountPoint;
    QString m_loopDevice;
    QString m_skipReason;
    bool m_mounted = false;
};
