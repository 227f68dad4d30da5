#include "platform/DestinationNameRules.h"

#include "platform/DriveFileSystem.h"

#include <QDir>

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

DestinationNameRules DestinationNameRules::of(const QString& folder, const QString& mountInfoPath) {
    DestinationNameRules rules;
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    rules.maxNameBytes = NameLimit::of(path);
    const QList<MountEntry> table = MountTable::read(mountInfoPath);
    if (const MountEntry* mount = MountTable::holding(table, path)) {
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
