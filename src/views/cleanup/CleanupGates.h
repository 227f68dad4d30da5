#pragma once

#include "engine/CardMarker.h"
#include "engine/CleanupRecords.h"
#include "model/CopyReport.h"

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

// A completed report with no checksum error and a verification other than none.
bool isVerifiedReportFor(const CopyReport& report, const QString& cardName);
// A card is verified only when such a report names it AND the card still holds
// the marker that same copy wrote, with a passed verdict. A label alone
// proves nothing: cameras give many cards the same one.
bool isCardVerified(const QString& cardName, const std::optional<CardMarker>& marker,
                    const QList<CopyReport>& reports);

struct VerificationStatus {
    bool allVerified = true;
    QStringList unmatchedCards;  // one entry per unverified card, in card order
};
// `markerOf` gives the marker read from a card's root (none when absent or not yet read).
VerificationStatus copyVerificationStatus(const QList<CardCleanupData>& scannedCards, const QList<CopyReport>& reports,
                                          const std::function<std::optional<CardMarker>(const QString& root)>& markerOf);

}  // namespace CleanupGates
