#pragma once

#include "engine/CleanupRecords.h"
#include "engine/CardCopyProof.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

class CleanupService;

// Why a media folder is, or is not, proven by a content-verified copy of its
// own card. Only a proven folder is ever ticked for the user.
enum class FolderProofReason {
    proven,
    noVerifiedCopy,       // no completed, verified copy of this card holds its marker
    sizesOnly,            // the copy was verified by sizes only: content never read back
    recordPredatesCheck,  // the copy's record was written before each file was recorded
    recordUnreadable,     // the copy's record of every file is missing or cannot be read
    filesNotCovered,      // files in the folder that the card's verified copy did not cover
    copiesGone,           // covered, but copies are no longer at the destination as the copy left them
};

// One media folder that is not proven, with what the user needs to judge it.
struct UnprovenFolder {
    QUuid cardID;
    QUuid folderID;
    QString cardName;
    QString relativePath;
    FolderProofReason reason = FolderProofReason::noVerifiedCopy;
    // For filesNotCovered: the folder's files the copy did not cover; for
    // copiesGone: those whose copies are gone. Card-relative.
    QStringList uncoveredFiles;
    bool isSelected = false;
    // For copiesGone: how many copies, and why.
    CopiesGone copiesGone;
    // Of a card that has a content-verified copy listing its files: every
    // file of the folder that copy does not prove, with why, in the order
    // the user reads them, and how many of each kind (in FileGap order).
    QList<std::pair<QString, FileGap>> gapFiles;
    QList<std::pair<FileGap, int>> gapCounts;

    bool operator==(const UnprovenFolder&) const = default;
};

// The one selection rule of the cleanup pane, whatever the way in (a scan
// from the card step, the quick clean, "Clean Card", a rescan after a
// deletion): after a scan, a media folder starts ticked only when every media
// file in it is proven by a content-verified copy of this card. Footage that
// may exist nowhere else is never preselected for deletion; the user may
// still tick it by hand. Empty folders hold no footage and keep the scan's
// own choice, and the card's trash goes with any deletion as before.
namespace CleanupSelection {

using ProofOf = std::function<CardCopyProof(const CardCleanupData&)>;

FolderProofReason reasonOf(const CardCopyProof& proof, const CleanupFolderItem& folder);

// The media folders of the cards that are not proven, card by card in list order.
QList<UnprovenFolder> unprovenFolders(const QList<CardCleanupData>& cards, const ProofOf& proofOf);
// One folder of `card` as that list names it; none when it is proven.
std::optional<UnprovenFolder> unprovenFolder(const CardCleanupData& card, const CleanupFolderItem& folder,
                                             const CardCopyProof& proof);

// What the deletion will make of the chosen media files, by the rule it
// applies to each: of a card that has a content-verified copy, a file that
// copy does not prove stays, whatever was ticked.
struct ChosenFiles {
    // The chosen media files that will go, their bytes, and the ticked
    // folders that lose at least one of them: what the figures before the
    // deletion count.
    int goingFiles = 0;
    qint64 goingBytes = 0;
    int goingFolders = 0;
    // The chosen files that will stay, by why, in FileGap order.
    int staying = 0;
    QList<std::pair<FileGap, int>> stayingByGap;
    // What the deletion reads again whole before the chosen card files go:
    // card files and copies apart, as they will be read; and where copies
    // are read because their drive keeps no change time of its own.
    int cardFilesReadAgain = 0;
    qint64 cardFileBytesReadAgain = 0;
    int copiesReadAgain = 0;
    qint64 copyBytesReadAgain = 0;
    QStringList readAgainAt;
    bool readsAgain() const { return cardFilesReadAgain > 0 || copiesReadAgain > 0; }
};
// How many of the folder's media files a deletion takes once it is ticked,
// by the same rule: all of them on a card without a content-verified copy,
// else those the copy proves.
int goingFilesOf(const CardCopyProof& proof, const CleanupFolderItem& folder);
// Without `proofOf` every card counts as one without a verified copy.
ChosenFiles chosenFiles(const QList<CardCleanupData>& cards, const ProofOf& proofOf);

// Ticks exactly the proven media folders of the cards and unticks every other one.
void preselect(CleanupService& service, const QList<CardCleanupData>& cards, const ProofOf& proofOf);

}  // namespace CleanupSelection
