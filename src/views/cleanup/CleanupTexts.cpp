/*
 * Builds the wording and figures of the cleanup pane from the service's card data, the chosen
 * files and the copy proofs. Figures come from CleanupSelection::ChosenFiles, or from
 * everythingTicked() where the caller passes none; reasons come from an UnprovenFolder for a
 * folder and a CardCopyProof for a card, and pass through shared helpers so that the same gap is
 * worded alike. The last part sorts what is still on a card after a deletion into failed, kept,
 * left by choice and not reached. The functions only read the service, so each answer reflects its
 * state at the call, and the pieces of one screen agree only if they are made from the same state.
 */
#include "views/cleanup/CleanupTexts.h"

#include "l10n/CleanupChangeTexts.h"
#include "l10n/CountText.h"
#include "l10n/L10n.h"
#include "model/FileGap.h"
#include "model/FolderDisplayName.h"
#include "platform/ByteFormatter.h"
#include "views/shared/Palette.h"

#include <QCollator>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <utility>


namespace CleanupTexts {

namespace {

// Names as the file manager orders them: numbers by their value, letter
// case aside.
bool beforeByName(const QString& a, const QString& b) {
    // Built once, on the first call, and reused for each comparison of a sort. With numeric mode
    // "IMG_2" comes before "IMG_10"; names that differ only in letter case compare as equal, which
    // is why the callers use a stable sort.
    static const QCollator collator = [] {
        QCollator made;
        made.setNumericMode(true);
        made.setCaseSensitivity(Qt::CaseInsensitive);
        return made;
    }();
    return collator.compare(a, b) < 0;
}

}  // namespace

// One entry a card, in list order, so two cards of the same name give the name twice.
QStringList unreadableTrashCards(const QList<CardCleanupData>& cards) {
    QStringList names;
    for (const CardCleanupData& card : cards)
        if (card.trashExistsButDenied) names << card.volume.shownName();
    return names;
}

// The empty `proofOf` makes chosenFiles() treat each card as having no verified copy: the ticked
// folders count in full, and nothing is reported as staying or read again. Callers that know the
// proofs should pass their own ChosenFiles, or files that will stay are counted as going.
CleanupSelection::ChosenFiles everythingTicked(const CleanupService& service) {
    return CleanupSelection::chosenFiles(service.cardDataList(), {});
}

QString folderStepDeleteLabel(const CleanupService& service) {
    return folderStepDeleteLabel(service, everythingTicked(service));
}

QString folderStepDeleteLabel(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen) {
    // The label gets 0 unless the service reports trash; cards whose trash could not be read are
    // named apart, by the list below.
    const int trash = service.anyTrash() ? service.totalTrashCount() : 0;
    return L10n::cleanupDeleteLabel(chosen.goingFiles, service.selectedEmptyCount(), trash,
                                    unreadableTrashCards(service.cardDataList()));
}

QString confirmDeleteLabel(const CleanupService& service) { return confirmDeleteLabel(service, everythingTicked(service)); }

QString confirmDeleteLabel(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen) {
    return L10n::cleanupPermanentDeleteLabel(chosen.goingFiles, service.selectedEmptyCount(), service.totalTrashCount(),
                                             unreadableTrashCards(service.cardDataList()));
}

// Joins folder and file names as well as card names. Chinese text takes the enumeration comma,
// with no space after it.
QString joinCardNames(const QStringList& names) {
    return names.join(L10n::lang() == AppLanguage::english ? QStringLiteral(", ") : QStringLiteral("、"));
}

// None when nothing stays, so the caller can leave the line out. Otherwise the parts add up to the
// total: 5 staying may be 3 of one gap and 2 of another.
std::optional<QString> chosenFilesStayText(const CleanupSelection::ChosenFiles& chosen) {
    if (chosen.staying == 0) return std::nullopt;
    QStringList parts;
    for (const auto& [gap, count] : chosen.stayingByGap) parts << FileGaps::folderCount(gap, count);
    return CleanupChangeTexts::chosenFilesStay(chosen.staying, parts);
}

// Card files and copies are passed apart, each with its own bytes, and one of the two may be 0:
// readsAgain() needs only one of them.
std::optional<QString> readAgainTitle(const CleanupSelection::ChosenFiles& chosen) {
    if (!chosen.readsAgain()) return std::nullopt;
    return CleanupChangeTexts::readAgainTitle(chosen.cardFilesReadAgain, ByteFormatter::format(chosen.cardFileBytesReadAgain),
                                              chosen.copiesReadAgain, ByteFormatter::format(chosen.copyBytesReadAgain));
}

// May be empty although copies are read again: readAgainAt holds only destinations listed in a
// proof's unseenChangeDestinations.
QStringList readAgainLines(const CleanupSelection::ChosenFiles& chosen) {
    QStringList lines;
    // A share by its share and server, as everywhere.
    if (chosen.copiesReadAgain > 0)
        for (const QString& destination : chosen.readAgainAt)
            lines << CleanupChangeTexts::copiesReadAgainAt(FolderDisplayName::ofPath(destination));
    return lines;
}

QString alertMessage(const CleanupService& service, const QList<UnprovenFolder>& unproven,
                     const std::function<CardCopyProof(const QUuid&)>& proofOf) {
    return alertMessage(service, everythingTicked(service), unproven, proofOf);
}

// Puts the message together in a fixed order: the summary, cards without a verified copy, cards
// whose copy leaves gaps, the unproven folders ticked, then how many ticked folders are proven.
// The pieces are appended with no separator, so each text has to bring its own spacing. `unproven`
// should come from the same cards and ticks as `service`, since the last figure is worked out from
// both.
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
        // `withCard` looks at the whole list, unticked folders included, so a name can carry its
        // card even when the ticked folders are all on one card.
        ticked << unprovenFolderName(folder, withCard);
        if (folder.reason == FolderProofReason::noVerifiedCopy) {
            // Kept apart by name, as only the name goes into the sentence; the branch below goes
            // by card id.
            if (!cardsWithoutCopy.contains(folder.cardName)) cardsWithoutCopy << folder.cardName;
        } else if (!cardsSeen.contains(folder.cardID) && proofOf) {
            // Asked once a card: three ticked folders of one card give one line, made from the
            // card's whole proof and not from the folder at hand. Without `proofOf` these lines
            // are left out, but the folders are still named below.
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
    // The service's ticked folders less the unproven ones among them: 5 ticked with 2 unproven
    // leave 3. An `unproven` list older than the present ticks would make this figure wrong.
    if (provenTicked > 0) message += L10n::cleanupAlertProvenFolders(provenTicked);
    return message;
}

namespace {

// A semicolon, because a single reason may itself hold a list of file names joined by commas.
QString joinReasons(const QStringList& reasons) {
    return reasons.join(L10n::lang() == AppLanguage::english ? QStringLiteral("; ") : QStringLiteral("；"));
}

// Up to `maxNames` of `paths` by file name, and how many more there are.
QString namedFiles(const QStringList& paths, int maxNames) {
    QStringList names;
    // Five paths with `maxNames` 2 give two names and a remainder of 3. The names are the first
    // ones in the order given; nothing is sorted here.
    for (qsizetype i = 0; i < paths.size() && i < maxNames; ++i) names << cleanupDisplayName(paths[i]);
    QString shown = joinCardNames(names);
    if (paths.size() > maxNames) shown += QLatin1Char(' ') + L10n::cleanupAndMoreN(int(paths.size() - maxNames));
    return shown;
}

// The copies changed since they were verified, naming up to `maxNames`.
QString changedReason(const CopiesGone& gone, int maxNames) {
    // The count comes from `changed` and the names from `changedFiles`, so a count without names
    // still gives a full sentence.
    if (maxNames <= 0 || gone.changedFiles.isEmpty()) return L10n::cleanupReasonCopiesChanged(gone.changed);
    return L10n::cleanupReasonCopiesChangedNamed(gone.changed, namedFiles(gone.changedFiles, maxNames));
}

// One reason of a card's line, counted for the whole card; the files its
// record cannot speak for are said by why the record cannot.
QString cardReason(FileGap gap, int count, CopyRecordGap recordGap) {
    switch (gap) {
    case FileGap::notInCopy: return L10n::cleanupCardFilesNotInCopy(count);
    case FileGap::cardFileChanged: return CleanupChangeTexts::cardFilesChanged(count);
    case FileGap::unrecorded:
        // Says why the record is silent and leaves `count` out, unlike the other kinds.
        return recordGap == CopyRecordGap::unreadable ? L10n::cleanupReasonRecordUnreadable()
                                                      : L10n::cleanupReasonRecordPredates();
    case FileGap::destinationGone: return CleanupChangeTexts::cardCopiesDestinationGone(count);
    case FileGap::copyMissing: return L10n::cleanupReasonCopiesGone(count);
    case FileGap::copyChanged: return L10n::cleanupReasonCopiesChanged(count);
    case FileGap::notACopy: return CleanupChangeTexts::cardCopiesNotACopy(count);
    }
    return {};
}

// Why the files of a card with a content-verified copy that lists them are
// not all proven, one reason a line, each counted, in the order of the
// reasons: what changed on the card, what the record cannot say, then what
// became of the copies. `notInCopy` says the files the copy never held.
QStringList filesReasons(const CardCopyProof& proof, const std::function<QString(int)>& notInCopy) {
    // The caller words notInCopy itself, as the card's reason and the quick clean warning say it
    // differently; the other kinds share cardReason().
    QStringList reasons;
    for (const auto& [gap, count] : proof.gapCounts.present())
        reasons << (gap == FileGap::notInCopy ? notInCopy(count) : cardReason(gap, count, proof.recordGap));
    return reasons;
}

// Why a card's copies are not as the copy left them, counted for the whole card.
QStringList cardCopiesGoneReasons(const CardCopyProof& proof) {
    QStringList reasons;
    // Leaves out gaps on the card's side and those of the record, so a sentence about lost copies
    // does not blame them for files changed on the card.
    for (const auto& [gap, count] : proof.gapCounts.present())
        if (FileGaps::sideOf(gap) == FileGaps::Side::copy) reasons << cardReason(gap, count, proof.recordGap);
    return reasons;
}

}  // namespace

// Each cause with a count above 0 adds one reason, in this order, so a folder with 2 copies
// missing and 1 changed gets two. A destination that is gone is told without its count, and only
// changed copies can be named. With all counts at 0 the text is empty.
QString copiesGoneReason(const CopiesGone& gone, int maxNames) {
    QStringList reasons;
    if (gone.destinationGone > 0) reasons << L10n::cleanupReasonDestinationNotConnected();
    if (gone.missing > 0) reasons << L10n::cleanupReasonCopiesGone(gone.missing);
    if (gone.changed > 0) reasons << changedReason(gone, maxNames);
    if (gone.notACopy > 0) reasons << CleanupChangeTexts::cardCopiesNotACopy(gone.notACopy);
    return joinReasons(reasons);
}

namespace {

// Every kind of gap of a folder holding files its card's verified copy
// never held, counted: it may lack copies as well. None for a folder
// unproven for another reason (one whose copies alone are gone says so,
// counted, by copiesGoneReason).
std::optional<QString> gapsOf(const UnprovenFolder& folder) {
    // Both tests are needed: unprovenFolder() fills gapCounts whatever the reason, so a folder
    // whose reason became copiesGone or one about the record has counts too, and must go on to its
    // own wording.
    if (folder.gapCounts.isEmpty() || folder.reason != FolderProofReason::filesNotCovered) return std::nullopt;
    QStringList parts;
    for (const auto& [gap, count] : folder.gapCounts) parts << FileGaps::folderCount(gap, count);
    return CleanupChangeTexts::folderGaps(parts);
}

}  // namespace

// Counted gaps come first and the plain reason is the fallback. `maxNames` limits how many files
// are named; 0 or less leaves the names out of the gap text and of the changed copies.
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
        // Two cases share this reason. When the card's record lists no files at all,
        // unprovenFolder() leaves uncoveredFiles empty and the general text is used; when only
        // this folder's files are unrecorded, they are there to be counted.
        if (folder.uncoveredFiles.isEmpty()) return L10n::cleanupReasonRecordPredates();
        return L10n::cleanupRecordPredatesDesc(int(folder.uncoveredFiles.size()));
    case FolderProofReason::recordUnreadable: return L10n::cleanupRecordUnreadableDesc(int(folder.uncoveredFiles.size()));
    case FolderProofReason::copiesGone: return copiesGoneReason(folder.copiesGone, maxNames);
    case FolderProofReason::filesNotCovered: break;
    }
    // Reached for filesNotCovered when no gaps were counted, so the uncovered files are all there
    // is to tell.
    return L10n::cleanupReasonFilesNotCovered(int(folder.uncoveredFiles.size()),
                                              namedFiles(folder.uncoveredFiles, maxNames));
}


// The short form, without file names. filesNotCovered is caught before the call to
// folderReasonText(), whose last text would otherwise run namedFiles() with a limit of 0 and give
// a remainder with no names before it.
QString folderReasonHeadline(const UnprovenFolder& folder) {
    if (const std::optional<QString> gaps = gapsOf(folder)) return *gaps;
    if (folder.reason == FolderProofReason::filesNotCovered)
        return L10n::cleanupReasonFilesNotCoveredCount(int(folder.uncoveredFiles.size()));
    return folderReasonText(folder, 0);
}

// Keeps the order of gapFiles and gives the full card-relative path, so files of the same name in
// different subfolders can be told apart.
QStringList folderGapLines(const UnprovenFolder& folder) {
    QStringList lines;
    for (const auto& [path, gap] : folder.gapFiles)
        lines << CleanupChangeTexts::fileWithReason(path, FileGaps::reason(gap));
    return lines;
}

QList<FilesOfAReason> folderFilesByReason(const UnprovenFolder& folder) {
    // Without a gap for each file there is nothing to group by: the uncovered files become one
    // group with an empty title, in the order given, or no group at all if there are none.
    if (folder.gapFiles.isEmpty())
        return folder.uncoveredFiles.isEmpty() ? QList<FilesOfAReason>() : QList<FilesOfAReason>{{QString(), folder.uncoveredFiles}};
    QList<FilesOfAReason> groups;
    // The order of kAll is the order of the groups, and kinds without files are skipped. A kind
    // missing from kAll would drop its files from the list without a word.
    for (const FileGap gap : FileGaps::kAll) {
        QStringList paths;
        for (const auto& [path, its] : folder.gapFiles)
            if (its == gap) paths << path;
        if (paths.isEmpty()) continue;
        // Sorted within the group only; the title below takes its count from the same paths, so
        // the two cannot differ.
        std::stable_sort(paths.begin(), paths.end(), beforeByName);
        groups.append({CleanupChangeTexts::filesOfReason(FileGaps::folderCount(gap, int(paths.size()))), paths});
    }
    return groups;
}

std::optional<QString> unprovenNoticeTitle(const QList<UnprovenFolder>& unproven) {
    if (unproven.isEmpty()) return std::nullopt;
    int ticked = 0;
    for (const UnprovenFolder& folder : unproven) ticked += folder.isSelected ? 1 : 0;
    const int unticked = int(unproven.size()) - ticked;
    // With 5 unproven folders of which 2 are ticked, both counts are shown, 2 and 3. When one side
    // is 0 only the other is said, and an empty list has already returned no title.
    if (ticked == 0) return L10n::cleanupUnprovenLeftUnticked(unticked);
    // Beside "Show all", which counts every such folder, the title counts
    // the unticked ones as well: its figures add up to the list's.
    if (unticked == 0) return L10n::cleanupUnprovenTickedByHand(ticked);
    return L10n::cleanupUnprovenTickedByHand(ticked) + L10n::localized(QStringLiteral("；"), QStringLiteral("; ")) +
           L10n::cleanupUnprovenLeftUnticked(unticked);
}

// Comparing with the first entry is enough to find a second card. An empty list is fine: the loop
// body never runs, so first() is not called on it.
bool spansCards(const QList<UnprovenFolder>& unproven) {
    for (const UnprovenFolder& folder : unproven)
        if (folder.cardID != unproven.first().cardID) return true;
    return false;
}

QString unprovenFolderName(const UnprovenFolder& folder, bool withCard) {
    const QString path = cleanupFolderLabel(folder.relativePath);
    return withCard ? folder.cardName + QStringLiteral(" · ") + path : path;
}

// No value means nothing to warn about. The checks go from the coarsest to the finest, as in
// CleanupSelection::reasonOf(): an answer for the whole card returns at once, and only a proof
// that lists files gets as far as the separate lines below.
std::optional<QString> quickCleanWarning(const QString& cardName, const CardCopyProof& proof) {
    if (proof.safeToClean()) return std::nullopt;
    switch (proof.level) {
    case CopyProofLevel::none: return L10n::cleanupNoVerifyRecordError(cardName);
    case CopyProofLevel::sizesChecked: return L10n::cleanupQuickCopyError(cardName);
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return L10n::cleanupOldRecordError(cardName);
    // One line a reason that holds: copies gone or changed since are never
    // "not in the copy", nor are files its record cannot speak for, nor
    // files changed on the card since the copy.
    QStringList lines;
    // copiesGoneFiles decides whether the line appears, while its reasons come from the gap counts
    // of the copy's side.
    if (!proof.copiesGoneFiles.isEmpty())
        lines << L10n::cleanupCopiesGoneError(cardName, joinReasons(cardCopiesGoneReasons(proof)));
    const int changedOnCard = proof.gapCounts.of(FileGap::cardFileChanged);
    if (changedOnCard > 0) lines << CleanupChangeTexts::cardFilesChangedError(cardName, changedOnCard);
    const int unrecorded = int(proof.unrecordedFiles.size());
    if (unrecorded > 0)
        lines << (proof.recordGap == CopyRecordGap::unreadable ? L10n::cleanupRecordUnreadableError(cardName, unrecorded)
                                                               : L10n::cleanupRecordPredatesError(cardName, unrecorded));
    // The second test keeps the warning from being an empty string: a proof that is not safe to
    // clean but counts no gap still gets this line, with a count that may be 0.
    if (proof.filesNotInCopy() > 0 || lines.isEmpty())
        lines << L10n::cleanupFilesNotInCopyError(cardName, proof.filesNotInCopy());
    return lines.join(QLatin1Char('\n'));
}

// Takes the same steps as quickCleanWarning(), but gives bare reasons without the card's name, so
// they can be joined after it. An empty list means the card is safe to clean, and only that.
QStringList cardProofReasons(const CardCopyProof& proof) {
    if (proof.safeToClean()) return {};
    switch (proof.level) {
    case CopyProofLevel::none: return {L10n::cleanupReasonNoVerifiedCopy()};
    case CopyProofLevel::sizesChecked: return {L10n::cleanupReasonSizesOnly()};
    case CopyProofLevel::contentVerified: break;
    }
    if (!proof.recordListsFiles) return {L10n::cleanupReasonRecordPredates()};
    const QStringList reasons = filesReasons(proof, [](int count) { return L10n::cleanupCardFilesNotInCopy(count); });
    // Unproven with no file to count (a folder the proof never saw): the
    // card is still not proven by its copy.
    return reasons.isEmpty() ? QStringList{L10n::cleanupCardFilesNotInCopy(0)} : reasons;
}

QString cardProofReason(const CardCopyProof& proof) { return joinReasons(cardProofReasons(proof)); }

QString quickCleanCardWarning(CopyProofLevel level, const std::optional<CardCopyProof>& files) {
    // The order of the two tests matters, as `files` may hold nothing. Until a content-verified
    // proof is there, the wording goes by `level` alone.
    if (!files || files->level != CopyProofLevel::contentVerified)
        return level == CopyProofLevel::sizesChecked ? L10n::cleanupSizesOnlyWarning()
                                                     : L10n::cleanupNoVerifyRecordWarning();
    if (!files->recordListsFiles) return L10n::cleanupReasonRecordPredates();
    // One line a kind of gap. The text is empty when the proof counts no gaps.
    return filesReasons(*files, [](int count) { return L10n::cleanupQuickCleanNotAllProven(count); }).join(QLatin1Char('\n'));
}

// The name is used only for a single card; a count of 0 takes the plural form as well.
QString scanStartTitle(int chosenCount, const QString& firstChosenName) {
    return chosenCount == 1 ? L10n::scanCard(firstChosenName) : L10n::scanNCards(chosenCount);
}

QColor usedPercentColor(double usedFraction) {
    if (usedFraction > 0.9) return Palette::red();
    if (usedFraction > 0.7) return Palette::orange();
    return Palette::blue();
}

// Counts what the scan found, ticked or not, unlike confirmTotals(). Folders, files and size are
// shown even at 0; the other badges appear only when they have something to count.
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

// File figures come from `chosen`, so files the copy does not prove are already taken off; empty
// folders and trash come from the service. Files and size keep their columns even at 0.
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

// Drops each part that is 0, the files too, so the result can be empty. The folder count is of
// folders that lose a file, which can be lower than the number ticked.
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
    // Only when nothing could be listed is the trash called unknown. If some files were read
    // before access was denied, the figures for those are shown.
    if (card.trashExistsButDenied && card.trashFiles.isEmpty()) return L10n::cleanupUnknownDetailForce();
    return L10n::cleanupTrashFilesDetail(int(card.trashFiles.size()), ByteFormatter::format(card.trashSize));
}

// Counts ticked and unticked folders alike, but neither trash nor empty folders.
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

namespace {

// keptForProof() splits the card's stayed items in two, so each of them shows up in exactly one of
// failedOn() and keptOn().
QList<CleanupStayedItem> stayedInNameOrder(const CardCleanupData& card, const CleanupService& service, bool kept) {
    QList<CleanupStayedItem> items;
    for (const CleanupStayedItem& item : stayedOn(card, service))
        if (item.keptForProof() == kept) items << item;
    std::stable_sort(items.begin(), items.end(), [](const CleanupStayedItem& a, const CleanupStayedItem& b) {
        return beforeByName(a.relativePath, b.relativePath);
    });
    return items;
}

}  // namespace

QList<CleanupStayedItem> failedOn(const CardCleanupData& card, const CleanupService& service) {
    return stayedInNameOrder(card, service, false);
}

QList<CleanupStayedItem> keptOn(const CardCleanupData& card, const CleanupService& service) {
    return stayedInNameOrder(card, service, true);
}

// Goes by the ticks in `card`, so it has to be given the data the deletion ran on. These folders
// need not appear among the service's stayed items.
QList<CleanupFolderItem> keptByChoiceOn(const CardCleanupData& card, const CleanupService& service) {
    Q_UNUSED(service);
    QList<CleanupFolderItem> kept;
    for (const CleanupFolderItem& folder : card.folders)
        if (!folder.isSelected) kept << folder;
    std::stable_sort(kept.begin(), kept.end(), [](const CleanupFolderItem& a, const CleanupFolderItem& b) {
        return beforeByName(a.relativePath, b.relativePath);
    });
    return kept;
}

// Finds files of ticked folders that the deletion gave no account of: whatever the card data and
// its scan still list, less the files already told as stayed.
QStringList notReachedOn(const CardCleanupData& card, const CleanupService& service) {
    QSet<QString> told;
    // Folder items are left out, so a folder that stayed does not hide the files in it that were
    // not reached.
    for (const CleanupStayedItem& item : stayedOn(card, service))
        if (!item.isFolder) told.insert(item.relativePath);
    QStringList left;
    const CleanupService::CardSource* source = service.cardSource(card.id);
    for (const CleanupFolderItem& folder : card.folders) {
        if (!folder.isSelected) continue;
        // The conditional yields a list of its own, which the reference keeps alive through the
        // loop. Without a source, or for a folder id it does not hold, the list is empty and the
        // folder adds nothing.
        const QList<CleanupScan::ScannedFile> files =
            source ? source->folders.value(folder.id).files : QList<CleanupScan::ScannedFile>();
        for (const CleanupScan::ScannedFile& file : files) {
            // The scan holds the name as raw bytes. It is decoded and joined to the folder so that
            // it can match a stayed item's relativePath; a path built any other way would miss
            // `told` and list the file a second time.
            const QString path = cleanupFilePath(folder.relativePath, QFile::decodeName(file.name));
            if (!told.contains(path)) left << path;
        }
    }
    std::stable_sort(left.begin(), left.end(), beforeByName);
    return left;
}

// Takes the summary of kept files out of the error, so that keeping files for want of proof is not
// shown as a failure. An error of "A" and the summary on two lines becomes "A"; the summary alone
// gives no text.
std::optional<QString> doneFailureText(const std::optional<QString>& processingError, const CleanupService& service) {
    if (!processingError || processingError->isEmpty()) return std::nullopt;
    QString text = *processingError;
    if (const std::optional<QString> kept = cleanupKeptSummary(service.stayedItems())) {
        QStringList lines = text.split(QLatin1Char('\n'));
        // Compares whole lines, so the summary is removed only where it stands on a line of its
        // own, worded exactly as cleanupKeptSummary() words it now.
        lines.removeAll(*kept);
        text = lines.join(QLatin1Char('\n'));
    }
    // Trimmed for the test only; the text is returned with its spacing as it was.
    if (text.trimmed().isEmpty()) return std::nullopt;
    return text;
}

// Stayed items are asked for as well as the lists, so a card with an item that failed or was kept
// does not count as cleared even when its lists are empty.
bool isAllCleared(const CardCleanupData& card, const CleanupService& service) {
    return card.folders.isEmpty() && card.emptyFolders.isEmpty() && !card.hasTrash() &&
           stayedOn(card, service).isEmpty();
}

}  // namespace CleanupTexts
