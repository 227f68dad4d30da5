/*
 * Words the summary of an earlier copy's folder, mentioning removed part files and their size only
 * if there were some.
 */
#include "model/EarlierCopyFolder.h"

#include "l10n/ContinuedCopyTexts.h"
#include "l10n/L10n.h"
#include "platform/ByteFormatter.h"

QString EarlierCopyFolder::summaryLine() const {
    if (removedPartFiles <= 0) return ContinuedCopyTexts::earlierFolderKeeps(folder, wholeFiles);
    return ContinuedCopyTexts::earlierPartsRemoved(folder, wholeFiles, removedPartFiles, ByteFormatter::format(removedPartBytes));
}
