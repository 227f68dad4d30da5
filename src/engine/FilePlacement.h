#pragma once

#include "engine/FileEntry.h"
#include "engine/FolderPattern.h"
#include "model/CopyRequest.h"
#include "model/FolderStructureTemplate.h"
#include "model/MediaCategory.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class CopyJob;

// Where a copy puts each file of a card, below the destination root: the card
// folder (none when the card's files go into the root itself), the folder
// template's folders (resolved with the file's own date), the photo or video
// folder (when the split is on and the card holds both), then the file's own
// folders on the card (none for a media-only copy, which lays every file flat).
// The copy plans every target with it and the destination pane draws its
// preview with it, so what the user is shown is where the files land.
class FilePlacement {
public:
    // The folder one file lands in, part by part; a part it does not have is "".
    struct Folder {
        QString cardFolder;
        QString templatePath;  // one or more levels
        QString mediaFolder;   // the photo or video folder
        MediaCategory::Kind mediaKind = MediaCategory::other;
        QString cardPath;      // the file's own folders on the card
        // The parts joined with "/": the folder relative to the destination root.
        QString relative() const;
        bool operator==(const Folder&) const = default;
    };

    // The name of the photo or video folder below `folder` (relative to the
    // destination root, "" for the root itself). The copy keeps a folder that
    // is already there in either language (MediaTypeFolder).
    using MediaFolderNamer = std::function<QString(const QString& folder, MediaCategory::Kind kind)>;

    // The rule of one job. The template catalogue and the stored affix
    // separator are read here, once, so every file of the job is placed by
    // the same choice. `mixedMedia`: see hasMixedMedia().
    FilePlacement(const CopyJob& job, bool mixedMedia);
    // The same with the catalogue's template and the separator given.
    FilePlacement(const CopyJob& job, bool mixedMedia, const std::optional<FolderStructureTemplate>& found,
                  const QString& separator);

    // Whether a card's files are split into photo and video folders: the job
    // asks for it and the files hold both photos and videos (audio and other
    // files make no difference).
    static bool hasMixedMedia(bool autoSplitMediaTypes, const QList<FileEntry>& files);

    Folder folderOf(const FileEntry& entry, const MediaFolderNamer& mediaFolderName) const;
    // The copy's path relative to its folder's start: the file's card path,
    // or its name alone for a media-only copy.
    QString leafOf(const FileEntry& entry) const;

    // Each card's request of a batch as the copy runs it: the card's own values
    // over the shared ones, and a folder of its own for a card whose folder
    // another card of the batch already takes (" (2)", " (3)" … appended).
    // `notes` gets one line for each folder so changed.
    static QList<CopyRequest> cardRequests(const BatchCopyRequest& batch, QStringList* notes = nullptr);

private:
    QString templatePathOf(const FileEntry& entry) const;

    bool m_mixedMedia = false;
    bool m_flat = false;
    QString m_cardFolder;
    FolderPattern::Request m_pattern;
    std::optional<FolderStructureTemplate> m_found;
    QString m_separator;
};
