#pragma once

#include <QString>

// Texts of the placed folder tree (the destination pane's preview and the
// pre-copy sheet), in Chinese and English, in the language in force at the
// call as every L10n text is.
namespace PlacementTexts {

// "3 files": the files that land in a folder and below it.
QString fileCount(qint64 files);
// What a capped branch leaves out.
QString moreFolders(qint64 folders, qint64 files);
// The files of a card beyond what the preview places.
QString moreFiles(qint64 files);
// The card's files are still being listed.
QString readingCard();
QString cardUnreadable();
// The project name on the pre-copy sheet.
QString projectName(const QString& project);
// A card's interrupted earlier copy in a folder other than the one now
// named, and the two places the copy may go.
QString earlierCopyStopped(qint64 completed, qint64 total, const QString& folder);
QString continueEarlierCopy(const QString& folder);
QString copyIntoNamedFolder(const QString& folder);
// The hint of a card folder that continues the card's earlier copy.
QString continuesEarlierCopy();

}  // namespace PlacementTexts
