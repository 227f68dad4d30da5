#include "platform/VolumeLister.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/statvfs.h>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(file.read(256)).trimmed();
}

// Runs `fn` on a thread of its own and waits at most `timeoutMs`. A call that
// hangs (a dead network mount) is abandoned and keeps its thread.
template <typename T, typename Fn>
std::optional<T> runWithDeadline(Fn fn, int timeoutMs) {
    struct Shared {
        std::mutex mutex;
        std::condition_variable done;
        bool finished = false;
        std::optional<T> value;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, fn = std::move(fn)]() mutable {
        std::optional<T> value = fn();
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->value = std::move(value);
        shared->finished = true;
        shared->done.notify_all();
    }).detach();
    std::unique_lock<std::mutex> lock(shared->mutex);
    if (!shared->done.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return shared->finished; }))
        return std::nullopt;
    return shared->value;
}

}  // namespace

namespace VolumeFacts {

BlockDeviceFacts blockDevice(const QString& sysfsRoot, const QString& majorMinor) {
    BlockDeviceFacts facts;
    const QString link = sysfsRoot + QStringLiteral("/dev/block/") + majorMinor;
    const QString devicePath = QFileInfo(link).canonicalFilePath();
    if (devicePath.isEmpty()) return facts;
    QString diskPath = devicePath;
    if (QFileInfo::exists(devicePath + QStringLiteral("/partition"))) diskPath = QFileInfo(devicePath).path();
    facts.known = true;
    facts.diskName = QFileInfo(diskPath).fileName();
    facts.removable = readSmallFile(diskPath + QStringLiteral("/removable")) == QLatin1String("1");
    // A built-in SD slot reports fixed media, yet the card comes and goes;
    // eMMC ("MMC") is soldered in and stays internal.
    if (facts.diskName.startsWith(QLatin1String("mmcblk")) &&
        readSmallFile(diskPath + QStringLiteral("/device/type")) == QLatin1String("SD"))
        facts.removable = true;
    const bool hotPlugBus = devicePath.contains(QLatin1String("/usb")) ||
                            devicePath.contains(QLatin1String("/firewire")) ||
                            devicePath.contains(QLatin1String("/ieee1394"));
    const bool isVirtual = devicePath.contains(QLatin1String("/virtual/"));
    facts.internal = !facts.removable && !hotPlugBus && !isVirtual;
    return facts;
}

QString decodeUdevName(const QString& name) {
    QByteArray bytes;
    const QByteArray raw = name.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(value));
                i += 3;
                continue;
            }
        }
        bytes.append(raw.at(i));
    }
    return QString::fromUtf8(bytes);
}

std::optional<QString> labelFromDirectory(const QString& labelDir, const QString& source) {
    if (!source.startsWith(QLatin1Char('/'))) return std::nullopt;
    const QString sourceTarget = QFileInfo(source).canonicalFilePath();
    const QDir dir(labelDir);
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = entry.canonicalFilePath();
        const bool same = sourceTarget.isEmpty()
                              ? QFileInfo(entry.symLinkTarget()).fileName() == QFileInfo(source).fileName()
                              : target == sourceTarget;
        if (same) return decodeUdevName(entry.fileName());
    }
    return std::nullopt;
}

std::optional<QString> describeFileSystem(const QString& fsType) {
    static const QHash<QString, QString> names = {
        {QStringLiteral("vfat"), QStringLiteral("MS-DOS (FAT)")},
        {QStringLiteral("msdos"), QStringLiteral("MS-DOS (FAT)")},
        {QStringLiteral("exfat"), QStringLiteral("ExFAT")},
        {QStringLiteral("ntfs"), QStringLiteral("NTFS")},
        {QStringLiteral("ntfs3"), QStringLiteral("NTFS")},
        {QStringLiteral("fuseblk"), QStringLiteral("NTFS")},
        {QStringLiteral("hfsplus"), QStringLiteral("Mac OS Extended")},
        {QStringLiteral("apfs"), QStringLiteral("APFS")},
        {QStringLiteral("iso9660"), QStringLiteral("ISO 9660")},
        {QStringLiteral("udf"), QStringLiteral("UDF")},
        {QStringLiteral("cifs"), QStringLiteral("SMB")},
        {QStringLiteral("smb3"), QStringLiteral("SMB")},
        {QStringLiteral("smbfs"), QStringLiteral("SMB")},
        {QStringLiteral("nfs"), QStringLiteral("NFS")},
        {QStringLiteral("nfs4"), QStringLiteral("NFS")},
        {QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("GVfs")},
    };
    if (fsType.isEmpty()) return std::nullopt;
    return names.value(fsType, fsType);
}

QString gvfsField(const QString& folderName, const QString& field) {
    const qsizetype colon = folderName.indexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    for (const QString& part : folderName.mid(colon + 1).split(QLatin1Char(','))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        if (eq > 0 && part.left(eq) == field) return part.mid(eq + 1);
    }
    return {};
}

}  // namespace VolumeFacts

VolumeLister::VolumeLister(VolumeLayerOptions options) : m_options(std::move(options)) {}

QList<MountEntry> VolumeLister::candidateMounts(const QList<MountEntry>& table) const {
    const QStringList roots = m_options.effectiveUserVolumeRoots();
    QList<MountEntry> result;
    for (const MountEntry& entry : table) {
        if (MountTable::classify(entry, roots) == MountTable::MountKind::notUserVolume) continue;
        // Only the mount on top of a mount point is visible.
        if (MountTable::visibleAt(table, entry.mountPoint) != &entry) continue;
        result.append(entry);
    }
    return result;
}

QList<MountedVolume> VolumeLister::list() const {
    const QList<MountEntry> table = MountTable::read(m_options.mountInfoPath);
    const QStringList roots = m_options.effectiveUserVolumeRoots();
    QList<MountedVolume> result;
    for (const MountEntry& entry : candidateMounts(table)) {
        const MountTable::MountKind kind = MountTable::classify(entry, roots);
        if (kind == MountTable::MountKind::gvfsRoot) {
            // Reading the GVfs folder can hang like any network access.
            const auto children = runWithDeadline<QStringList>(
                [mp = entry.mountPoint]() -> std::optional<QStringList> {
                    return QDir(mp).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
                },
                m_options.factsTimeoutMs);
            for (const QString& child : children.value_or(QStringList()))
                if (auto volume = factsFor(entry, kind, child)) result.append(*volume);
            continue;
        }
        if (auto volume = factsFor(entry, kind, QString())) result.append(*volume);
    }
    return result;
}

std::optional<MountedVolume> VolumeLister::factsFor(const MountEntry& entry, MountTable::MountKind kind,
                                                    const QString& gvfsChild) const {
    MountedVolume volume;
    volume.mountPoint = gvfsChild.isEmpty() ? entry.mountPoint : entry.mountPoint + QLatin1Char('/') + gvfsChild;
    volume.identityKey = QStringLiteral("%1|%2|%3|%4")
                             .arg(QString::number(entry.mountId), entry.device, volume.mountPoint, entry.source);
    volume.fsType = entry.fsType;
    volume.source = entry.source;
    volume.filesystemType = VolumeFacts::describeFileSystem(entry.fsType);

    struct Sizes {
        qint64 total;
        qint64 free;
    };
    const auto sizes = runWithDeadline<Sizes>(
        [path = volume.mountPoint]() -> std::optional<Sizes> {
            struct statvfs st {};
            if (::statvfs(QFile::encodeName(path).constData(), &st) != 0) return std::nullopt;
            const qint64 unit = static_cast<qint64>(st.f_frsize ? st.f_frsize : st.f_bsize);
            return Sizes{static_cast<qint64>(st.f_blocks) * unit, static_cast<qint64>(st.f_bavail) * unit};
        },
        m_options.factsTimeoutMs);
    if (!sizes) return std::nullopt;  // unreadable or not answering: left out
    volume.totalSize = sizes->total;
    volume.freeSize = sizes->free;

    if (kind == MountTable::MountKind::networkVolume || kind == MountTable::MountKind::gvfsRoot) {
        volume.isLocal = false;
        volume.isRemovable = false;
        volume.isInternal = false;
        if (!gvfsChild.isEmpty()) {
            const QString share = VolumeFacts::gvfsField(gvfsChild, QStringLiteral("share"));
            volume.name = share.isEmpty() ? gvfsChild : share;
        } else {
            volume.name = QFileInfo(volume.mountPoint).fileName();
        }
        if (volume.name.isEmpty()) return std::nullopt;
        return volume;
    }

    const BlockDeviceFacts block = VolumeFacts::blockDevice(m_options.sysfsRoot, entry.device);
    volume.isLocal = true;
    volume.isRemovable = block.removable;
    volume.isInternal = block.internal;

    std::optional<QString> label;
    if (m_options.udisks && entry.source.startsWith(QLatin1String("/dev/"))) {
        if (const auto info = m_options.udisks->blockForDevice(entry.source); info && !info->label.isEmpty())
            label = info->label;
    }
    if (!label) label = VolumeFacts::labelFromDirectory(m_options.labelDir, entry.source);
    volume.name = label && !label->isEmpty() ? *label : QFileInfo(volume.mountPoint).fileName();
    if (volume.name.isEmpty()) return std::nullopt;
    return volume;
}
