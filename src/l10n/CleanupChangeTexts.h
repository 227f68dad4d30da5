#pragma once

#include <QString>
#include <QStringList>

// Texts of the cleanup pane about what changed under it while it was open
// (cards unmounted, ticked folders whose proof no longer holds) and about
// the empty folders a deletion kept, in Chinese and English.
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
QString emptyFolderNoLongerEmpty();
// A chosen empty folder the deletion kept: it holds a visible entry that
// came after the scan, a folder, or its removal failed.
QString emptyKeptNotEmpty(const QString& path, const QString& entry);
QString emptyKeptHoldsFolder(const QString& path, const QString& folder);
QString emptyKeptFailed(const QString& path, const QString& reason);

}  // namespace CleanupChangeTexts
