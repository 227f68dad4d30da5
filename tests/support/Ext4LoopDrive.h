#pragma once

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QThread>

#include <optional>

#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

// An ext4 image on a loop device of its own, mounted at a folder: a drive
// that can be unmounted, changed on the device behind the file system's
// back (as anything may while a drive is away) and mounted again at the
// same place. Unmounted and detached when it goes. `skipReason()` is set
// when this machine cannot make one.
class Ext4LoopDrive {
public:
    // `mkfsOptions` go to mkfs.ext4 before the image (a block size: "-b", "4096").
    Ext4LoopDrive(const QString& image, const QString& mountPoint, qint64 size = 192 * 1024 * 1024,
                  const QStringList& mkfsOptions = {})
        : m_mountPoint(mountPoint) {
        if (::geteuid() != 0) {
            m_skipReason = QStringLiteral("mounting an ext4 image needs root");
            return;
        }
        if (!QFileInfo(kMkfsExt4).isExecutable() || !QFileInfo(kLosetup).isExecutable()) {
            m_skipReason = QStringLiteral("mkfs.ext4 or losetup is not installed (e2fsprogs, mount)");
            return;
        }
        QDir().mkpath(mountPoint);
        QFile file(image);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            m_skipReason = QStringLiteral("cannot make the drive image");
            return;
        }
        file.close();
        QString output;
        if (!run(kMkfsExt4, QStringList{QStringLiteral("-q"), QStringLiteral("-F")} + mkfsOptions + QStringList{image},
                 &output)) {
            m_skipReason = QStringLiteral("mkfs.ext4 failed: ") + output;
            return;
        }
        if (!run(kLosetup, {QStringLiteral("--find"), QStringLiteral("--show"), image}, &output) ||
            !output.startsWith(QLatin1String("/dev/loop"))) {
            m_skipReason = QStringLiteral("no loop device available here: ") + output;
            return;
        }
        m_loopDevice = output;
        if (!mount()) m_skipReason = QStringLiteral("the ext4 image did not mount");
    }
    ~Ext4LoopDrive() {
        if (m_mounted) ::umount2(QFile::encodeName(m_mountPoint).constData(), MNT_DETACH);
        if (!m_loopDevice.isEmpty()) run(kLosetup, {QStringLiteral("-d"), m_loopDevice}, nullptr);
    }
    Ext4LoopDrive(const Ext4LoopDrive&) = delete;
    Ext4LoopDrive& operator=(const Ext4LoopDrive&) = delete;

    const QString& skipReason() const { return m_skipReason; }

    bool mount() {
        m_mounted = ::mount(QFile::encodeName(m_loopDevice).constData(), QFile::encodeName(m_mountPoint).constData(),
                            "ext4", 0, nullptr) == 0;
        return m_mounted;
    }
    bool unmount() {
        if (!m_mounted) return true;
        ::sync();
        m_mounted = ::umount(QFile::encodeName(m_mountPoint).constData()) != 0;
        return !m_mounted;
    }

    // Where on the device the first byte of the file at `path` lies (the
    // drive mounted), its data flushed there first.
    static std::optional<qint64> deviceOffsetOf(const QString& path) {
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return std::nullopt;
        alignas(struct fiemap) char buffer[sizeof(struct fiemap) + sizeof(struct fiemap_extent)] = {};
        auto* map = reinterpret_cast<struct fiemap*>(buffer);
        map->fm_length = FIEMAP_MAX_OFFSET;
        map->fm_flags = FIEMAP_FLAG_SYNC;
        map->fm_extent_count = 1;
        const bool mapped = ::ioctl(fd, FS_IOC_FIEMAP, map) == 0 && map->fm_mapped_extents == 1 &&
                            !(map->fm_extents[0].fe_flags & (FIEMAP_EXTENT_UNKNOWN | FIEMAP_EXTENT_DATA_INLINE));
        ::close(fd);
        if (!mapped) return std::nullopt;
        return qint64(map->fm_extents[0].fe_physical);
    }

    // Writes `bytes` at `offset` of the device, the drive unmounted: the
    // file there keeps its size, times and inode, not its bytes.
    bool writeOnDevice(qint64 offset, const QByteArray& bytes) const {
        if (m_mounted) return false;
        const int fd = ::open(QFile::encodeName(m_loopDevice).constData(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) return false;
        const bool written = ::pwrite(fd, bytes.constData(), size_t(bytes.size()), offset) == bytes.size() &&
                             ::fsync(fd) == 0;
        ::close(fd);
        return written;
    }

private:
    static inline const QString kMkfsExt4 = QStringLiteral("/usr/sbin/mkfs.ext4");
    static inline const QString kLosetup = QStringLiteral("/usr/sbin/losetup");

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
