#include "platform/DestinationDrive.h"

#include "platform/MountIdentity.h"
#include "platform/OneLineText.h"
#include "platform/VolumeLayerOptions.h"

#include <QDir>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <sys/sysmacros.h>
#include <unistd.h>

QJsonObject DestinationMount::toJson() const {
    return QJsonObject{{QStringLiteral("mountPoint"), mountPoint},
                       {QStringLiteral("fsType"), fsType},
                       {QStringLiteral("source"), source},
                       {QStringLiteral("fsUuid"), fsUuid},
                       {QStringLiteral("device"), device}};
}

DestinationMount DestinationMount::fromJson(const QJsonValue& value) {
    const QJsonObject o = value.toObject();
    DestinationMount mount;
    mount.mountPoint = o.value(QStringLiteral("mountPoint")).toString();
    mount.fsType = o.value(QStringLiteral("fsType")).toString();
    mount.source = o.value(QStringLiteral("source")).toString();
    mount.fsUuid = o.value(QStringLiteral("fsUuid")).toString();
    mount.device = o.value(QStringLiteral("device")).toString();
    if (!mount.mountPoint.startsWith(QLatin1Char('/'))) return {};
    return mount;
}

DriveRoots DriveRoots::system() {
    return {VolumeLayerOptions::defaultUserVolumeRoots(), {QStringLiteral("/mnt")}};
}

namespace DestinationDrive {

namespace {

QMutex& choicesMutex() {
    static QMutex mutex;
    return mutex;
}

// Folder → the mount it was chosen on.
QHash<QString, DestinationMount>& choices() {
    static QHash<QString, DestinationMount> remembered;
    return remembered;
}

// The UUID of the file system mounted as `entry` ("major:minor"); empty when
// it has none that can be read.
QString fsUuidOf(const MountEntry& entry) {
    bool majorOk = false, minorOk = false;
    const unsigned major = entry.device.section(QLatin1Char(':'), 0, 0).toUInt(&majorOk);
    const unsigned minor = entry.device.section(QLatin1Char(':'), 1, 1).toUInt(&minorOk);
    // Device 0 holds the file systems that have no block device of their own.
    if (!majorOk || !minorOk || major == 0) return {};
    return MountIdentity::fsUuidOfDevice(quint64(makedev(major, minor)));
}

// A source that names the drive or the share itself, not only its kind
// ("tmpfs", "none").
bool namesItsDrive(const QString& source) {
    return source.startsWith(QLatin1Char('/')) || source.contains(QLatin1Char(':'));
}

// Whether `entry`, mounted where `mount` was, is the same drive or share.
bool isSameDrive(const MountEntry& entry, const DestinationMount& mount) {
    if (entry.fsType != mount.fsType) return false;
    if (!mount.fsUuid.isEmpty()) {
        const QString uuid = fsUuidOf(entry);
        if (!uuid.isEmpty()) return uuid == mount.fsUuid;
    }
    if (namesItsDrive(mount.source)) return entry.source == mount.source;
    return true;
}

bool isAtOrBelowAny(const QString& path, const QStringList& roots) {
    for (const QString& root : roots)
        if (!root.isEmpty() && MountTable::isAtOrBelow(path, QDir::cleanPath(root))) return true;
    return false;
}

// Strictly below a root that holds nothing but mounts.
bool isBelowMountOnlyRoot(const QString& path, const DriveRoots& roots) {
    for (const QString& root : roots.userVolumeRoots) {
        const QString clean = QDir::cleanPath(root);
        if (root.isEmpty() || path == clean || !MountTable::isAtOrBelow(path, clean)) continue;
        if (!isAtOrBelowAny(clean, roots.plainFolderRoots)) return true;
    }
    return false;
}

}  // namespace

QString gvfsFolder() {
    // GVfs takes the runtime folder only when it names one absolutely.
    const auto absolute = [](const QString& path) { return path.startsWith(QLatin1Char('/')) ? path : QString(); };
    QString base = absolute(qEnvironmentVariable("XDG_RUNTIME_DIR"));
    if (base.isEmpty()) base = absolute(qEnvironmentVariable("XDG_CACHE_HOME"));
    if (base.isEmpty()) base = absolute(QDir::homePath() + QStringLiteral("/.cache"));
    if (base.isEmpty()) return {};
    return QDir::cleanPath(base + QStringLiteral("/gvfs"));
}

Holding holding(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots) {
    const QString clean = QDir::cleanPath(path);
    const MountEntry* entry = MountTable::holding(table, clean);
    Holding found;
    if (entry) {
        found.mount = {entry->mountPoint, entry->fsType, entry->source, QString(), entry->device};
        if (MountTable::isGvfsFileSystem(entry->fsType)) {
            // Each share is a folder of the one GVfs mount.
            if (clean != entry->mountPoint) {
                const QString below = clean.mid(entry->mountPoint.size() + 1);
                found.mount.mountPoint = entry->mountPoint + QLatin1Char('/') + below.section(QLatin1Char('/'), 0, 0);
            }
            found.kind = Holding::Kind::onMount;
            return found;
        }
        const bool share = MountTable::isRemoteFileSystem(entry->fsType);
        const bool drive = entry->mountPoint != QLatin1String("/") &&
                           isAtOrBelowAny(entry->mountPoint, roots.userVolumeRoots);
        if (share || drive) {
            found.mount.fsUuid = fsUuidOf(*entry);
            found.kind = Holding::Kind::onMount;
            return found;
        }
    }
    // A folder of the system disk (or of a disk mounted outside the drive
    // roots) is held to its file system as a drive is: a drive mounted over
    // it since is no longer that folder.
    if (isBelowMountOnlyRoot(clean, roots)) {
        found.mount = {};
        found.kind = Holding::Kind::bareMountPoint;
        return found;
    }
    if (entry) found.mount.fsUuid = fsUuidOf(*entry);
    found.kind = Holding::Kind::plainFolder;
    return found;
}

bool Standing::onShare() const {
    return MountTable::isGvfsFileSystem(chosen.fsType) || MountTable::isRemoteFileSystem(chosen.fsType);
}

Standing standing(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots,
                  const ShareFolderCheck& shareThere, const MountEntry* opened) {
    Standing found;
    if (path.isEmpty()) return found;
    const QString clean = QDir::cleanPath(path);
    DestinationMount mount = rememberedMount(clean);
    if (mount.isEmpty()) {
        const Holding now = holding(clean, table, roots);
        if (now.kind == Holding::Kind::bareMountPoint) {
            found.kind = Standing::Kind::notConnected;
            return found;
        }
        // A table that lists nothing (unreadable) tells nothing to hold to.
        if (now.mount.isEmpty()) return found;
        mount = now.mount;
        rememberStored(clean, mount);
    }
    found.chosen = mount;
    auto notThere = [&](Standing::Kind kind, const MountEntry* inTheWay = nullptr) {
        found.kind = kind;
        if (inTheWay) found.inTheWay = *inTheWay;
        return found;
    };
    const MountEntry* entry = opened ? opened : MountTable::holding(table, clean);
    if (!entry) return notThere(Standing::Kind::notConnected);
    if (MountTable::isGvfsFileSystem(mount.fsType)) {
        const bool there = MountTable::isGvfsFileSystem(entry->fsType) && mount.mountPoint != entry->mountPoint &&
                           MountTable::isAtOrBelow(mount.mountPoint, entry->mountPoint) &&
                           (!shareThere || shareThere(mount.mountPoint));
        if (there) return found;
        // A mount made over the share's folder, or over the folder below it.
        if (!MountTable::isGvfsFileSystem(entry->fsType) && MountTable::isAtOrBelow(entry->mountPoint, mount.mountPoint))
            return notThere(Standing::Kind::covered, entry);
        return notThere(Standing::Kind::notConnected);
    }
    if (entry->mountPoint == mount.mountPoint)
        return isSameDrive(*entry, mount) ? found : notThere(Standing::Kind::anotherDrive, entry);
    // Mounted below the chosen mount point, on the way to the folder: the
    // folder shows that mount now.
    if (MountTable::isAtOrBelow(entry->mountPoint, mount.mountPoint)) return notThere(Standing::Kind::covered, entry);
    // Held by a mount above the chosen one: the chosen file system is gone,
    // or still mounted and hidden by a mount made over a folder above it.
    for (const MountEntry& other : table)
        if (other.mountPoint == mount.mountPoint && isSameDrive(other, mount))
            return notThere(Standing::Kind::covered, entry);
    return notThere(Standing::Kind::notConnected);
}

bool isConnected(const QString& path, const QList<MountEntry>& table, const DriveRoots& roots,
                 const ShareFolderCheck& shareThere) {
    return standing(path, table, roots, shareThere).isThere();
}

QString driveName(const MountEntry& entry) {
    // The table's source is whatever the mount was given: one line, always.
    return OneLineText::visible(namesItsDrive(entry.source) ? entry.source : entry.fsType);
}

void forgetChoice(const QString& path) {
    const QMutexLocker lock(&choicesMutex());
    choices().remove(QDir::cleanPath(path));
}

void forgetEveryChoice() {
    const QMutexLocker lock(&choicesMutex());
    choices().clear();
}

void rememberStored(const QString& path, const DestinationMount& mount) {
    if (path.isEmpty() || mount.isEmpty()) return;
    const QMutexLocker lock(&choicesMutex());
    const QString clean = QDir::cleanPath(path);
    if (!choices().contains(clean)) choices().insert(clean, mount);
}

DestinationMount rememberedMount(const QString& path) {
    const QMutexLocker lock(&choicesMutex());
    return choices().value(QDir::cleanPath(path));
}

bool isOnCard(const QString& folder, const QString& cardRoot, const QList<MountEntry>& table) {
    if (folder.isEmpty() || cardRoot.isEmpty()) return false;
    const QString card = QDir::cleanPath(cardRoot);
    const QString clean = QDir::cleanPath(folder);
    if (MountTable::isAtOrBelow(clean, card)) return true;
    const MountEntry* cardMount = MountTable::visibleAt(table, card);
    const MountEntry* folderMount = MountTable::holding(table, clean);
    return cardMount && folderMount && folderMount->device == cardMount->device &&
           MountTable::isAtOrBelow(folderMount->root, cardMount->root);
}

}  // namespace DestinationDrive
