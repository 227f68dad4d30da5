#pragma once

#include "engine/FileEntry.h"
#include "model/CopyManifestState.h"
#include "model/CopyRequest.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <optional>


// An earlier copy of a card into the same destination root that stopped
// before the card was whole, as the card's own resume record tells. When its
// folder is not the one the card's naming gives it now (another project
// name, naming rule or date), the user chooses where the copy goes: the
// earlier folder (its files kept and proven) or the folder now named.
struct InterruptedCopy {
    QString folder;  // the card folder it wrote into, right below the root
    qint64 completedFiles = 0;
    qint64 totalFiles = 0;
    // The folder is the named one with the " (2)" … a batch gave the card:
    // the copy continues there without asking.
    bool namedAlike = false;
    // It copied something to continue from.
    bool copiedSomething = false;
    bool operator==(const InterruptedCopy&) const = default;

    // Whether the user is asked where the copy goes.
    bool offersChoice() const { return !namedAlike && copiedSomething; }

    // The earlier copy of `request`'s card, when its record is this card's
    // own (its label, and its files as `files` lists them now) and it wrote
    // into a card folder other than `namedFolder` that is still there.
    // Reads the destination: not for the GUI thread.
    static std::optional<InterruptedCopy> find(const CopyRequest& request, const QList<FileEntry>& files,
                                               const QString& namedFolder);

    // Whether `record` is the resume record of the card `label` whose files
    // give `identity`.
    static bool isOwnRecord(const CopyManifestState* record, const QString& label, const QString& identity);
    // Whether `record` is damaged for a card of `cardFiles` files: it names
    // more part files than the card has files, which no copy of the card
    // leaves (one part file per file at most). Such a record was planted or
    // broken; it is set aside without walking its list.
    static bool namesMorePartFilesThanFiles(const CopyManifestState& record, qint64 cardFiles);
    // Whether the run `record` describes left anything to continue from: a
    // file copied whole, or part of a large one. A run that ended before
    // that leaves nothing to keep.
    static bool leftSomething(const CopyManifestState& record);
    // Whether `recorded` is the folder `named` names: the same, or the
    // " (2)" … a batch gave the card beside another card of its name.
    static bool sameNaming(const QString& recorded, const QString& named);

    // Removes the earlier copy's unfinished files from its card folder
    // `folder`, once the copy goes elsewhere: the part files named after a
    // target of one of `files` there (its relative path at the end of the
    // target's path, or in a `flat` copy its name), regular files no longer
    // than the card file. Nothing else in the folder is touched: its whole
    // files stay. Reads the destination: not for the GUI thread.
    struct RemovedParts {
        qint64 files = 0;
        qint64 bytes = 0;
    };
    // What stops the walk of the folder before its end: a destination decides
    // what its listings give, and one may never end.
    struct WalkStops {
        const std::atomic<bool>* cancel = nullptr;  // raised by cancel
        std::function<bool()> driveThere;           // false once the drive went
    };
    // How a card's resume record is read back (see
    // CopyManifestState::ReadLimits): within what a record of `files` can
    // hold, and only until `stops` say otherwise.
    static CopyManifestState::ReadLimits recordLimits(const QList<FileEntry>& files, const WalkStops& stops);
    // The most entries of the folder looked at, "." and ".." among them.
    static constexpr qint64 kMostEntriesWalked = qint64(1) << 18;
    static RemovedParts removeUnfinishedParts(const QString& folder, const QList<FileEntry>& files, bool flat,
                                              const WalkStops& stops);
};
