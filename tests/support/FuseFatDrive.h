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

// A FAT32 (or FAT16) image mounted through fusefat at a folder, as a FUSE
// FAT drive is: its file system reports no capacity at all (0 blocks).
// Unmounted when it goes. `skipReason()` is set when this machine cannot
// mount one.
class FuseFatDrive {
public:
    enum class Fat { fat32, fat16 };
    FuseFatDrive(const QString& image, const QString& mountPoint, qint64 size = 256 * 1024 * 1024,
                 Fat fat = Fat::fat32)
        : m_image(image), m_mountPoint(mountPoint) {
        m_skipReason = missingPrerequisite();
        if (!m_skipReason.isEmpty()) return;
        QDir().mkpath(mountPoint);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            m_skipReason = QStringLiteral("cannot make the drive image");
            return;
        }
        file.close();
        const QString bits = fat == Fat::fat32 ? QStringLiteral("32") : QStringLiteral("16");
        if (!run(kMkfsVfat, {QStringLiteral("-F"), bits, image}) || !startFusefat()) {
            m_skipReason = QStringLiteral("cannot make or mount a FAT%1 image here").arg(bits);
            return;
        }
        if (!waitForMount()) m_skipReason = QStringLiteral("fusefat did not mount");
    }
    ~FuseFatDrive() { unmount(); }
    FuseFatDrive(const FuseFatDrive&) = delete;
    FuseFatDrive& operator=(const FuseFatDrive&) = delete;

    // Why no drive can be made on this machine at all (no root, no FUSE, no
    // tools), or empty: a test that checked this may count any later trouble
    // as a fault.
    static QString missingPrerequisite() {
        if (::geteuid() != 0) return QStringLiteral("mounting a FAT32 image through fusefat needs root");
        if (::access("/dev/fuse", R_OK | W_OK) != 0) return QStringLiteral("no /dev/fuse here");
        if (!QFileInfo(kFusefat).isExecutable() || !QFileInfo(kMkfsVfat).isExecutable())
            return QStringLiteral("fusefat or mkfs.vfat is not installed (packages fusefat, dosfstools)");
        return {};
    }

    const QString& skipReason() const { return m_skipReason; }

    // Takes the drive off and waits until its folder is a plain folder again.
    void unmount() {
        if (!m_mounted) return;
        ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        m_mounted = false;
        waitFor([&] { return !isMountPoint(m_mountPoint); });
    }
    // Mounts the image again, as the drive is plugged in again; whether it is.
    bool mount() { return !m_mounted && startFusefat() && waitForMount(); }

private:
    static inline const QString kMkfsVfat = QStringLiteral("/usr/sbin/mkfs.vfat");
    static inline const QString kFusefat = QStringLiteral("/usr/bin/fusefat");

    // One request at a time: a copy's workers must not meet races of the
    // driver's own.
    bool startFusefat() const {
        return run(kFusefat, {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("rw+"), m_image, m_mountPoint});
    }
    // fusefat mounts in the background.
    bool waitForMount() {
        m_mounted = waitFor([&] { return isMountPoint(m_mountPoint); });
        return m_mounted;
    }
    template <typename Done>
    static bool waitFor(Done done) {
        QElapsedTimer waited;
        waited.start();
        while (!done() && waited.elapsed() < 20000) QThread::msleep(20);
        return done();
    }
    static bool run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QString m_image;
    QString m_mountPoint;
    QString m_skipReason;
    bool m_mounted = false;
};
