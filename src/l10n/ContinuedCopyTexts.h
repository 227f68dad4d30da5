#pragma once

#include <QString>

// Texts about a copy that carried on from an earlier, interrupted one of the
// same card: the bytes its part files held, and the earlier folder it left
// behind. In Chinese and English, following the language in force.
namespace ContinuedCopyTexts {

// The parts of a card's bytes beside its whole ("312.6 MB already there",
// "490.7 MB continued from part files"), joined by listSeparator().
QString bytesAlreadyThere(const QString& bytes);
QString bytesFromPartFiles(const QString& bytes);
QString listSeparator();
// "2 finished from the part files of an earlier copy (490.7 MB already in them)".
QString continuedFromParts(qint64 files, const QString& bytes);
// The earlier copy's folder, left behind, with the whole files it keeps and
// the unfinished part files removed from it.
QString earlierFolderKeeps(const QString& folder, qint64 wholeFiles);
QString earlierPartsRemoved(const QString& folder, qint64 wholeFiles, qint64 partFiles, const QString& bytes);
// Part files an earlier run left that were not continued: the heading with
// their count, and why each was written again from the start.
QString partsWrittenAgainHeading(qint64 count);
QString partHeldOtherBytes();
QString partLongerThanFile();
QString partUnreadable();
QString partOfOutdatedRecord();

}  // namespace ContinuedCopyTexts
