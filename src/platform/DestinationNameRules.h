#pragma once

#include "platform/MountTable.h"
#include "platform/NameLimit.h"

#include <QString>

// What names the file system of a destination takes: how long a name may
// be, and which characters it refuses besides "/" and NUL (which no file
// system takes). FAT, exFAT and SMB shares refuse the characters Windows
// reserves, also where a FUSE driver serves the drive; the Linux file
// systems refuse none.
struct DestinationNameRules {
    int maxNameBytes = NameLimit::kDefault;
    QString refusedCharacters;
    QString fileSystem;  // the kernel's type name of the strictest file system; "" when unknown

    // The rules of the file system holding `folder` as opened (the nearest
    // existing folder above it is asked when it does not exist yet; a folder
    // reached through a link follows the drive it leads to). It asks the file
    // system, which may block: never on the GUI thread.
    static DestinationNameRules of(const QString& folder,
                                   const QString& mountInfoPath = QString::fromLatin1(MountTable::kDefaultPath));

    // The type whose rules names on `mount` follow: its kernel type, or for a
    // drive served through FUSE the drive's own file system ("fuse.fusefat"
    // → "vfat", an exFAT "fuseblk" → "exfat"). May read the drive.
    static QString namingFileSystemOf(const MountEntry& mount);

    // The characters a file system of kernel type `fsType` refuses in names;
    // `path` tells a folder of a GVfs SMB share ("smb-share:…") from other
    // GVfs mounts.
    static QString refusedCharactersOf(const QString& fsType, const QString& path = QString());

    // Names both destinations take: the shorter limit, every refused character.
    DestinationNameRules strictest(const DestinationNameRules& other) const;

    bool operator==(const DestinationNameRules&) const = default;
};
