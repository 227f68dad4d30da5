#include "platform/DestinationNameRules.h"

#include "platform/DriveFileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What Windows reserves in names, and so what FAT, exFAT and SMB servers
// refuse: the printable ones and every control character.
QString windowsReservedCharacters() {
    QString reserved = QStringLiteral("\"*:<>?\\|");
    for (char16_t c = 1; c < 0x20; ++c) reserved += QChar(c);
    return reserved;
}

}  // namespace

QString DestinationNameRules::namingFileSystemOf(const MountEntry& mount) {
    if (!MountTable::isLocalDriveFuse(mount.fsType)) return mount.fsType;
    const QString drive = DriveFileSystem::ofFuseMount(mount);
    return drive.isEmpty() ? mount.fsType : drive;
}

QString DestinationNameRules::refusedCharactersOf(const QString& fsType, const QString& path) {
    // A FUSE drive whose own file system cannot be told takes the FAT rules:
    // names that FAT takes, NTFS takes too.
    static const QStringList windowsLike = {
        QStringLiteral("vfat"),         QStringLiteral("msdos"),      QStringLiteral("exfat"),
        QStringLiteral("fat"),          QStringLiteral("umsdos"),     QStringLiteral("fuseblk"),
        QStringLiteral("fuse.fusefat"), QStringLiteral("fuse.exfat"), QStringLiteral("fuse.exfat-fuse"),
        QStringLiteral("fuse.mount.exfat-fuse")};
    const bool gvfsSmb = MountTable::isGvfsFileSystem(fsType) && path.contains(QLatin1String("/smb-share:"));
    if (windowsLike.contains(fsType) || MountTable::isSmbFileSystem(fsType) || gvfsSmb)
        return windowsReservedCharacters();
    return {};
}

namespace {

// The mount that holds `path`, asked of the nearest existing folder at or
// above it as opened (a folder reached through a link lies on the drive the
// link leads to). A table that lists that mount neither by id nor by device
// (one made up, not the kernel's) is asked for the folder's resolved path.
const MountEntry* mountHolding(const QList<MountEntry>& table, const QString& path) {
    QString probe = path;
    for (int level = 0; level < 64 && !probe.isEmpty(); ++level) {
        const int fd = ::open(QFile::encodeName(probe).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0) {
            const MountEntry* mount = MountTable::holdingOpen(table, fd);
            ::close(fd);
            if (mount) return mount;
            const QString resolved = QFileInfo(probe).canonicalFilePath();
            return MountTable::holding(table, resolved.isEmpty() ? probe : resolved);
        }
        if (probe == QLatin1String("/")) break;
        probe = QFileInfo(probe).path();
    }
    return MountTable::holding(table, path);
}

}  // namespace

DestinationNameRules DestinationNameRules::of(const QString& folder, const QString& mountInfoPath) {
    DestinationNameRules rules;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    rules.maxNameBytes = NameLimit::of(path);
    const QList<MountEntry> table = MountTable::read(mountInfoPath);
    if (const MountEntry* mount = mountHolding(table, path)) {
        rules.fileSystem = namingFileSystemOf(*mount);
        rules.refusedCharacters = refusedCharactersOf(rules.fileSystem, path);
    }
    return rules;
}

DestinationNameRules DestinationNameRules::strictest(const DestinationNameRules& other) const {
    DestinationNameRules both = *this;
    both.maxNameBytes = std::min(maxNameBytes, other.maxNameBytes);
    for (const QChar c : other.refusedCharacters)
        if (!both.refusedCharacters.contains(c)) both.refusedCharacters += c;
    if (both.fileSystem.isEmpty() || (refusedCharacters.isEmpty() && !other.refusedCharacters.isEmpty()))
        both.fileSystem = other.fileSystem;
    return both;
}
