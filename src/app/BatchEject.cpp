/*
 * Turns a batch's jobs into a list of volumes, asks an ejector for each and joins the answers into
 * one text. The list from cardsOf feeds run, whose callbacks share one Tally; the callback that
 * brings its pending count to zero hands the results to outcomeText. The Tally has no lock, so the
 * answers must all arrive on one thread.
 */
#include "app/BatchEject.h"

#include "l10n/L10n.h"
#include "platform/Console.h"
#include "views/shared/EjectRefusal.h"

#include <QSet>

namespace BatchEject {

Ejector systemEjector() {
    return [](const QString& mountPoint, std::function<void(const EjectResult&)> done) {
        VolumeEjector::shared().eject(mountPoint, std::move(done));
    };
}

QList<Card> cardsOf(const QList<std::shared_ptr<CopyJob>>& jobs, const std::optional<QString>& fallbackMountPoint) {
    QList<Card> cards;
    QSet<QString> seen;
    for (const std::shared_ptr<CopyJob>& job : jobs) {
        // A card whose copy failed is copied again, not ejected nor cleaned
        // from the completion card of the cards that made it.
        if (!job || job->status() == CopyJobStatus::failed) continue;
        const VolumeInfo& volume = job->sourceVolume();
        // Two jobs from one mount point give one card, under the name the first job shows: /a, /b,
        // /a becomes /a, /b.
        if (volume.url.isEmpty() || seen.contains(volume.url)) continue;
        seen.insert(volume.url);
        cards.append({volume.shownName(), volume.url});
    }
    if (cards.isEmpty() && fallbackMountPoint && !fallbackMountPoint->isEmpty())
        cards.append({*fallbackMountPoint, *fallbackMountPoint});
    return cards;
}

QString outcomeText(const QList<std::pair<Card, EjectResult>>& results) {
    QStringList ejected;
    QStringList parts;
    for (const auto& [card, result] : results) {
        if (result.ok) {
            ejected << card.name;
            continue;
        }
        parts << EjectRefusal::text(card.name, result);
    }
    // Successes share one leading part wherever they stood: A ejected, B refused, C ejected reads
    // as A and C, then B's refusal.
    if (!ejected.isEmpty()) parts.prepend(L10n::outcomeEjected(ejected));
    return parts.join(QStringLiteral(" · "));
}

namespace {

// The answers gathered so far, shared by the callbacks of one batch.
struct Tally {
    QList<Card> cards;
    QList<std::optional<EjectResult>> answers;
    qsizetype pending = 0;
    std::function<void(const QString&)> say;
};

}  // namespace

void run(const QList<Card>& cards, const Ejector& ejector, std::function<void(const QString& text)> say) {
    if (cards.isEmpty()) return;
    auto tally = std::make_shared<Tally>();
    // Copied because an answer may come after the caller's list is gone.
    tally->cards = cards;
    tally->answers.resize(cards.size());
    // Set in full before the first request, so an ejector answering at once inside the loop cannot
    // end the batch early: with three cards, the first answer leaves two.
    tally->pending = cards.size();
    tally->say = std::move(say);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        ejector(cards[i].mountPoint, [tally, i](const EjectResult& result) {
            // A repeated answer would lower the count twice, and the final loop would then read a
            // card's empty answer.
            if (tally->answers[i]) return;  // one answer per card
            const Card& card = tally->cards[i];
            if (!result.ok)
                Console::line(QStringLiteral("⚠️ [Eject] %1: %2")
                                  .arg(card.name, result.reason.isEmpty() ? QStringLiteral("refused") : result.reason));
            tally->answers[i] = result;
            if (--tally->pending > 0) return;
            // Said in the batch's order, whatever order the answers came in.
            QList<std::pair<Card, EjectResult>> results;
            for (qsizetype k = 0; k < tally->cards.size(); ++k) results.append({tally->cards[k], *tally->answers[k]});
            if (tally->say) tally->say(outcomeText(results));
        });
    }
}

}  // namespace BatchEject
