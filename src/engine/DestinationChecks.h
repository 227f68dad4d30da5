#pragma once

#include <QString>

#include <functional>
#include <optional>

// The two checks that guard a copy job before any byte is copied: can the
// destination take a new file, and does it have room for the card.
namespace DestinationChecks {

inline constexpr qint64 kMinimumMargin = 100'000'000;

// 5% of the total (truncated), never less than 100,000,000 bytes.
qint64 spaceMargin(qint64 totalBytes);
qint64 spaceNeeded(qint64 totalBytes);

// Writes ".Vovi_write_test_" + 6 hex digits holding "Vovi" into `folder`
// (exclusive create through a temporary name, never through a link), checks
// it with lstat and removes it with unlink. False, with a console line, when
// any of that fails.
// `shownAs`: the folder's name in the console line, when `folder` is a
// bound path (see BoundDestination).
bool checkWritable(const QString& folder, const QString& shownAs = {});
// Whether a folder stands at `folder` (a link to one counts). False only
// when nothing is there (or something that is no folder): a folder that
// cannot be looked at for another reason, such as its permissions, is there.
bool folderExists(const QString& folder);

// What the volume holding a folder tells about its capacity. Each figure may
// be missing; `readError` is set when the volume could not be asked at all.
struct SpaceFigures {
    std::optional<bool> isLocal;
    std::optional<qint64> available;
    std::optional<qint64> total;
    QString readError;
    // The file system's device number: two folders with one share one free space.
    std::optional<quint64> device = std::nullopt;
    // The unit it allocates files in (its fundamental block: the cluster on
    // FAT and exFAT), as it reports it; a share's says nothing of its disk.
    std::optional<qint64> allocationUnit = std::nullopt;
};

// statvfs/statfs of the folder (or of its nearest existing parent).
SpaceFigures probeSpace(const QString& folder);
// The same of the folder open at `folderFd`: a bound root is measured on the
// file system it is bound to, never on what its mount point shows now.
SpaceFigures probeSpaceOf(int folderFd);

// Whether the volume holding `path` lies on another machine (NFS, SMB/CIFS,
// AFS, Ceph, 9P, FUSE shares such as GVfs and sshfs). False when unknown.
// A drive that a FUSE driver mounts from a block device (ntfs-3g,
// exfat-fuse: type "fuseblk") is local.
bool isNetworkVolume(const QString& path);

// The rule behind isNetworkVolume: the statfs magic, and for FUSE the mount
// table's file-system type of the mount that holds the path.
bool isNetworkFileSystem(unsigned long statfsType, const QString& mountFsType);

// The space rule: a network volume that reports no capacity passes, as does a
// local one whose total capacity is reported as 0 (a FUSE FAT drive); a local
// one whose capacity cannot be learnt fails. Writes the console and engine-log
// lines of each outcome. `keptForOthers`: bytes other copies running into the
// same file system (the job's own destination copy, for its backup) still
// have to write; they are needed on top. `totalBytes` is what this copy
// still writes, not the card's total.
// `shortfall`, when given, is filled on a refusal with the figures the user
// is told (see SpaceShortfall).
struct SpaceShortfall {
    qint64 writes = 0;                 // what this copy still writes
    qint64 need = 0;                   // this copy's bytes, margin and the others' included
    std::optional<qint64> available;  // none when the drive did not tell
};
bool checkSpace(const QString& folder, qint64 totalBytes, const SpaceFigures& figures,
                const std::function<void(const QString&)>& log, qint64 keptForOthers = 0,
                SpaceShortfall* shortfall = nullptr);

}  // namespace DestinationChecks
