#pragma once

#include "model/VerificationMode.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>

#include <optional>

struct CopyReport;

// The marker a completed copy leaves in a card's root: "key: value" lines
// naming the card, when it was copied, where to and the verification verdict.
// Reading it tells which copy a card really went through: many cards carry the
// same label, but only the card that was copied holds that copy's marker.
struct CardMarker {
    QHash<QString, QString> fields;  // by key; values trimmed but the card's label and paths, kept whole

    QString card() const { return fields.value(QStringLiteral("card")); }
    QString destination() const { return fields.value(QStringLiteral("destination")); }
    // The card's own folder at the destination; empty in markers that predate it.
    QString folder() const { return fields.value(QStringLiteral("folder")); }
    QString verdict() const { return fields.value(QStringLiteral("verified")); }
    // UTC; invalid when the line is missing or unreadable.
    QDateTime copiedAt() const;
    // The verification the marker vouches for: its "level" line ("full",
    // "quick" or "none"). Markers written before that line say nothing of it:
    // none when their verdict says "NOT VERIFIED", else unknown (nullopt),
    // since a quick copy wrote the same plain "PASS" as a full one then.
    std::optional<VerificationMode> level() const;
    // Only the plain "PASS" verdict, which a quick copy no longer writes
    // ("PASS (sizes only)"): a warning, an unverified or quick copy or any
    // verdict this reader does not know counts as not passed. An older marker
    // without a level line passes on its verdict alone, as it always did.
    bool passed() const;
    // Passed, and by its own word content-verified: a full verification
    // compared every copy by digest. Older markers never are: whoever needs
    // more asks the copy's report.
    bool contentVerified() const { return passed() && level() == VerificationMode::full; }

    // True when this marker was written by the copy `report` records: same
    // card name, a destination at or below the report's, the same card folder
    // where both name one, and written within a few minutes of the report's
    // completion.
    bool belongsTo(const CopyReport& report) const;

    static QString fileName();
    // Lines without ": " are skipped; none when no line gives a key.
    static std::optional<CardMarker> parse(const QByteArray& text);
    // Reads the marker in `cardRoot` (any thread). Never follows a symbolic
    // link and reads at most a few KB, so a crafted card cannot make it hang
    // on a device file or eat memory. None when absent or unreadable.
    static std::optional<CardMarker> readFromCard(const QString& cardRoot);

    static constexpr qint64 kMaxBytes = 16 * 1024;
    static constexpr qint64 kSameCopySeconds = 15 * 60;
};
