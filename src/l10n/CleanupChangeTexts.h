#pragma once

#include <QString>
#include <QList>
#include <QStringList>

#include <utility>

// Texts of the cleanup pane about what changed under it while it was open
// (cards unmounted, ticked folders whose proof no longer holds) and about
// what a deletion kept or could not remove, in Chinese and English.
namespace CleanupChangeTexts {

// The cards that were unmounted and left the pane, on one line.
QString cardsLeft(const QStringList& names);
// The heading when the confirm step gave way to the folder step.
QString backFromConfirm(int count);
// The heading when a scan again could not keep folders the user ticked.
QString ticksNotKept(int count);
// One changed folder: its card, its path and why.
QString changedFolder(const QString& card, const QString& path, const QString& why);
QString folderNoLongerOnCard();
// A folder whose media files on the card are no longer those the user chose.
QString folderFilesChanged(int filesThen, int filesNow);
QString emptyFolderNoLongerEmpty();
// A chosen empty folder the deletion kept: it holds a visible entry that
// came after the scan, or a folder.
QString emptyKeptNotEmpty(const QString& path, const QString& entry);
QString emptyKeptHoldsFolder(const QString& path, const QString& folder);
// Why a chosen file stayed on the card, one text per reason (FileGaps::reason
// picks among them): the card file changed since it was copied, the
// verified copy that proved it, looked at again right before the file was
// to go, no longer did, that copy never held it as the card holds it (shot
// later), its record cannot speak for it, or what stands in the copy's
// place is a link or on the card.
QString stayedNotInCopy();
QString stayedCardFileChanged();
QString stayedUnrecorded();
QString stayedCopyDestinationGone();
QString stayedCopyMissing();
QString stayedCopyChanged();
QString stayedNotACopy();

// How many files of a folder have one reason, in a few words after the
// folder's "Files not proven:" (FileGaps::folderCount picks among them).
QString countNotInCopy(int count);
QString countCardFileChanged(int count);
QString countUnrecorded(int count);
QString countDestinationGone(int count);
QString countCopyMissing(int count);
QString countCopyChanged(int count);
QString countNotACopy(int count);

// A card's line, counted for the whole card, of the reasons no other text
// of the card's says: its files changed since the copy, its copies behind a
// link or on the card, the destination of its copies away.
QString cardFilesChanged(int count);
QString cardCopiesNotACopy(int count);
QString cardCopiesDestinationGone(int count);
// The quick clean's warning for a card whose files changed since the copy.
QString cardFilesChangedError(const QString& card, int count);

// A folder's row: every kind of gap its files have, counted (folderCount parts).
QString folderGaps(const QStringList& parts);
// The heading of a folder's files of one reason (a folderCount text).
QString filesOfReason(const QString& count);
// One file of a folder's list, with why it is not proven.
QString fileWithReason(const QString& path, const QString& reason);
// Before the deletion: how many of the chosen files will stay on their
// cards, then why (folderCount parts).
QString chosenFilesStay(int count, const QStringList& whyParts);
// What the deletion reads again whole before card files go, card files and
// copies counted apart with their sizes (either count may be 0, not both);
// where copies are read because their drive keeps no change time.
QString readAgainTitle(int cardFiles, const QString& cardFileSize, int copies, const QString& copySize);
QString copiesReadAgainAt(const QString& destination);
// The deleting step while copies are read again.
QString readingCopiesAgain(int done, int total, const QString& doneSize, const QString& totalSize);

// Why a chosen item stayed on the card.
QString changedSinceScan();
QString notAFolderOnCard();
// A trash folder whose name another folder took since the scan: that
// folder was never shown as trash, and stays whole.
QString trashFolderNotAsScanned();
QString stillThereAfterRemoval();
// A chosen file whose name another file took while the file was checked:
// what took the name was never checked, so it stays, back under the name;
// or, where it could not be given the name back without replacing a file
// that took it since, under the cleanup's set-aside name, whose own name
// this names.
QString nameTakenWhileChecked();
QString keptUnderSetAsideName(const QString& ownName);
// A chosen file that could not go nor take its own name back: `why` it
// stayed, and that it stays under the cleanup's set-aside name.
QString stayedUnderSetAsideName(const QString& ownName, const QString& why);
// A file a cleanup that could not end (a crash, a pulled card) left under a
// set-aside name: it is never deleted; put back under its own name, or kept
// under this one where that is taken or the drive cannot rename so.
QString setAsideLeftoverPutBack(const QString& ownName);
QString setAsideLeftoverKept();
// The reason behind a failed removal's error number, in the window's
// language: the app's own words, or for a number without them one naming it.
QString removalError(int error);
// The error the deletion ends with when chosen items stayed: how many, and
// each reason (with how many it kept when there are several).
QString stayedSummary(int count, const QList<std::pair<QString, int>>& reasons);
// The same for the chosen files the deletion kept on purpose, as no
// verified copy proves them: never said to have failed.
QString keptSummary(int count, const QList<std::pair<QString, int>>& reasons);
// The done step's list of them, apart from what the user kept.
QString stayedHeading(int count);
QString keptForProofHeading(int count);
// The chosen files a deletion that stopped part way (Cancel) never came to.
QString notReachedHeading(int count);
QString keptByChoiceHeading();
// The done step's headline when nothing went and every chosen item the
// deletion kept was kept on purpose.
QString nothingDeletedAllKept();

}  // namespace CleanupChangeTexts
