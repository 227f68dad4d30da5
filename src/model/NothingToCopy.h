#pragma once

#include <QString>

#include <optional>

// Why a run copied nothing: the card, through the filters in force, gave no
// file to copy. Such a run is no copy: it writes nothing at the destination,
// leaves the card's marker as it was, and no surface calls it complete.
enum class NothingToCopy {
    noFile,              // no filter: the card holds no file
    noFileOfToday,       // "today only"
    noMediaFile,         // "media only"
    noMediaFileOfToday,  // both
};

NothingToCopy nothingToCopyFor(bool mediaOnly, bool todayOnly);

// The reason in words ("No file of today on the card").
QString reasonText(NothingToCopy reason);

// Stored names ("noFileOfToday" …); an unknown name is none.
QString toRawValue(NothingToCopy reason);
std::optional<NothingToCopy> nothingToCopyFromRawValue(const QString& raw);
