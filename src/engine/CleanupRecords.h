#pragma once

#include "model/VolumeInfo.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// The value records of the card cleanup: one CardCleanupData per card with its
// media folders, empty folders and trash files, and the file lists of single
// folders loaded on demand.

enum class CleanupMediaType { photo, video, audio, mixed };

// Localized label of a media type.
QString cleanupMediaTypeLabel(CleanupMediaType type);
// The symbol name the views draw for a media type.
QString cleanupMediaTypeIcon(CleanupMediaType type);

enum class ScanStatus { pending, scanning, done };

// The last part of a "/"-joined relative path, and the rest ("/" when nothing is left).
// The card root itself (the empty path) is named "/", with no parent.
QString cleanupDisplayName(const QString& relativePath);
QString cleanupParentPath(const QString& relativePath);
// A folder's path as people read it: "/" for the card root.
QString cleanupFolderLabel(const QString& relativePath);
// The path below the card root of the file `name` in the folder at `folderPath`.
QString cleanupFilePath(const QString& folderPath, const QString& name);

// One media folder of a card: a folder that directly holds media files. The
// card root is one too when media lie in it (cameras that record there), with
// the empty relative path.
struct CleanupFolderItem {
    QUuid id = QUuid::createUuid();
    QString url;           // absolute path of the folder
    QString relativePath;  // below the card root, "/"-joined, no leading "/"
    CleanupMediaType mediaType = CleanupMediaType::photo;
    int fileCount = 0;
    qint64 totalSize = 0;
    bool isSelected = true;
    int previewFileCount = 0;
    qint64 previewTotalSize = 0;

    CleanupFolderItem() = default;
    CleanupFolderItem(QString url, QString relativePath, CleanupMediaType mediaType, int fileCount,
                      qint64 totalSize, bool isSelected = true, int previewFileCount = 0,
                      qint64 previewTotalSize = 0);

    QString displayName() const { return cleanupDisplayName(relativePath); }
    QString parentPath() const { return cleanupParentPath(relativePath); }
    QString formattedSize() const;
    // Opens a file-manager window with the folder selected.
    void revealInFinder() const;

    bool operator==(const CleanupFolderItem&) const = default;
};

// One empty folder of a card. Two items are the same item when their ids match.
struct EmptyFolderItem {
    QUuid id = QUuid::createUuid();
    QString url;
    QString relativePath;
    bool isSelected = true;

    EmptyFolderItem() = default;
    EmptyFolderItem(QString url, QString relativePath, bool isSelected = true);

    QString displayName() const { return cleanupDisplayName(relativePath); }
    QString parentPath() const { return cleanupParentPath(relativePath); }

    bool operator==(const EmptyFolderItem& other) const { return id == other.id; }
};

// One file inside a card's trash folder.
struct CleanupTrashFileItem {
    QUuid id = QUuid::createUuid();
    QString name;
    QString relativePath;  // below the trash folder
    QString fullPath;
    qint64 size = 0;

    CleanupTrashFileItem() = default;
    CleanupTrashFileItem(QString name, QString relativePath, QString fullPath, qint64 size);

    QString formattedSize() const;
    void revealInFinder() const;

    bool operator==(const CleanupTrashFileItem&) const = default;
};

// One file of a media folder's file list.
struct CleanupListFileItem {
    QUuid id = QUuid::createUuid();
    QString name;
    QString fullPath;
    qint64 size = 0;
    bool isVideo = false;
    QString fileExtension;  // lower case, no dot

    CleanupListFileItem() = default;
    CleanupListFileItem(QString name, QString fullPath, qint64 size, bool isVideo, QString fileExtension);

    QString formattedSize() const;
    void revealInFinder() const;

    bool operator==(const CleanupListFileItem&) const = default;
};

// One card's cleanup state.
struct CardCleanupData {
    QUuid id = QUuid::createUuid();
    VolumeInfo volume;
    QList<CleanupFolderItem> folders;
    QList<EmptyFolderItem> emptyFolders;
    bool isExpanded = true;
    ScanStatus scanStatus = ScanStatus::pending;
    QList<CleanupTrashFileItem> trashFiles;
    qint64 trashSize = 0;
    bool trashExistsButDenied = false;

    CardCleanupData() = default;
    explicit CardCleanupData(VolumeInfo volume, QList<CleanupFolderItem> folders = {},
                             QList<EmptyFolderItem> emptyFolders = {}, bool isExpanded = true,
                             ScanStatus scanStatus = ScanStatus::pending, QList<CleanupTrashFileItem> trashFiles = {},
                             qint64 trashSize = 0, bool trashExistsButDenied = false);

    bool hasTrash() const { return !trashFiles.isEmpty() || trashExistsButDenied; }

    bool operator==(const CardCleanupData&) const = default;
};
