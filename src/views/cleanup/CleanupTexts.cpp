#include "views/cleanup/CleanupTexts.h"

#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"

#include <algorithm>


namespace CleanupTexts {

QStringList unreadableTrashCards(const QList<CardCleanupData>& cards) {
    QStringList names;
    for (const CardCleanupData& card : cards)
        if (card.trashExistsButDenied) names << card.volume.name;
    return names;
}

QString folderStepDeleteLabel(const CleanupService& service) {
    const int trash = service.anyTrash() ? service.totalTrashCount() : 0;
    return L10n::cleanupDeleteLabel(service.selectedFileCount(), service.selectedEmptyCount(), trash,
                                    unreadableTrashCards(service.cardDataList()));
}

QString confirmDeleteLabel(const CleanupService& service) {
    return L10n::cleanupPermanentDeleteLabel(service.selectedFileCount(), service.selectedEmptyCount(),
                                             service.totalTrashCount(), unreadableTrashCards(service.cardDataList()));
}

QString joinCardNames(const QStringList& names) {
    return names.join(L10n::lang() == AppLanguage::english ? QStringLiteral(", ") : QStringLiteral("、"));
}

QString alertMessage(const CleanupService& service, const QList<UnprovenFolder>& unproven) {
    QString message = L10n::cleanupAlertSummary(service.selectedFileCount(), service.selectedFormattedSize(),
                                                service.selectedEmptyCount(), service.totalTrashCount(),
                                                service.totalTrashFormattedSize(),
                                                unreadableTrashCards(service.cardDataList()));
    // Only what this deletion takes is warned about: a card or folder left
    // unticked loses nothing, however little its copy proves.
    const bool withCard = spansCards(unproven);
    QStringList ticked;
    QStringList cardsWithoutCopy;
    for (const UnprovenFolder& folder : unproven) {
        if (!folder.isSelected) continue;
        ticked << unprovenFolderName(folder, withCard);
        if (folder.reason == FolderProofReason::noVerifiedCopy && !cardsWithoutCopy.contains(folder.cardName))
            cardsWithoutCopy << folder.cardName;
    }
    if (!cardsWithoutCopy.isEmpty()) message += L10n::cleanupMissingCardsWarning(joinCardNames(cardsWithoutCopy));
    // Every folder ticked by hand that no copy proves is named, however many:
    // this is the last thing the user reads before the footage is gone.
    if (!ticked.isEmpty()) message += L10n::cleanupAlertUnprovenFolders(joinCardNames(ticked));
    const int provenTicked = int(service.selectedFolders().size()) - int(ticked.size());
    if (!service.selectedFolders().isEmpty()) message += L10n::cleanupAlertProvenFolders(std::max(0, provenTicked));
    return message;
}

QString copiesGoneReason(const CopiesGone& gone) {
    QStringList reasons;
    if (gone.destinationGone > 0) reasons << L10n::cleanupReasonDestinationNotConnected();
    if (gone.missing > 0) reasons << L10n::cleanupReasonCopiesGone(gone.missing);
    if (gone.otherSize > 0) reasons << L10n::cleanupReasonCopiesOtherSize(gone.otherSize);
    return reasons.join(L10n::lang() == AppLanguage::english ? QStringLiteral("; ") : QStringLiteral("；"));
}

QString folderReasonText(const UnprovenFolder& folder, int maxNames) {
    switch (folder.reason) {
    case FolderProofReason::proven: return {};
    case FolderProofReason::noVerifiedCopy: return L10n::cleanupReasonNoVerifiedCopy();
    case FolderProofReason::sizesOnly: return L10n::cleanupReasonSizesOnly();
    case FolderProofReason::recordPredatesCheck:
        if (folder.uncoveredFiles.isEmpty()) return L10n::cleanupReasonRecordPredates();
        return L10n::cleanupRecordPredatesDesc(int(folder.uncoveredFiles.size()));
    case FolderProofReason::recordUnreadable: return L10n::cleanupRecordUnreadableDesc(int(folder.uncoveredFiles.size()));
    case FolderProofReason::copiesGone: return copiesGoneReason(folder.copiesGone);
    case FolderProofReason::filesNotCovered: break;
    }
    QStringList names;
    for (qsizetype i = 0; i < folder.uncoveredFiles.size() && i < maxNames; ++i)
        names << cleanupDisplayName(folder.uncoveredFiles[i]);
    QString shown = joinCardNames(names);
    if (folder.uncoveredFiles.size() > maxNames)
        shown += QLatin1Char(' ') + L10n::cleanupAndMoreN(int(folder.uncoveredFiles.size() - maxNames));
    return L10n::cleanupReasonFilesNotCovered(int(folder.uncoveredFiles.size()), shown);
}

QString folderReasonHeadline(const UnprovenFolder& folder) {
    if (folder.reason == FolderProofReason::filesNotCovered)
        return L10n::cleanupReasonFilesNotCoveredCount(int(folder.uncoveredFiles.size()));
    return folderReasonText(folder, 0);
}

std::optional<QString> unprovenNoticeTitle(const QList<UnprovenFolder>& unproven) {
    if (unproven.isEmpty()) return std::nullopt;
    int ticked = 0;
    for (const UnprovenFolder& folder : unproven) ticked += folder.isSelected ? 1 : 0;
    if (ticked > 0) return L10n::cleanupUnprovenTickedByHand(ticked);
    return L10n::cleanupUnprovenLeftUnticked(int(unproven.size()));
}

bool spansCards(const QList<UnprovenFolder>& unproven) {
    for (const UnprovenFolder& folder : unproven)
        if (folder.cardID != unproven.first().cardID) return true;
    return false;
}

QString unprovenFolderName(const UnprovenFolder& folder, bool withCard) {
    return withCard ? folder.cardName + QStringLiteral(" · ") + folder.relativePath : folder.relativePath;
}

std::optional<QString> quickCleanWarning(const QString& cardName, const CardCopyProof& proof) {
    if (proof.safeToClean()) return std::nullopt;
    switch (proof.level) {
    case CopyProofLevel::none: return L10n::cleanupNoVerifyRecordError(cardName);
    case CopyProofLevel::sizesChecked: return L10n::cleanupQuickCopyError(cardName);
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return L10n::cleanupOldRecordError(cardName);
    // Files the copy's record cannot speak for, or whose copies are gone
    // since, are never "not in the copy".
    const int unrecorded = int(proof.unrecordedFiles.size());
    const int notInCopy = int(proof.unprovenFiles.size() - proof.copiesGoneFiles.size()) - unrecorded;
    QStringList lines;
    if (!proof.copiesGoneFiles.isEmpty()) {
        CopiesGone all;
        for (const CopiesGone& gone : proof.copiesGoneByFolder) {
            all.destinationGone += gone.destinationGone;
            all.missing += gone.missing;
            all.otherSize += gone.otherSize;
        }
        lines << L10n::cleanupCopiesGoneError(cardName, copiesGoneReason(all));
        if (notInCopy <= 0 && unrecorded == 0) return lines.join(QLatin1Char('\n'));
    }
    if (unrecorded > 0)
        lines << (proof.recordGap == CopyRecordGap::unreadable ? L10n::cleanupRecordUnreadableError(cardName, unrecorded)
                                                               : L10n::cleanupRecordPredatesError(cardName, unrecorded));
    if (notInCopy > 0 || lines.isEmpty()) lines << L10n::cleanupFilesNotInCopyError(cardName, notInCopy);
    return lines.join(QLatin1Char('\n'));
}

QString cardProofReason(const CardCopyProof& proof) {
    if (proof.safeToClean()) return {};
    switch (proof.level) {
    case CopyProofLevel::none: return L10n::cleanupReasonNoVerifiedCopy();
    case CopyProofLevel::sizesChecked: return L10n::cleanupReasonSizesOnly();
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return L10n::cleanupReasonRecordPredates();
    const int notInCopy = int(proof.unprovenFiles.size() - proof.unrecordedFiles.size());
    if (notInCopy > 0 || proof.unrecordedFiles.isEmpty()) return L10n::cleanupCardFilesNotInCopy(notInCopy);
    return proof.recordGap == CopyRecordGap::unreadable ? L10n::cleanupReasonRecordUnreadable()
                                                        : L10n::cleanupReasonRecordPredates();
}

QString scanStartTitle(int chosenCount, const QString& firstChosenName) {
    return chosenCount == 1 ? L10n::scanCard(firstChosenName) : L10n::scanNCards(chosenCount);
}

QColor usedPercentColor(double usedFraction) {
    if (usedFraction > 0.9) return Palette::red();
    if (usedFraction > 0.7) return Palette::orange();
    return Palette::blue();
}

QList<StatBadge> statBadges(const CleanupService& service) {
    const QList<CleanupFolderItem> folders = service.allFolders();
    qint64 totalSize = 0;
    for (const CleanupFolderItem& folder : folders) totalSize += folder.totalSize;
    QList<StatBadge> badges{
        {QStringLiteral("folder"), QString::number(folders.size()), L10n::cleanupFolders()},
        {QStringLiteral("doc"), QString::number(service.totalFileCount()), L10n::cleanupFiles()},
        {QStringLiteral("internaldrive"), ByteFormatter::format(totalSize), L10n::cleanupSize()},
    };
    if (service.totalPreviewCount() > 0)
        badges.append({QStringLiteral("photo.badge.exclamationmark"), QString::number(service.totalPreviewCount()),
                       L10n::cleanupPreviews()});
    if (service.totalEmptyFolderCount() > 0)
        badges.append({QStringLiteral("folder.badge.questionmark"), QString::number(service.totalEmptyFolderCount()),
                       L10n::cleanupEmptyDirs()});
    if (service.anyTrash())
        badges.append({QStringLiteral("trash.slash"), QString::number(service.totalTrashCount()), L10n::cleanupTrash()});
    return badges;
}

QList<TotalsColumn> confirmTotals(const CleanupService& service) {
    using namespace Palette;
    QList<TotalsColumn> columns{
        {QString::number(service.selectedFileCount()), L10n::cleanupFiles(), 30, red()},
        {service.selectedFormattedSize(), L10n::cleanupTotalSize(), 18, red()},
    };
    if (service.selectedEmptyCount() > 0)
        columns.append({QString::number(service.selectedEmptyCount()), L10n::cleanupEmptyDirsCount(), 30, orange()});
    if (service.anyTrash())
        columns.append({QString::number(service.totalTrashCount()), L10n::cleanupTrashItems(), 30, red()});
    return columns;
}

QList<SummaryPart> confirmSummaryParts(const CleanupService& service) {
    using namespace Palette;
    QList<SummaryPart> parts;
    const int folders = int(service.selectedFolders().size());
    if (folders > 0) parts.append({L10n::nFolders(folders), secondary()});
    if (service.selectedFileCount() > 0) parts.append({L10n::nFiles(service.selectedFileCount()), secondary()});
    if (service.selectedEmptyCount() > 0) parts.append({L10n::nEmptyDirs(service.selectedEmptyCount()), orange()});
    if (service.anyTrash()) parts.append({L10n::nTrashFiles(service.totalTrashCount()), red()});
    return parts;
}

QString trashDetail(const CardCleanupData& card) {
    if (card.trashExistsButDenied && card.trashFiles.isEmpty()) return L10n::cleanupUnknownDetailForce();
    return L10n::cleanupTrashFilesDetail(int(card.trashFiles.size()), ByteFormatter::format(card.trashSize));
}

int remainingFileCount(const CardCleanupData& card) {
    int count = 0;
    for (const CleanupFolderItem& folder : card.folders) count += folder.fileCount;
    return count;
}

bool isAllCleared(const CardCleanupData& card) { return card.folders.isEmpty() && card.emptyFolders.isEmpty(); }

}  // namespace CleanupTexts
