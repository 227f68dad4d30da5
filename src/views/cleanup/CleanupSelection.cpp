/*
 * Turns a card's copy proof and its scanned folders into the reason a folder is unproven, the
 * figures of what a deletion takes, and the first ticks. reasonOf() gives the verdict that
 * unprovenFolder() and preselect() both rest on, so with the same proof the folders listed as
 * unproven are those that start unticked. chosenFiles() and goingFilesOf() decide file by file
 * instead: on a card with a content-verified copy, gap files are left out of the going figures
 * even in a ticked folder. Nothing is kept between calls; only preselect() writes, through the
 * service.
 */
#include "views/cleanup/CleanupSelection.h"

#include "engine/CleanupService.h"


#include <algorithm>

namespace CleanupSelection {

// The checks run from the card down to the folder. The first answers hold for the whole card, so
// provenFolders is consulted only once the proof is known to speak for single files.
FolderProofReason reasonOf(const CardCopyProof& proof, const CleanupFolderItem& folder) {
    switch (proof.level) {
    case CopyProofLevel::none: return FolderProofReason::noVerifiedCopy;
    case CopyProofLevel::sizesChecked: return FolderProofReason::sizesOnly;
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return FolderProofReason::recordPredatesCheck;
    // A folder whose files the proof never saw is proven by nothing.
    if (folder.fileCount > 0 && proof.provenFolders.contains(folder.id)) return FolderProofReason::proven;
    return FolderProofReason::filesNotCovered;
}

std::optional<UnprovenFolder> unprovenFolder(const CardCleanupData& card, const CleanupFolderItem& folder,
                                             const CardCopyProof& proof) {
    const FolderProofReason reason = reasonOf(proof, folder);
    if (reason == FolderProofReason::proven) return std::nullopt;
    // Filled by position, so the values must follow the field order of UnprovenFolder. The lists
    // left empty here are filled below, some only for certain reasons.
    UnprovenFolder entry{card.id, folder.id, card.volume.shownName(), folder.relativePath, reason, {}, folder.isSelected, {}, {}, {}};
    FileGapCounts counts;
    for (const QString& path : proof.gapFilesByFolder.value(folder.id)) {
        const FileGap gap = proof.gaps.value(path, FileGap::notInCopy);
        entry.gapFiles.append({path, gap});
        counts.add(gap);
    }
    entry.gapCounts = counts.present();
    // reasonOf() can only say that files are uncovered; here that is narrowed down. The order
    // counts: the unrecorded test comes last and so replaces copiesGone when both hold, though
    // entry.copiesGone keeps its figures.
    if (reason == FolderProofReason::filesNotCovered) {
        entry.uncoveredFiles = proof.unprovenFilesByFolder.value(folder.id);
        const auto gone = proof.copiesGoneByFolder.constFind(folder.id);
        if (gone != proof.copiesGoneByFolder.cend()) {
            entry.reason = FolderProofReason::copiesGone;
            entry.copiesGone = *gone;
        }
        // Files the copy's record cannot speak for were never shown
        // to be missing from the copy: the folder says so instead.
        if (proof.foldersOnlyUnrecorded.contains(folder.id))
            entry.reason = proof.recordGap == CopyRecordGap::unreadable ? FolderProofReason::recordUnreadable
                                                                        : FolderProofReason::recordPredatesCheck;
    }
    return entry;
}

QList<UnprovenFolder> unprovenFolders(const QList<CardCleanupData>& cards, const ProofOf& proofOf) {
    QList<UnprovenFolder> unproven;
    for (const CardCleanupData& card : cards) {
        const CardCopyProof proof = proofOf(card);
        for (const CleanupFolderItem& folder : card.folders)
            if (std::optional<UnprovenFolder> entry = unprovenFolder(card, folder, proof)) unproven << *entry;
    }
    return unproven;
}

int goingFilesOf(const CardCopyProof& proof, const CleanupFolderItem& folder) {
    if (proof.level != CopyProofLevel::contentVerified) return folder.fileCount;
    // 10 files with 3 gaps give 7. More gaps than counted files give 0, not a negative figure.
    return std::max(0, folder.fileCount - int(proof.gapFilesByFolder.value(folder.id).size()));
}

ChosenFiles chosenFiles(const QList<CardCleanupData>& cards, const ProofOf& proofOf) {
    ChosenFiles chosen;
    FileGapCounts byGap;
    const auto countGoing = [&chosen](int files, qint64 bytes) {
        // A ticked folder whose files are all gaps stops here: 4 files with 4 gaps add no bytes
        // and no folder.
        if (files <= 0) return;
        chosen.goingFiles += files;
        chosen.goingBytes += std::max<qint64>(0, bytes);
        ++chosen.goingFolders;
    };
    for (const CardCleanupData& card : cards) {
        const CardCopyProof proof = proofOf ? proofOf(card) : CardCopyProof{};
        // A card without a content-verified copy loses what is ticked.
        if (proof.level != CopyProofLevel::contentVerified) {
            for (const CleanupFolderItem& folder : card.folders)
                if (folder.isSelected) countGoing(folder.fileCount, folder.totalSize);
            continue;
        }
        bool readsHere = false;
        for (const CleanupFolderItem& folder : card.folders) {
            if (!folder.isSelected) continue;
            const QStringList gapFiles = proof.gapFilesByFolder.value(folder.id);
            for (const QString& path : gapFiles) {
                // Grows in step with byGap, so the counts in stayingByGap add up to `staying`.
                ++chosen.staying;
                byGap.add(proof.gaps.value(path, FileGap::notInCopy));
            }
            countGoing(folder.fileCount - int(gapFiles.size()), folder.totalSize - proof.gapBytesByFolder.value(folder.id));
            const CardCopyProof::ReadAgain read = proof.readAgainByFolder.value(folder.id);
            chosen.cardFilesReadAgain += read.cardFiles;
            chosen.cardFileBytesReadAgain += read.cardFileBytes;
            chosen.copiesReadAgain += read.copies;
            chosen.copyBytesReadAgain += read.copyBytes;
            readsHere = readsHere || read.copies > 0;
        }
        // Destinations are taken only from a card with a ticked folder whose copies get read, and
        // a path shared by several cards is listed once.
        if (readsHere)
            for (const QString& destination : proof.unseenChangeDestinations)
                if (!chosen.readAgainAt.contains(destination)) chosen.readAgainAt << destination;
    }
    chosen.stayingByGap = byGap.present();
    return chosen;
}

// Calls `proofOf` without a check, unlike chosenFiles(), so it must hold a function. Each folder
// is set one way or the other, which overwrites ticks the user made before.
void preselect(CleanupService& service, const QList<CardCleanupData>& cards, const ProofOf& proofOf) {
    for (const CardCleanupData& card : cards) {
        const CardCopyProof proof = proofOf(card);
        for (const CleanupFolderItem& folder : card.folders)
            service.setFolderSelected(card.id, folder.id, reasonOf(proof, folder) == FolderProofReason::proven);
    }
}

}  // namespace CleanupSelection
