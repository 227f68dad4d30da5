/*
 * Turns the two filters of a run into the reason it found no file, and that reason into shown text
 * or a stored name and back.
 */
#include "model/NothingToCopy.h"

#include "l10n/L10n.h"

NothingToCopy nothingToCopyFor(bool mediaOnly, bool todayOnly) {
    if (mediaOnly) return todayOnly ? NothingToCopy::noMediaFileOfToday : NothingToCopy::noMediaFile;
    return todayOnly ? NothingToCopy::noFileOfToday : NothingToCopy::noFile;
}

QString reasonText(NothingToCopy reason) {
    switch (reason) {
    case NothingToCopy::noFile: return L10n::verdictNoFileOnCard();
    case NothingToCopy::noFileOfToday: return L10n::verdictNoFileOfToday();
    case NothingToCopy::noMediaFile: return L10n::verdictNoMediaFile();
    case NothingToCopy::noMediaFileOfToday: return L10n::verdictNoMediaFileOfToday();
    }
    // Reached only by a value outside the enum, which reads as the unfiltered case, as in
    // toRawValue.
    return L10n::verdictNoFileOnCard();
}

QString toRawValue(NothingToCopy reason) {
    switch (reason) {
    case NothingToCopy::noFile: return QStringLiteral("noFile");
    case NothingToCopy::noFileOfToday: return QStringLiteral("noFileOfToday");
    case NothingToCopy::noMediaFile: return QStringLiteral("noMediaFile");
    case NothingToCopy::noMediaFileOfToday: return QStringLiteral("noMediaFileOfToday");
    }
    return QStringLiteral("noFile");
}

std::optional<NothingToCopy> nothingToCopyFromRawValue(const QString& raw) {
    // Comparing through toRawValue keeps reading and writing on the same names. A new reason must
    // join this list too, or its stored name reads back as none.
    for (const NothingToCopy reason : {NothingToCopy::noFile, NothingToCopy::noFileOfToday, NothingToCopy::noMediaFile,
                                       NothingToCopy::noMediaFileOfToday})
        if (toRawValue(reason) == raw) return reason;
    return std::nullopt;
}
