/*
 * Builds the cleanup records from values the caller has already gathered and turns their paths,
 * sizes and media types into what the views show. The path helpers work purely on "/"-joined
 * strings and never look at the drive; throughout them an empty relative path stands for the card
 * root. Only the reveal methods reach outside, handing an absolute path to the file manager.
 */
#include "engine/CleanupRecords.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "platform/FileManagerReveal.h"

#include <utility>

QString cleanupMediaTypeLabel(CleanupMediaType type) {
    switch (type) {
    case CleanupMediaType::photo: return L10n::cleanupMediaPhoto();
    case CleanupMediaType::video: return L10n::cleanupMediaVideo();
    case CleanupMediaType::audio: return L10n::cleanupMediaAudio();
    case CleanupMediaType::mixed: return L10n::cleanupMediaMixed();
    }
    // Reached only by a value outside the enumerators. A new enumerator needs its own case here
    // and in cleanupMediaTypeIcon, or it is shown as a photo.
    return L10n::cleanupMediaPhoto();
}

QString cleanupMediaTypeIcon(CleanupMediaType type) {
    switch (type) {
    case CleanupMediaType::photo: return QStringLiteral("photo.stack");
    case CleanupMediaType::video: return QStringLiteral("video.stack");
    case CleanupMediaType::audio: return QStringLiteral("waveform");
    case CleanupMediaType::mixed: return QStringLiteral("square.stack.3d.up");
    }
    return QStringLiteral("photo.stack");
}

// Splitting a non-empty string gives at least one part, so taking the last one is valid:
// "DCIM/100" gives "100", and "DCIM" gives itself.
QString cleanupDisplayName(const QString& relativePath) {
    if (relativePath.isEmpty()) return cleanupFolderLabel(relativePath);
    return relativePath.split(QLatin1Char('/')).constLast();
}

// Three outcomes: "DCIM/100" gives "DCIM", a top-level "DCIM" leaves nothing and becomes "/", and
// the card root gives an empty string, which tells "no parent" apart from "parent is the root".
QString cleanupParentPath(const QString& relativePath) {
    if (relativePath.isEmpty()) return {};
    QStringList parts = relativePath.split(QLatin1Char('/'));
    parts.removeLast();
    const QString parent = parts.join(QLatin1Char('/'));
    return parent.isEmpty() ? QStringLiteral("/") : parent;
}

QString cleanupFolderLabel(const QString& relativePath) {
    // "/" alone reads as nothing at all in a list of folders.
    return relativePath.isEmpty() ? L10n::cleanupCardRoot() : relativePath;
}

// The root case avoids a leading "/", keeping the result relative: "" and "a.mov" give "a.mov",
// while "DCIM" and "a.mov" give "DCIM/a.mov".
QString cleanupFilePath(const QString& folderPath, const QString& name) {
    return folderPath.isEmpty() ? name : folderPath + QLatin1Char('/') + name;
}

// The `id` is absent from the list, so each construction draws a new one. As the defaulted
// comparison includes it, two items built from the same values are unequal, while a copy equals
// its source until a field changes.
CleanupFolderItem::CleanupFolderItem(QString url, QString relativePath, CleanupMediaType mediaType, int fileCount,
                                     qint64 totalSize, bool isSelected, int previewFileCount,
                                     qint64 previewTotalSize)
    : url(std::move(url)),
      relativePath(std::move(relativePath)),
      mediaType(mediaType),
      fileCount(fileCount),
      totalSize(totalSize),
      isSelected(isSelected),
      previewFileCount(previewFileCount),
      previewTotalSize(previewTotalSize) {}

// Formats the size of the whole folder, not the preview share held in previewTotalSize.
QString CleanupFolderItem::formattedSize() const { return ByteFormatter::format(totalSize); }

void CleanupFolderItem::revealInFinder() const { FileManagerReveal::showItems({url}); }

// Equality looks at the `id` alone, so a copy with a changed selection still equals its source.
EmptyFolderItem::EmptyFolderItem(QString url, QString relativePath, bool isSelected)
    : url(std::move(url)), relativePath(std::move(relativePath)), isSelected(isSelected) {}

CleanupTrashFileItem::CleanupTrashFileItem(QString name, QString relativePath, QString fullPath, qint64 size)
    : name(std::move(name)), relativePath(std::move(relativePath)), fullPath(std::move(fullPath)), size(size) {}

QString CleanupTrashFileItem::formattedSize() const { return ByteFormatter::format(size); }

void CleanupTrashFileItem::revealInFinder() const { FileManagerReveal::showItems({fullPath}); }

CleanupListFileItem::CleanupListFileItem(QString name, QString fullPath, qint64 size, bool isVideo,
                                         QString fileExtension)
    : name(std::move(name)),
      fullPath(std::move(fullPath)),
      size(size),
      isVideo(isVideo),
      fileExtension(std::move(fileExtension)) {}

QString CleanupListFileItem::formattedSize() const { return ByteFormatter::format(size); }

void CleanupListFileItem::revealInFinder() const { FileManagerReveal::showItems({fullPath}); }

// Takes the lists by value and moves them in, so a caller that passes temporaries pays for no deep
// copy. trashSize is stored as given and not summed from trashFiles; the caller keeps the two in
// step.
CardCleanupData::CardCleanupData(VolumeInfo volume, QList<CleanupFolderItem> folders,
                                 QList<EmptyFolderItem> emptyFolders, bool isExpanded, ScanStatus scanStatus,
                                 QList<CleanupTrashFileItem> trashFiles, qint64 trashSize, bool trashExistsButDenied)
    : volume(std::move(volume)),
      folders(std::move(folders)),
      emptyFolders(std::move(emptyFolders)),
      isExpanded(isExpanded),
      scanStatus(scanStatus),
      trashFiles(std::move(trashFiles)),
      trashSize(trashSize),
      trashExistsButDenied(trashExistsButDenied) {}
