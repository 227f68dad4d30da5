/*
 * Works out the conditions tested before a deletion: the phrase the user has to type, whether
 * folder paths match known media paths, and how well each card's copy is proven. The phrase joins
 * a suffix taken from the card names with a four-digit code taken from the card ids, and the gate
 * compares it with the typed text. The copy check sorts cards that are not safe to clean into
 * lists by reason and derives one overall flag from them. Apart from a constant pattern list and
 * the process-wide hash seed, the functions work only on their arguments.
 */
#include "views/cleanup/CleanupGates.h"

#include "l10n/L10n.h"

#include <QHashFunctions>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace CleanupGates {

namespace {

// Comparing whole code points differs from comparing QStrings, which goes by UTF-16 units and
// would put U+1F600 before U+FF21. Composing first makes both spellings of an accented letter sort
// alike.
QList<uint> scalars(const QString& text) { return text.normalized(QString::NormalizationForm_C).toUcs4(); }

// The first code point decides for the whole cluster, so a letter followed by a combining accent
// is kept, while a space, hyphen or emoji is dropped.
bool keepsCluster(const QString& cluster) {
    const QList<uint> points = cluster.toUcs4();
    if (points.isEmpty()) return false;
    const char32_t first = points.first();
    return QChar::isLetter(first) || QChar::isNumber(first);
}

}  // namespace

// Sorting makes the result independent of the order of the cards. For "a-roll 02" and "B-cam" the
// capital B (66) sorts before the small a (97), and "B-cam" gives "BCAM".
QString phraseSuffix(const QStringList& cardNames) {
    if (cardNames.isEmpty()) return QStringLiteral("CARD");
    QStringList sorted = cardNames;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return scalars(a) < scalars(b); });
    const QString first = sorted.first();
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, first);
    QString kept;
    int count = 0;
    qsizetype start = 0;
    // Stops at the end of the name or after eight kept clusters, so "ROLL-0012-X" gives
    // "ROLL0012". The start moves on before the test, otherwise a dropped cluster would be glued
    // to the next one.
    for (qsizetype end = clusters.toNextBoundary(); end != -1 && count < 8; end = clusters.toNextBoundary()) {
        const QString cluster = first.mid(start, end - start);
        start = end;
        if (!keepsCluster(cluster)) continue;
        kept += cluster;
        ++count;
    }
    return kept.toUpper();
}

// The largest unsigned value reads as -1, has magnitude 1 and gives "0001". A value of 12345678
// gives "5678".
QString phraseCode(quint64 combinedHash) {
    // The magnitude of the value read as signed, worked out in unsigned
    // arithmetic so the smallest signed value needs no special case.
    const bool negative = (combinedHash >> 63) != 0;
    const quint64 magnitude = negative ? quint64(0) - combinedHash : combinedHash;
    return QStringLiteral("%1").arg(magnitude % 10000, 4, 10, QLatin1Char('0'));
}

quint64 cardIdHash(const QUuid& id) {
    // The process-wide seed is drawn at random at start: the code changes from
    // launch to launch and stays put between redraws.
    return quint64(qHash(id, QHashSeed::globalSeed()));
}

// XOR does not depend on order, and neither does the sorted suffix, so the same cards give the
// same phrase throughout one run. Without cards the parts are "CARD" and "0000".
QString confirmPhrase(const QList<CardCleanupData>& scannedCards) {
    QStringList names;
    quint64 combined = 0;
    for (const CardCleanupData& card : scannedCards) {
        names << card.volume.name;
        combined ^= cardIdHash(card.id);
    }
    return L10n::cleanupConfirmPhrase(phraseSuffix(names), phraseCode(combined));
}

// Both sides are composed first, so an accented letter matches however the keyboard enters it.
// Case and spaces still count.
bool typedPhraseMatches(const QString& typed, const QString& phrase) {
    return typed.normalized(QString::NormalizationForm_C) == phrase.normalized(QString::NormalizationForm_C);
}

// Without the test for an empty phrase, an empty input field would match it and only the
// acknowledgement would hold the gate.
bool deleteGateOpen(bool riskAcknowledged, const QString& typed, const QString& phrase) {
    return riskAcknowledged && !phrase.isEmpty() && typedPhraseMatches(typed, phrase);
}

const QStringList& safeMediaPathPatterns() {
    static const QStringList patterns{
        QStringLiteral("DCIM"),          QStringLiteral("PRIVATE"),        QStringLiteral("MISC"),
        QStringLiteral("AVF_INFO"),      QStringLiteral("MP_ROOT"),        QStringLiteral("M4ROOT"),
        QStringLiteral("CLIP"),          QStringLiteral("CONTENTS"),       QStringLiteral("XDROOT"),
        QStringLiteral("PRIVATE/AVCHD"), QStringLiteral("PRIVATE/M4ROOT"), QStringLiteral("DCIM/100MEDIA"),
        QStringLiteral("DCIM/100MSDCF"), QStringLiteral("DCIM/100CANON"),  QStringLiteral("DCIM/100NIKON"),
        QStringLiteral("DCIM/100_FUJI"), QStringLiteral("DCIM/100OLYMP"),  QStringLiteral("DCIM/100GOPRO"),
        QStringLiteral("DCIM/100MEDIA"), QStringLiteral("DCIM/100__DSC"),  QStringLiteral("DCIM/100NZ6_3"),
        QStringLiteral("DCIM/100Z6III"), QStringLiteral("DCIM/100EOS5D"),
    };
    return patterns;
}

// Both sides are uppercased and the pattern may stand anywhere in the path, so
// "private/m4root/clip" matches. An empty path matches nothing.
bool isWhitelistedPath(const QString& relativePath) {
    const QString path = relativePath.toUpper();
    for (const QString& pattern : safeMediaPathPatterns())
        if (path.contains(pattern.toUpper())) return true;
    return false;
}

QList<CleanupFolderItem> nonWhitelistFolders(const QList<CleanupFolderItem>& selectedFolders) {
    QList<CleanupFolderItem> outside;
    for (const CleanupFolderItem& folder : selectedFolders)
        if (!isWhitelistedPath(folder.relativePath)) outside << folder;
    return outside;
}

// Matching sizes are not enough here, as only the contentVerified level passes.
bool isCardVerified(const QString& cardName, const std::optional<CardMarker>& marker,
                    const QList<CopyReport>& reports) {
    return CardCopyProofs::levelOf(cardName, marker, reports) == CopyProofLevel::contentVerified;
}

// Asks for one proof per card. A card that is safe to clean adds nothing, and every other one
// lands in at least one card list.
VerificationStatus copyVerificationStatus(const QList<CardCleanupData>& scannedCards,
                                          const std::function<CardCopyProof(const CardCleanupData&)>& proofOf) {
    VerificationStatus status;
    for (const CardCleanupData& card : scannedCards) {
        const CardCopyProof proof = proofOf(card);
        if (proof.safeToClean()) continue;
        const QString name = card.volume.shownName();
        switch (proof.level) {
        case CopyProofLevel::none: status.unmatchedCards << name; break;
        case CopyProofLevel::sizesChecked: status.sizesOnlyCards << name; break;
        case CopyProofLevel::contentVerified:
            if (!proof.recordListsFiles) {
                status.oldRecordCards << name;
            } else {
                // A card can enter this list and the partly covered one as well.
                if (!proof.copiesGoneFiles.isEmpty()) status.copiesGoneCards << name;
                // Files whose copies are gone were in the copy all the same.
                QSet<QString> notLacking(proof.unrecordedFiles.cbegin(), proof.unrecordedFiles.cend());
                notLacking.unite(QSet<QString>(proof.copiesGoneFiles.cbegin(), proof.copiesGoneFiles.cend()));
                // The file list grows across all cards, so its earlier size is needed to tell
                // whether this card added to it.
                const qsizetype before = status.unprovenFiles.size();
                for (const QString& file : proof.unprovenFiles)
                    if (!notLacking.contains(file)) status.unprovenFiles << file;
                // Say files a, b and c are unproven, b is also unrecorded and c has lost its
                // copies: only a is added above, and the card counts as partly covered. With c
                // alone it is listed just for its lost copies. The last condition catches a card
                // with no lost copies, so it cannot drop out of the lists unnoticed.
                if (status.unprovenFiles.size() > before || !proof.unrecordedFiles.isEmpty() ||
                    proof.copiesGoneFiles.isEmpty())
                    status.partlyCoveredCards << name;
                (proof.recordGap == CopyRecordGap::unreadable ? status.unreadableRecordFiles
                                                              : status.predatingRecordFiles) += proof.unrecordedFiles;
            }
            break;
        }
    }
    // The file lists need no test, since whenever a card adds files to one of them it also enters
    // partlyCoveredCards. With no cards at all the flag is true.
    status.allVerified = status.unmatchedCards.isEmpty() && status.sizesOnlyCards.isEmpty() &&
                         status.oldRecordCards.isEmpty() && status.partlyCoveredCards.isEmpty() &&
                         status.copiesGoneCards.isEmpty();
    return status;
}

}  // namespace CleanupGates
