#include "views/cleanup/CleanupTexts.h"

#include "l10n/CleanupChangeTexts.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"

#include <QSet>

#include <algorithm>
#include <utility>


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

CleanupSelection::ChosenFiles everythingTicked(const CleanupService& service) {
    return CleanupSelection::chosenFiles(service.cardDataList(), {});
}

QString confirmDeleteLabel(const CleanupService& service) { return confirmDeleteLabel(service, everythingTicked(service)); }

QString confirmDeleteLabel(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen) {
    return L10n::cleanupPermanentDeleteLabel(chosen.goingFiles, service.selectedEmptyCount(), service.totalTrashCount(),
                                             unreadableTrashCards(service.cardDataList()));
}

QString joinCardNames(const QStringList& names) {
    return names.join(L10n::lang() == AppLanguage::english ? QStringLiteral(", ") : QStringLiteral("、"));
}

std::optional<QString> chosenFilesStayText(const CleanupSelection::ChosenFiles& chosen) {
    if (chosen.staying == 0) return std::nullopt;
    QStringList parts;
    for (const auto& [gap, count] : chosen.stayingByGap) parts << CleanupChangeTexts::gapCount(int(gap), count);
    return CleanupChangeTexts::chosenFilesStay(chosen.staying, parts);
}

QString alertMessage(const CleanupService& service, const QList<UnprovenFolder>& unproven,
                     const std::function<CardCopyProof(const QUuid&)>& proofOf) {
    return alertMessage(service, everythingTicked(service), unproven, proofOf);
}

QString alertMessage(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen,
                     const QList<UnprovenFolder>& unproven, const std::function<CardCopyProof(const QUuid&)>& proofOf) {
    QString message = L10n::cleanupAlertSummary(chosen.goingFiles, ByteFormatter::format(chosen.goingBytes),
                                                service.selectedEmptyCount(), service.totalTrashCount(),
                                                service.totalTrashFormattedSize(),
                                                unreadableTrashCards(service.cardDataList()));
    // Only what this deletion takes is warned about: a card or folder left
    // unticked loses nothing, however little its copy proves.
    const bool withCard = spansCards(unproven);
    QStringList ticked;
    QStringList cardsWithoutCopy;
    QList<std::pair<QString, QString>> notProvenCards;
    QSet<QUuid> cardsSeen;
    for (const UnprovenFolder& folder : unproven) {
        if (!folder.isSelected) continue;
        ticked << unprovenFolderName(folder, withCard);
        if (folder.reason == FolderProofReason::noVerifiedCopy) {
            if (!cardsWithoutCopy.contains(folder.cardName)) cardsWithoutCopy << folder.cardName;
        } else if (!cardsSeen.contains(folder.cardID) && proofOf) {
            notProvenCards.append({folder.cardName, cardProofReason(proofOf(folder.cardID))});
        }
        cardsSeen.insert(folder.cardID);
    }
    if (!cardsWithoutCopy.isEmpty()) message += L10n::cleanupMissingCardsWarning(joinCardNames(cardsWithoutCopy));
    // A card with a verified copy is never said to lack one: what its copy
    // does not prove is said card by card.
    for (const auto& [cardName, reasons] : notProvenCards) message += L10n::cleanupAlertCardNotProven(cardName, reasons);
    // Every folder ticked by hand that no copy proves is named, however many:
    // this is the last thing the user reads before the footage is gone.
    if (!ticked.isEmpty()) message += L10n::cleanupAlertUnprovenFolders(joinCardNames(ticked));
    // Said only of folders it holds for: never "0 folders are proven" under a tick.
    const int provenTicked = int(service.selectedFolders().size()) - int(ticked.size());
    if (provenTicked > 0) message += L10n::cleanupAlertProvenFolders(provenTicked);
    return message;
}

namespace {

QString joinReasons(const QStringList& reasons) {
    return reasons.join(L10n::lang() == AppLanguage::english ? QStringLiteral("; ") : QStringLiteral("；"));
}

// Up to `maxNames` of `paths` by file name, and how many more there are.
QString namedFiles(const QStringList& paths, int maxNames) {
    QStringList names;
    for (qsizetype i = 0; i < paths.size() && i < maxNames; ++i) names << cleanupDisplayName(paths[i]);
    QString shown = joinCardNames(names);
    if (paths.size() > maxNames) shown += QLatin1Char(' ') + L10n::cleanupAndMoreN(int(paths.size() - maxNames));
    return shown;
}

// The copies changed since they were verified, naming up to `maxNames`.
QString changedReason(const CopiesGone& gone, int maxNames) {
    if (maxNames <= 0 || gone.changedFiles.isEmpty()) return L10n::cleanupReasonCopiesChanged(gone.changed);
    return L10n::cleanupReasonCopiesChangedNamed(gone.changed, namedFiles(gone.changedFiles, maxNames));
}

// Why a card's copies are not as the copy left them, counted for the whole card.
QStringList cardCopiesGoneReasons(const CopiesGone& gone) {
    QStringList reasons;
    if (gone.notThere() > 0) {
        reasons << L10n::cleanupReasonCopiesGone(gone.notThere());
        if (gone.destinationGone > 0) reasons << L10n::cleanupReasonDestinationNotConnected();
    }
    if (gone.changed > 0) reasons << L10n::cleanupReasonCopiesChanged(gone.changed);
    return reasons;
}

// Why the files of a card with a content-verified copy that lists them are
// not all proven, one reason a line, counted: files not in the copy, files
// its record cannot speak for, copies gone and copies changed.
QStringList filesReasons(const CardCopyProof& proof, const QString& notInCopy) {
    QStringList reasons;
    if (proof.filesNotInCopy() > 0) reasons << notInCopy;
    if (!proof.unrecordedFiles.isEmpty())
        reasons << (proof.recordGap == CopyRecordGap::unreadable ? L10n::cleanupReasonRecordUnreadable()
                                                                 : L10n::cleanupReasonRecordPredates());
    reasons << cardCopiesGoneReasons(proof.copiesGone);
    return reasons;
}

}  // namespace

QString copiesGoneReason(const CopiesGone& gone, int maxNames) {
    QStringList reasons;
    if (gone.destinationGone > 0) reasons << L10n::cleanupReasonDestinationNotConnected();
    if (gone.missing > 0) reasons << L10n::cleanupReasonCopiesGone(gone.missing);
    if (gone.changed > 0) reasons << changedReason(gone, maxNames);
    return joinReasons(reasons);
}

namespace {

// Every kind of gap of a folder holding files its card's verified copy
// never held, counted: it may lack copies as well. None for a folder
// unproven for another reason (one whose copies alone are gone says so,
// counted, by copiesGoneReason).
std::optional<QString> gapsOf(const UnprovenFolder& folder) {
    if (folder.gapCounts.isEmpty() || folder.reason != FolderProofReason::filesNotCovered) return std::nullopt;
    QStringList parts;
    for (const auto& [gap, count] : folder.gapCounts) parts << CleanupChangeTexts::gapCount(int(gap), count);
    return CleanupChangeTexts::folderGaps(parts);
}

}  // namespace

QString folderReasonText(const UnprovenFolder& folder, int maxNames) {
    if (const std::optional<QString> gaps = gapsOf(folder)) {
        if (maxNames <= 0) return *gaps;
        QStringList paths;
        for (const auto& [path, gap] : folder.gapFiles) paths << path;
        return CleanupChangeTexts::fileWithReason(*gaps, namedFiles(paths, maxNames));
    }
    switch (folder.reason) {
    case FolderProofReason::proven: return {};
    case FolderProofReason::noVerifiedCopy: return L10n::cleanupReasonNoVerifiedCopy();
    case FolderProofReason::sizesOnly: return L10n::cleanupReasonSizesOnly();
    case FolderProofReason::recordPredatesCheck:
        if (folder.uncoveredFiles.isEmpty()) return L10n::cleanupReasonRecordPredates();
        return L10n::cleanupRecordPredatesDesc(int(folder.uncoveredFiles.size()));
    case FolderProofReason::recordUnreadable: return L10n::cleanupRecordUnreadableDesc(int(folder.uncoveredFiles.size()));
    case FolderProofReason::copiesGone: return copiesGoneReason(folder.copiesGone, maxNames);
    case FolderProofReason::filesNotCovered: break;
    }
    return L10n::cleanupReasonFilesNotCovered(int(folder.uncoveredFiles.size()),
                                              namedFiles(folder.uncoveredFiles, maxNames));
}


QString folderReasonHeadline(const UnprovenFolder& folder) {
    if (const std::optional<QString> gaps = gapsOf(folder)) return *gaps;
    if (folder.reason == FolderProofReason::filesNotCovered)
        return L10n::cleanupReasonFilesNotCoveredCount(int(folder.uncoveredFiles.size()));
    return folderReasonText(folder, 0);
}

QStringList folderGapLines(const UnprovenFolder& folder) {
    QStringList lines;
    for (const auto& [path, gap] : folder.gapFiles)
        lines << CleanupChangeTexts::fileWithReason(path, CleanupChangeTexts::gapReason(int(gap)));
    return lines;
}

std::optional<QString> unprovenNoticeTitle(const QList<UnprovenFolder>& unproven) {
    if (unproven.isEmpty()) return std::nullopt;
    int ticked = 0;
    for (const UnprovenFolder& folder : unproven) ticked += folder.isSelected ? 1 : 0;
    const int unticked = int(unproven.size()) - ticked;
    if (ticked == 0) return L10n::cleanupUnprovenLeftUnticked(unticked);
    // Beside "Show all", which counts every such folder, the title counts
    // the unticked ones as well: its figures add up to the list's.
    if (unticked == 0) return L10n::cleanupUnprovenTickedByHand(ticked);
    return L10n::cleanupUnprovenTickedByHand(ticked) + L10n::localized(QStringLiteral("；"), QStringLiteral("; ")) +
           L10n::cleanupUnprovenLeftUnticked(unticked);
}

bool spansCards(const QList<UnprovenFolder>& unproven) {
    for (const UnprovenFolder& folder : unproven)
        if (folder.cardID != unproven.first().cardID) return true;
    return false;
}

QString unprovenFolderName(const UnprovenFolder& folder, bool withCard) {
    const QString path = cleanupFolderLabel(folder.relativePath);
    return withCard ? folder.cardName + QStringLiteral(" · ") + path : path;
}

std::optional<QString> quickCleanWarning(const QString& cardName, const CardCopyProof& proof) {
    if (proof.safeToClean()) return std::nullopt;
    switch (proof.level) {
    case CopyProofLevel::none: return L10n::cleanupNoVerifyRecordError(cardName);
    case CopyProofLevel::sizesChecked: return L10n::cleanupQuickCopyError(cardName);
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return L10n::cleanupOldRecordError(cardName);
    // One line a reason that holds: copies gone or changed since are never
    // "not in the copy", nor are files its record cannot speak for.
    QStringList lines;
    if (!proof.copiesGoneFiles.isEmpty())
        lines << L10n::cleanupCopiesGoneError(cardName, joinReasons(cardCopiesGoneReasons(proof.copiesGone)));
    const int unrecorded = int(proof.unrecordedFiles.size());
    if (unrecorded > 0)
        lines << (proof.recordGap == CopyRecordGap::unreadable ? L10n::cleanupRecordUnreadableError(cardName, unrecorded)
                                                               : L10n::cleanupRecordPredatesError(cardName, unrecorded));
    if (proof.filesNotInCopy() > 0 || lines.isEmpty())
        lines << L10n::cleanupFilesNotInCopyError(cardName, proof.filesNotInCopy());
    return lines.join(QLatin1Char('\n'));
}

QStringList cardProofReasons(const CardCopyProof& proof) {
    if (proof.safeToClean()) return {};
    switch (proof.level) {
    case CopyProofLevel::none: return {L10n::cleanupReasonNoVerifiedCopy()};
    case CopyProofLevel::sizesChecked: return {L10n::cleanupReasonSizesOnly()};
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return {L10n::cleanupReasonRecordPredates()};
    const QStringList reasons = filesReasons(proof, L10n::cleanupCardFilesNotInCopy(proof.filesNotInCopy()));
    // Unproven with no file to count (a folder the proof never saw): the
    // card is still not proven by its copy.
    return reasons.isEmpty() ? QStringList{L10n::cleanupCardFilesNotInCopy(0)} : reasons;
}

QString cardProofReason(const CardCopyProof& proof) { return joinReasons(cardProofReasons(proof)); }

QString quickCleanCardWarning(CopyProofLevel level, const std::optional<CardCopyProof>& files) {
    if (!files || files->level != CopyProofLevel::contentVerified)
        return level == CopyProofLevel::sizesChecked ? L10n::cleanupSizesOnlyWarning()
                                                     : L10n::cleanupNoVerifyRecordWarning();
    if (!files->recordListsFiles) return L10n::cleanupReasonRecordPredates();
    return filesReasons(*files, L10n::cleanupQuickCleanNotAllProven(files->filesNotInCopy())).join(QLatin1Char('\n'));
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
        {QStringLiteral("folder"), CountText::grouped(folders.size()), L10n::cleanupFolders()},
        {QStringLiteral("doc"), CountText::grouped(service.totalFileCount()), L10n::cleanupFiles()},
        {QStringLiteral("internaldrive"), ByteFormatter::format(totalSize), L10n::cleanupSize()},
    };
    if (service.totalPreviewCount() > 0)
        badges.append({QStringLiteral("photo.badge.exclamationmark"), CountText::grouped(service.totalPreviewCount()),
                       L10n::cleanupPreviews()});
    if (service.totalEmptyFolderCount() > 0)
        badges.append({QStringLiteral("folder.badge.questionmark"), CountText::grouped(service.totalEmptyFolderCount()),
                       L10n::cleanupEmptyDirs()});
    if (service.anyTrash())
        badges.append({QStringLiteral("trash.slash"), CountText::grouped(service.totalTrashCount()), L10n::cleanupTrash()});
    return badges;
}

QList<TotalsColumn> confirmTotals(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen) {
    using namespace Palette;
    QList<TotalsColumn> columns{
        {CountText::grouped(chosen.goingFiles), L10n::cleanupFiles(), 30, red()},
        {ByteFormatter::format(chosen.goingBytes), L10n::cleanupTotalSize(), 18, red()},
    };
    if (service.selectedEmptyCount() > 0)
        columns.append({CountText::grouped(service.selectedEmptyCount()), L10n::cleanupEmptyDirsCount(), 30, orange()});
    if (service.anyTrash())
        columns.append({CountText::grouped(service.totalTrashCount()), L10n::cleanupTrashItems(), 30, red()});
    return columns;
}

QList<SummaryPart> confirmSummaryParts(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen) {
    using namespace Palette;
    QList<SummaryPart> parts;
    if (chosen.goingFolders > 0) parts.append({L10n::nFolders(chosen.goingFolders), secondary()});
    if (chosen.goingFiles > 0) parts.append({L10n::nFiles(chosen.goingFiles), secondary()});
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

QList<CleanupStayedItem> stayedOn(const CardCleanupData& card, const CleanupService& service) {
    QList<CleanupStayedItem> stayed;
    for (const CleanupStayedItem& item : service.stayedItems())
        if (item.cardID == card.id) stayed << item;
    return stayed;
}

bool isAllCleared(const CardCleanupData& card, const CleanupService& service) {
    return card.folders.isEmpty() && card.emptyFolders.isEmpty() && !card.hasTrash() &&
           stayedOn(card, service).isEmpty();
}

}  // namespace CleanupTexts
