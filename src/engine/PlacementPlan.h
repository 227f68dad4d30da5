#pragma once

#include "engine/FilePlacement.h"
#include "engine/InterruptedCopy.h"
#include "model/CopyRequest.h"

#include <QDate>
#include <QList>
#include <QString>

#include <atomic>
#include <optional>

// What one card's copy would make below its destination, worked out before
// the copy: the card listed as its copy lists it (same filters) and every
// file placed by the copy's own rule (FilePlacement). The destination pane
// and the pre-copy sheet show it, so what the user confirms is where the
// files go.
struct PlacementPlan {
    // One folder that receives files, with how many land directly in it.
    struct FolderFiles {
        FilePlacement::Folder folder;
        qint64 files = 0;
        bool operator==(const FolderFiles&) const = default;
    };

    QString destinationRoot;    // the card's own destination
    QString cardFolder;         // the folder the copy uses; "" when the files go into the root itself
    QString namedFolder;        // the folder the card's naming gives it now
    QList<FolderFiles> folders;  // by relative path, each once
    qint64 fileCount = 0;       // every listed file, placed or not
    qint64 byteCount = 0;       // their bytes
    // What the copy still writes, as far as a look at the destination tells:
    // the card's bytes less the files standing at their targets with the
    // card file's size and time and the part files there. The copy proves
    // those before it keeps them, and asks for its room again by what it
    // proves: this figure never asks for more than the copy will. It is
    // the room those writes take on the drive (see CopyRoom), each file in
    // whole allocation units with the folders the copy makes.
    qint64 bytesStillToWrite = 0;
    // The destination tells no allocation unit (a share): the figure is bytes.
    bool roomInBytes = false;
    qint64 unplacedCount = 0;   // files of folders beyond the cap, so not placed
    bool readable = true;       // false: the card could not be listed
    // The card's interrupted earlier copy in a folder other than the one now
    // named; the copy continues there when the request asks for it.
    std::optional<InterruptedCopy> earlierCopy;
    bool operator==(const PlacementPlan&) const = default;

    // Every folder the copy would create or fill below the root, the
    // folders above those that receive files and the card folder included
    // ("A", "A/B" …), relative to the destination root.
    QStringList folderPaths() const;

    // Lists the card of `request` and places its files. Looks at the card and
    // at the destination (the photo and video folders there may already be,
    // the card's earlier copy): not for the GUI thread. Every file is counted
    // in its folder; past `placeAtMost` folders, files are only counted.
    // `cancel` stops the listing early.
    static PlacementPlan forCard(const CopyRequest& request, qsizetype placeAtMost,
                                 const std::atomic<bool>* cancel = nullptr, const QDate& today = QDate::currentDate());
    // The same over files already listed.
    static PlacementPlan forFiles(const CopyRequest& request, const QList<FileEntry>& files, qsizetype placeAtMost);
};
