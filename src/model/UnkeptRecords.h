#pragma once

#include "l10n/RecordedText.h"

#include <QString>

#include <optional>

// What a copy could not leave behind of its own proof: its delivery report,
// its records of every verified file and where each went, the marker on its
// card. Each holds the system's reason when it could not be written. A copy
// missing any of them cannot prove its card to cleanup, and every surface
// that tells of the copy says so.
struct UnkeptRecords {
    std::optional<QString> report;
    std::optional<QString> records;
    std::optional<QString> marker;
    // The same reasons in both languages, where they were made so: the
    // report keeps them to say them in the language in force when read.
    std::optional<RecordedText> recordsTexts = {};
    std::optional<RecordedText> markerTexts = {};

    bool any() const { return report || records || marker; }
    bool operator==(const UnkeptRecords&) const = default;
};
