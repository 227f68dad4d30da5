/*
 * Turns the mount table into a list of user volumes with their names, sizes and drive facts. list
 * reads the table, candidateMounts drops mounts that are not user volumes or lie hidden under
 * another, and factsFor gathers the facts of each mount left, or of each folder below it when the
 * mount is the GVfs root. The VolumeFacts functions share no state: they read sysfs and by-label
 * links or take GVfs folder names apart. Size reads, GVfs listings and FUSE drive checks run under
 * a time limit, and a volume without sizes or a name is left out.
 */
#include "platform/VolumeLister.h"

#include "platform/DriveFileSystem.h"
#include "platform/TimedCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QUrl>

namespace {

QString readSmallFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // The attribute files in sysfs end in a line break, so without trimming "1\n" would not equal
    // "1" in blockDevice. A file that cannot be opened reads as an empty string.
    return QString::fromLatin1(file.read(256)).trimmed();
}

}  // namespace

namespace VolumeFacts {

// Follows the sysfs link of a device number such as "8:17" to the real device folder, whose path
// names the buses the disk hangs on. When the link leads nowhere, known, removable and internal
// all stay false, so an unknown device does not pass for an internal one.
BlockDeviceFacts blockDevice(const QString& sysfsRoot, const QString& majorMinor) {
    BlockDeviceFacts facts;
    const QString link = sysfsRoot + QStringLiteral("/dev/block/") + majorMinor;
    const QString devicePath = QFileInfo(link).canonicalFilePath();
    if (devicePath.isEmpty()) return facts;
    QString diskPath = devicePath;
    // A partition's folder lies inside its disk's folder, and the removable attribute belongs to
    // the disk. For ".../block/sdb/sdb1" the parent ".../block/sdb" is used.
    if (QFileInfo::exists(devicePath + QStringLiteral("/partition"))) diskPath = QFileInfo(devicePath).path();
    facts.known = true;
    facts.diskName = QFileInfo(diskPath).fileName();
    facts.removable = readSmallFile(diskPath + QStringLiteral("/removable")) == QLatin1String("1");
    // A built-in SD slot reports fixed media, yet the card comes and goes;
    // eMMC ("MMC") is soldered in and stays internal.
    if (facts.diskName.startsWith(QLatin1String("mmcblk")) &&
        readSmallFile(diskPath + QStringLiteral("/device/type")) == QLatin1String("SD"))
        facts.removable = true;
    // A USB hard disk usually reports removable as 0, so the bus in the path is what keeps it from
    // counting as internal.
    const bool hotPlugBus = devicePath.contains(QLatin1String("/usb")) ||
                            devicePath.contains(QLatin1String("/firewire")) ||
                            devicePath.contains(QLatin1String("/ieee1394"));
    const bool isVirtual = devicePath.contains(QLatin1String("/virtual/"));
    facts.internal = !facts.removable && !hotPlugBus && !isVirtual;
    return facts;
}

QString decodeUdevName(const QString& name) {
    // Collects bytes and decodes UTF-8 only at the end, because one character can span several
    // escapes: "\xc3\xa9" is a single "é".
    QByteArray bytes;
    const QByteArray raw = name.toUtf8();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        // The bound makes sure that both hex digits exist. An escape cut short or with bad digits
        // is copied as it stands.
        if (raw.at(i) == '\\' && i + 3 < raw.size() && raw.at(i + 1) == 'x') {
            bool ok = false;
            const int value = raw.mid(i + 2, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(static_cast<char>(value));
                // Three steps here and one from the loop skip the four characters of "\x20".
                i += 3;
                continue;
            }
        }
        bytes.append(raw.at(i));
    }
    return QString::fromUtf8(bytes);
}

// Compares resolved paths, so a source that is itself a link still finds its label. A source that
// is not an absolute path, such as "server:/export", has no device node to look for.
std::optional<QString> labelFromDirectory(const QString& labelDir, const QString& source) {
    if (!source.startsWith(QLatin1Char('/'))) return std::nullopt;
    const QString sourceTarget = QFileInfo(source).canonicalFilePath();
    const QDir dir(labelDir);
    // The entries are links to device nodes, or to nothing once the device is gone; QDir lists
    // such links only with the System flag.
    for (const QFileInfo& entry : dir.entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = entry.canonicalFilePath();
        // When the source node does not resolve, the last path parts are compared instead: a link
        // to "../../sdb1" matches "/dev/sdb1" by "sdb1".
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
    // A type missing from the table describes itself, so "ext4" stays "ext4".
    return names.value(fsType, fsType);
}

// Returns the first field with the given key. An absent field and an empty value both give an
// empty string, so callers cannot tell them apart.
QString gvfsField(const QString& folderName, const QString& field) {
    const qsizetype colon = folderName.indexOf(QLatin1Char(':'));
    if (colon < 0) return {};
    for (const QString& part : folderName.mid(colon + 1).split(QLatin1Char(','))) {
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        // The escapes are undone after the splitting, so a comma inside a value does not cut it:
        // "share=A%2CB" gives "A,B". Only the first "=" separates key from value.
        if (eq > 0 && part.left(eq) == field) return QUrl::fromPercentEncoding(part.mid(eq + 1).toUtf8());
    }
    return {};
}

std::optional<GvfsShare> gvfsShare(const QString& folderName) {
    if (!folderName.startsWith(QLatin1String("smb-share:"))) return std::nullopt;
    GvfsShare found{gvfsField(folderName, QStringLiteral("share")), gvfsField(folderName, QStringLiteral("server"))};
    if (found.share.isEmpty() || found.server.isEmpty()) return std::nullopt;
    return found;
}

bool isGvfsDevice(const QString& folderName) {
    return folderName.startsWith(QLatin1String("gphoto2:")) || folderName.startsWith(QLatin1String("mtp:"));
}

QString gvfsDeviceName(const QString& folderName) {
    QString name = gvfsField(folderName, QStringLiteral("host"));
    name.replace(QLatin1Char('_'), QLatin1Char(' '));
    // Blanks at the ends and runs of them collapse, so "Canon__EOS_" becomes "Canon EOS". A folder
    // without a usable host keeps its full name.
    name = name.simplified();
    return name.isEmpty() ? folderName : name;
}

}  // namespace VolumeFacts

VolumeLister::VolumeLister(VolumeLayerOptions options) : m_options(std::move(options)) {}

QList<MountEntry> VolumeLister::candidateMounts(const QList<MountEntry>& table) const {
    const MountTable::UserVolumePlaces places = m_options.places();
    QList<MountEntry> result;
    for (const MountEntry& entry : table) {
        if (MountTable::classify(entry, places) == MountTable::MountKind::notUserVolume) continue;
        // Only the mount on top of a mount point is visible.
        if (MountTable::visibleAt(table, entry.mountPoint) != &entry) continue;
        result.append(entry);
    }
    return result;
}

QList<MountedVolume> VolumeLister::list() const {
    const QList<MountEntry> table = MountTable::read(m_options.mountInfoPath);
    const MountTable::UserVolumePlaces places = m_options.places();
    QList<MountedVolume> result;
    for (const MountEntry& entry : candidateMounts(table)) {
        const MountTable::MountKind kind = MountTable::classify(entry, places);
        if (kind == MountTable::MountKind::gvfsRoot) {
            // The GVfs root is one mount that holds many shares and devices, so each folder in it
            // becomes a volume of its own. The root itself is not listed.
            for (const QString& child : gvfsFolders(entry.mountPoint))
                if (auto volume = factsFor(entry, kind, child)) result.append(*volume);
            continue;
        }
        if (auto volume = factsFor(entry, kind, QString())) result.append(*volume);
    }
    return result;
}

QStringList VolumeLister::gvfsFolders(const QString& gvfsRoot) const {
    // The listing is answered by the GVfs daemon, which can hang like any
    // network access.
    const auto children = TimedCheck::run<QStringList>(
        QStringLiteral("list:") + gvfsRoot,
        [gvfsRoot]() -> std::optional<QStringList> {
            return QDir(gvfsRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        },
        m_options.factsTimeoutMs);
    // A listing that fails or comes too late counts as empty, so the GVfs volumes are missing from
    // this result while the other mounts are still listed.
    return children.value_or(QStringList());
}

// Gathers the facts in a fixed order: sizes first, then the drive kind, then the name. gvfsChild
// is empty for an ordinary mount.
std::optional<MountedVolume> VolumeLister::factsFor(const MountEntry& entry, MountTable::MountKind kind,
                                                    const QString& gvfsChild) const {
    MountedVolume volume;
    volume.mountPoint = gvfsChild.isEmpty() ? entry.mountPoint : entry.mountPoint + QLatin1Char('/') + gvfsChild;
    // The folders of one GVfs mount share its mount id, device and source, so the full path tells
    // them apart. Passing all four values in one arg call keeps a "%1" inside a path from being
    // replaced. An example is "42|8:17|/media/anna/CARD|/dev/sdb1".
    volume.identityKey = QStringLiteral("%1|%2|%3|%4")
                             .arg(QString::number(entry.mountId), entry.device, volume.mountPoint, entry.source);
    volume.fsType = entry.fsType;
    volume.source = entry.source;
    volume.filesystemType = VolumeFacts::describeFileSystem(entry.fsType);

    std::function<std::optional<VolumeSpace>(const QString&)> probe = m_options.spaceProbe;
    if (!probe) probe = &VolumeSpace::read;
    const auto sizes = TimedCheck::run<VolumeSpace>(
        QStringLiteral("space:") + volume.mountPoint, [probe, path = volume.mountPoint] { return probe(path); },
        m_options.factsTimeoutMs);
    if (!sizes) return std::nullopt;  // unreadable or not answering: left out
    volume.totalSize = sizes->total;
    volume.freeSize = sizes->free;

    // This test must come before the network branch: a device folder arrives with kind gvfsRoot
    // too and would be marked as not local there.
    if (!gvfsChild.isEmpty() && VolumeFacts::isGvfsDevice(gvfsChild)) {
        // A camera or phone on USB that GVfs mounted: a source like a card.
        volume.isLocal = true;
        volume.isRemovable = true;
        volume.isInternal = false;
        volume.name = VolumeFacts::gvfsDeviceName(gvfsChild);
        return volume;
    }
    if (kind == MountTable::MountKind::networkVolume || kind == MountTable::MountKind::gvfsRoot) {
        volume.isLocal = false;
        volume.isRemovable = false;
        volume.isInternal = false;
        if (!gvfsChild.isEmpty()) {
            const QString share = VolumeFacts::gvfsField(gvfsChild, QStringLiteral("share"));
            volume.name = share.isEmpty() ? gvfsChild : share;
        } else {
            // Takes the last folder of the mount point, so a share at "/mnt/nas" is called "nas".
            volume.name = QFileInfo(volume.mountPoint).fileName();
        }
        if (volume.name.isEmpty()) return std::nullopt;
        return volume;
    }

    if (MountTable::isLocalDriveFuse(entry.fsType)) {
        // A FUSE driver's mount names no file system ("fuseblk" serves exFAT
        // and NTFS alike): the drive's first sector tells it. A drive that
        // does not answer in time keeps its mount type.
        const auto drive = TimedCheck::run<QString>(
            QStringLiteral("filesystem:") + entry.source,
            [entry]() -> std::optional<QString> { return DriveFileSystem::ofFuseMount(entry); },
            m_options.factsTimeoutMs);
        if (drive && !drive->isEmpty()) volume.filesystemType = VolumeFacts::describeFileSystem(*drive);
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
    // The label directory is asked when UDisks2 is absent, does not know the device or reports an
    // empty label. The mount folder's name is the last choice.
    if (!label) label = VolumeFacts::labelFromDirectory(m_options.labelDir, entry.source);
    volume.name = label && !label->isEmpty() ? *label : QFileInfo(volume.mountPoint).fileName();
    if (volume.name.isEmpty()) return std::nullopt;
    return volume;
}
