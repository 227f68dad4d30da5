#pragma once

#include "engine/CardMarker.h"
#include "engine/CleanupRecords.h"
#include "model/CopyReport.h"
#include "engine/CardCopyProof.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// The gates in front of a card cleanup, as plain functions: the phrase the
// user types, the camera-folder whitelist and the check for a verified copy.
namespace CleanupGates {

// ---- Typed confirmation phrase ----

// The card-name part: of the first name in code-point order, its first 8
// letters or numbers (whole user-perceived characters), upper-cased; "CARD"
// when there is no card.
QString phraseSuffix(const QStringList& cardNames);
// Four digits from the combined hash of the scanned records: the magnitude of
// the value read as signed, modulo 10000. Defined for every value, the
// smallest signed one included.
QString phraseCode(quint64 combinedHash);
// The hash of one card record's id, seeded at random once per launch.
quint64 cardIdHash(const QUuid& id);
// The phrase of the scanned cards (name and record id per card).
QString confirmPhrase(const QList<CardCleanupData>& scannedCards);
// Both gates of the confirm step: the risk box ticked and the phrase typed
// exactly (letter case, blanks and line breaks count; canonically equal
// Unicode forms are equal).
bool typedPhraseMatches(const QString& typed, const QString& phrase);
bool deleteGateOpen(bool riskAcknowledged, const QString& typed, const QString& phrase);

// ---- Camera-folder whitelist ----

const QStringList& safeMediaPathPatterns();
bool isWhitelistedPath(const QString& relativePath);
QList<CleanupFolderItem> nonWhitelistFolders(const QList<CleanupFolderItem>& selectedFolders);

// ---- Verified copy ----

// A card counts as verified only for a clean content-verified copy whose
// marker the card still holds (see CardCopyProof). A label alone proves
// nothing: cameras give many cards the same one.
bool isCardVerified(const QString& cardName, const std::optional<CardMarker>& marker,
                    const QList<CopyReport>& reports);

// What the confirm step and the final alert say about the scanned cards'
// copies. Names are listed once per card, in card order.
struct VerificationStatus {
    bool allVerified = true;      // every card safe to clean, file by file
    QStringList unmatchedCards;   // no verified copy of the card holds its marker
    QStringList sizesOnlyCards;   // copied with quick verification: sizes only
    QStringList oldRecordCards;   // verified, but the record does not list each file's size and time
    QStringList partlyCoveredCards;  // verified, but files on the card are not in that copy
    QStringList copiesGoneCards;     // verified, but copies are no longer at the destination as left
    QStringList unprovenFiles;       // those files, card-relative, card by card
    // Files the verified copy's record cannot speak for (never "not in that
    // copy"): its record predates the check, or is missing or unreadable.
    QStringList predatingRecordFiles;
    QStringList unreadableRecordFiles;
};
VerificationStatus copyVerificationStatus(const QList<CardCleanupData>& scannedCards,
                                          const std::function<CardCopyProof(const CardCleanupData&)>& proofOf);

}  // namespace CleanupGates
