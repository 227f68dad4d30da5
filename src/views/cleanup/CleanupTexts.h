#pragma once

#include "engine/CleanupService.h"
#include "views/cleanup/CleanupGates.h"
#include "views/cleanup/CleanupSelection.h"

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// The counts, labels and summaries the cleanup pane shows, worked out from
// the engine's published state without any widget.
namespace CleanupTexts {

// Cards whose trash folder exists but could not be listed, by name: the
// deletion removes it all the same, so every summary names them.
QStringList unreadableTrashCards(const QList<CardCleanupData>& cards);

// "Delete Selected (…)" of the folder step: the ticked files that will go,
// as `chosen` counts them (by default every ticked file).
QString folderStepDeleteLabel(const CleanupService& service);
QString folderStepDeleteLabel(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen);
// "Permanently Delete …" of the confirm step: the chosen files that will
// go, as `chosen` counts them (by default every ticked file).
QString confirmDeleteLabel(const CleanupService& service);
QString confirmDeleteLabel(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen);
// The final alert's message: what goes, then, of the ticked media folders,
// the cards without any verified copy, each other card whose copy does not
// prove them with its reasons (its proof by card id, through `proofOf`),
// every folder no verified copy proves and how many are proven.
QString alertMessage(const CleanupService& service, const QList<UnprovenFolder>& unproven = {},
                     const std::function<CardCopyProof(const QUuid&)>& proofOf = {});
QString alertMessage(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen,
                     const QList<UnprovenFolder>& unproven,
                     const std::function<CardCopyProof(const QUuid&)>& proofOf);
// Why copies the verified copy left in one folder are no longer as it left
// them: "the copy's destination is not connected", "12 copies are no longer
// at the destination", "1 copy changed at the destination since it was
// verified: DSC00007.JPG" (up to `maxNames` named)… joined.
QString copiesGoneReason(const CopiesGone& gone, int maxNames = 0);
// Why a folder is not proven, naming up to `maxNames` of its uncovered files.
QString folderReasonText(const UnprovenFolder& folder, int maxNames);
// Why a folder is not proven, without its files: the notice lists them below.
QString folderReasonHeadline(const UnprovenFolder& folder);
// Each file of the folder a verified copy does not prove, with why.
QStringList folderGapLines(const UnprovenFolder& folder);
// The same files by why: one group a reason, under a heading that counts
// them ("2 whose copies are missing:"), in the order of the reasons, each
// group in name order. A folder whose copy lists no files is one group of
// its uncovered files, without a heading.
struct FilesOfAReason {
    QString reason;
    QStringList paths;
};
QList<FilesOfAReason> folderFilesByReason(const UnprovenFolder& folder);
// The title of the unproven-folders notice: the folders ticked by hand
// first, then those left unticked, so its figures add up to the folders the
// notice lists; none when nothing is unproven.
std::optional<QString> unprovenNoticeTitle(const QList<UnprovenFolder>& unproven);
// A folder as the notice and the alert name it: with its card's name when
// the folders come from more than one card.
QString unprovenFolderName(const UnprovenFolder& folder, bool withCard);
bool spansCards(const QList<UnprovenFolder>& unproven);
// The error banner after a quick clean of a card that is not safe to clean
// file by file; none when it is.
std::optional<QString> quickCleanWarning(const QString& cardName, const CardCopyProof& proof);
// Why a card is not safe to clean file by file, each reason that holds in a
// few words, counted where files are: no verified copy; its copy checked
// sizes only; its record predates the check; n files not in its verified
// copy; files its record cannot speak for; n copies no longer at the
// destination; n copies changed since they were verified. Only the first
// says the card has no verified copy. Empty when it is safe.
QStringList cardProofReasons(const CardCopyProof& proof);
// The same joined on one line.
QString cardProofReason(const CardCopyProof& proof);
// The quick clean card's warning while its one card is not proven, from the
// level its marker earned and, once worked out, the proof of its files.
QString quickCleanCardWarning(CopyProofLevel level, const std::optional<CardCopyProof>& files);
// Card names joined the way the language lists them.
QString joinCardNames(const QStringList& names);

// The chosen files as a deletion without any proof takes them: all that is ticked.
CleanupSelection::ChosenFiles everythingTicked(const CleanupService& service);
// How many of the chosen files will stay and why; none when every one is proven.
std::optional<QString> chosenFilesStayText(const CleanupSelection::ChosenFiles& chosen);
// What the deletion reads again whole first, card files and copies counted
// apart; none when it reads nothing. Then a line for each destination whose
// copies are read as its drive keeps no change time.
std::optional<QString> readAgainTitle(const CleanupSelection::ChosenFiles& chosen);
QStringList readAgainLines(const CleanupSelection::ChosenFiles& chosen);

// The card step's start button.
QString scanStartTitle(int chosenCount, const QString& firstChosenName);
QColor usedPercentColor(double usedFraction);

struct StatBadge {
    QString icon;
    QString value;
    QString caption;
};
// The folder step's statistics row, only the badges that apply.
QList<StatBadge> statBadges(const CleanupService& service);

struct TotalsColumn {
    QString figure;
    QString caption;
    int figurePixelSize = 30;
    QColor color;
};

// The confirm step's totals row.
QList<TotalsColumn> confirmTotals(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen);

// The confirm step's second summary row: folders, files, empty dirs, trash.
struct SummaryPart {
    QString text;
    QColor color;
};
QList<SummaryPart> confirmSummaryParts(const CleanupService& service, const CleanupSelection::ChosenFiles& chosen);

// A card's ".Trashes" line in the confirm step.
QString trashDetail(const CardCleanupData& card);

// The done step's view of one card: the media files still on it.
int remainingFileCount(const CardCleanupData& card);
// What the last deletion did not remove from the card.
QList<CleanupStayedItem> stayedOn(const CardCleanupData& card, const CleanupService& service);
// Of those, the items it could not remove, and the files it kept on purpose
// as no verified copy proves them, each in name order (numbers within
// names by their value, letter case aside).
QList<CleanupStayedItem> failedOn(const CardCleanupData& card, const CleanupService& service);
QList<CleanupStayedItem> keptOn(const CardCleanupData& card, const CleanupService& service);
// The card's media folders the user did not choose, in name order.
QList<CleanupFolderItem> keptByChoiceOn(const CardCleanupData& card, const CleanupService& service);
// The media files still in the folders the user chose that the deletion
// says nothing of (a Cancel stopped it before them), card-relative, in name
// order. With what stayed and the folders not chosen they name every file
// the card still holds, as the deletion's own look at the card found them.
QStringList notReachedOn(const CardCleanupData& card, const CleanupService& service);
// What the done step's failure box says: the deletion's message without
// what it says of the files kept on purpose (each card's list says those,
// as kept); none when nothing is left to say.
std::optional<QString> doneFailureText(const std::optional<QString>& processingError, const CleanupService& service);
// Nothing is left on the card that a cleanup takes: no media, no empty
// folder, no trash, nothing chosen that stayed.
bool isAllCleared(const CardCleanupData& card, const CleanupService& service);

}  // namespace CleanupTexts
