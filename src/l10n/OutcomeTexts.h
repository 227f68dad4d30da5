#pragma once

#include <QString>
#include <QStringList>

// Texts that say what a copy did beside its plan and why a file failed, in
// Chinese and English: on the completion card, the progress pane, the
// history, the CSV and PDF exports and in the engine's messages. They follow
// the language in force at each call, as every L10n text does.
namespace OutcomeTexts {

// Why one file failed. The system's own words stand in for a cause that has
// no text here (`otherCause`).
QString reasonNameTooLong();
QString reasonNoSpace();
QString reasonPermissionDenied();
QString reasonReadOnly();
QString reasonNotFound();
QString reasonReadWriteError();
QString reasonMissingAtDestination();
QString reasonSizeDiffers();
QString reasonContentDiffers();
QString reasonUnreadable();
QString reasonFolderBlocked();
QString reasonDestinationDisconnected();
// "A link stands in the way at /media/drive/CARD; nothing was written through it".
QString reasonLinkInTheWay(const QString& link);
// The same link named once for every file it kept out of the copy.
QString linkKeptFilesOut(const QString& link, qint64 count);
// A link at a checksum manifest's name, which the manifest was written
// beside as `writtenAs` ("SHA256_MANIFEST 1.json"; empty where a report from
// before did not keep it).
QString manifestBesideLink(const QString& link, const QString& writtenAs);
// A file that is no checksum manifest of this copy stood at a manifest's
// name (`taken`, as the destination names it): the manifest went beside it
// as `writtenAs`.
QString manifestBesideFile(const QString& taken, const QString& writtenAs);
// An earlier copy's manifests (`earlier`, by name) stand in `folder`: this
// copy's went beside them as `written`. Said once for the card, as news,
// not as somebody's file in the way.
QString manifestsBesideEarlierCopy(const QString& folder, const QStringList& earlier, const QStringList& written);
QString reasonCardDisconnected();
// A copy ended without waiting for a call on its destination that did not
// return: that call still holds the card and the drive.
QString destinationStoppedAnswering(const QString& root);
// The same when the backup folder's drive (or share) is the one that stopped.
QString backupStoppedAnswering(const QString& root);
// "DCIM/IMG_0005.JPG — File name too long for the destination".
QString fileWithReason(const QString& path, const QString& reason);
// The heading over the failed files of a copy.
QString failedFilesHeading(qint64 count);
// "… and 12 more" below the first files named.
QString andMoreFiles(qint64 count);
// "21 failed": the files of a running copy that failed so far.
QString failedCount(qint64 count);
// What a copy that ended unfinished placed: "180 of 201 files (97.2 MB)
// copied before it ended" for one that stopped early, or, for one that went
// through every file and some failed, "180 of 201 files (97.2 MB) copied,
// 21 failed".
QString copiedWhenEnded(qint64 copied, qint64 total, qint64 failed, const QString& bytes);

// The message of a copy in which files failed: "Copy failed: 2 files could
// not be copied" once some file was copied, "None of the 6 files could be copied"
// when none was; then the first paths and how many more.
QString partialCopy(qint64 failed, qint64 copiedInCall, const QString& firstPaths, qint64 more);
// The copy stopped because its destination drive went: `notCopied` files are not on it.
QString destinationDisconnected(const QString& root, qint64 notCopied);
// The copy stopped because its card went: `notCopied` files were not copied.
QString cardDisconnected(const QString& root, qint64 notCopied);
// The card went before `notVerified` files that had to be read from it were verified.
QString cardDisconnectedBeforeVerified(const QString& root, qint64 notVerified);
// That message without its paths: "Copy failed: 2 files could not be copied".
QString partialCopyHeading(qint64 failed, bool anyCopied);

// A card file written under a free name beside a different file of its name.
QString besideHeading(qint64 count);
QString besidePlacement(const QString& path, const QString& placedAs);

// The card's file count where the copy ended before listing the card.
QString filesNotListed();
QString fileCountUnknown();

// A job with a backup folder that ended before its backup copy began.
QString backupNotMade(const QString& path);

// The destination root (or the backup root) is not there at all.
QString destinationMissing(const QString& path);
QString backupMissing(const QString& path);
// The drive holding the root (or the backup root) lacks room for what the
// copy still writes (`writes`, worked out on what stands there, as the
// pre-copy sheet counts it): what it needs there, margin and other copies
// onto the drive included, and what it has.
QString destinationLacksRoom(const QString& path, const QString& need, const QString& available,
                             const QString& writes);
QString backupLacksRoom(const QString& path, const QString& need, const QString& available, const QString& writes);
// A figure of what a copy writes on a share, which tells no allocation unit:
// `bytes` (formatted) said to be bytes, not the room the share's disk gives them.
QString countedInBytes(const QString& bytes);
// The root lies on a drive that is not mounted now: its folder is the bare
// mount point on the disk beneath.
QString destinationNotConnected(const QString& path);
QString backupNotConnected(const QString& path);
// The same of a root on a share: the user connects a share, not a drive.
QString destinationShareNotConnected(const QString& path);
QString backupShareNotConnected(const QString& path);
// A drive `drive` has been mounted at `mountPoint` over the root (or over a
// folder between it and the file system it was chosen on) since it was
// chosen: writing there would fill that drive.
QString destinationCoveredByDrive(const QString& path, const QString& drive, const QString& mountPoint);
QString backupCoveredByDrive(const QString& path, const QString& drive, const QString& mountPoint);
// The drive holding the root (or the backup root) when it was chosen is not
// at its mount point `mountPoint`: another drive is mounted there.
QString destinationAnotherDrive(const QString& path, const QString& mountPoint);
QString backupAnotherDrive(const QString& path, const QString& mountPoint);
// The backup folder takes no new file: the engine's short text with the folder.
QString backupNotWritable(const QString& path);
// A backup refusal before the copy (the short texts above that the start bar
// shows too) as the alert and the report give it: nothing was written.
QString backupRefused(const QString& reason);
// The root is on the card being copied (inside it, or on its file system).
QString destinationOnCard(const QString& path);
QString backupOnCard(const QString& path);

}  // namespace OutcomeTexts
