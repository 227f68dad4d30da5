/*
 * Answers placement plan requests from memory and works the missing ones out on a worker. planFor
 * turns a request into text keys; a miss starts a run that scans the card, or reuses its kept
 * listing, and places the files. The answer comes back to take, which stores listing and plan and
 * emits planReady, so whoever asked can ask again. The worker uses copies only, while the run
 * numbers and the generation decide whether its answer still counts.
 */
#include "views/destpicker/PlacementPlanCache.h"

#include "engine/EngineSettings.h"
#include "engine/SourceScan.h"
#include "model/FolderStructureTemplate.h"
#include "platform/HeapRelease.h"
#include "platform/OffThread.h"
#include "platform/SettingsStore.h"

#include <QDate>
#include <QStringList>

namespace {

// Kept at most; a batch rarely has more cards, and a new request replaces
// rather than adds to what is kept once these are full.
constexpr qsizetype kListingsKept = 8;
constexpr qsizetype kPlansKept = 64;

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

}  // namespace

// Created at the first call and never deleted, so it is still there while other static objects are
// destroyed at exit.
PlacementPlanCache& PlacementPlanCache::shared() {
    static PlacementPlanCache* cache = new PlacementPlanCache;
    return *cache;
}

// The card's url has to stay the first part: forgetCard finds a card's entries by the text before
// the first line break. With todayOnly the date is part of the key, so a listing made yesterday is
// not found today.
QString PlacementPlanCache::listingKey(const CopyRequest& request) {
    // The card's used space changes when its files do.
    return QStringList{request.source.url, QString::number(request.source.totalSize),
                       QString::number(request.source.freeSize), flag(request.mediaOnlyCopy),
                       request.todayOnly ? QDate::currentDate().toString(Qt::ISODate) : QString()}
        .join(QLatin1Char('\n'));
}

// A request value that changes the plan has to be part of this key, or planFor returns the plan
// made with the old value. An unset optional is written as a marker character, so it differs from
// one set to an empty text.
QString PlacementPlanCache::planKey(const CopyRequest& request) {
    const std::optional<FolderStructureTemplate> found = FolderStructureTemplate::find(request.folderTemplateKey);
    QStringList parts{listingKey(request),
                      request.source.name,
                      request.destination,
                      request.folderNameOverride.value_or(QStringLiteral("\x01")),
                      request.projectNameOverride.value_or(QStringLiteral("\x01")),
                      request.cameraRemark.value_or(QStringLiteral("\x01")),
                      flag(request.keepParentDir),
                      request.folderTemplateKey,
                      request.customFolderPattern,
                      request.folderPrefix,
                      request.folderSuffix,
                      flag(request.autoSplitMediaTypes),
                      request.resumeInFolder.value_or(QStringLiteral("\x01")),
                      EngineSettings::affixSeparator(SettingsStore::standard())};
    // An edited template places files anew.
    if (found) parts << found->pattern << found->dateFormat << flag(found->isFlat) << flag(found->uppercaseOutput);
    return parts.join(QLatin1Char('\n'));
}

std::optional<PlacementPlan> PlacementPlanCache::planFor(const CopyRequest& request) {
    if (m_held) return std::nullopt;
    const QString planned = planKey(request);
    const auto known = m_plans.constFind(planned);
    if (known != m_plans.cend()) return *known;
    if (m_working.contains(planned)) return std::nullopt;
    const int run = ++m_nextRun;
    m_working.insert(planned, run);

    const QString listed = listingKey(request);
    std::optional<Listing> listing;
    if (const auto it = m_listings.constFind(listed); it != m_listings.cend()) listing = *it;
    const int generation = m_generation;
    OffThread::run<Answer>(
        [request, listing, listed, planned] {
            Answer answer{listed, listing.value_or(Listing{}), planned, request.source.url, {}};
            if (!listing) {
                SourceScan::Result scan = SourceScan::scan(request.source.url, request.mediaOnlyCopy,
                                                           request.todayOnly, nullptr, QDate::currentDate());
                // The files a failed scan returned are still placed; the failure is kept with the
                // listing, so later plans made from it are marked unreadable too.
                answer.listing = {std::move(scan.files), !scan.error};
            }
            answer.plan = PlacementPlan::forFiles(request, answer.listing.files, kPlaceAtMost);
            answer.plan.readable = answer.listing.readable;
            // Listing a big card and planning it freed as much again as the
            // window keeps of it: given back here, off the GUI thread.
            if (!listing) HeapRelease::giveBack();
            return answer;
        },
        this,
        [this, generation, run](Answer answer) {
            // Example: an ask starts run 1, forgetCard removes its key and the next ask starts run
            // 2; the answer of run 1 then finds 2 here and is dropped.
            if (generation != m_generation || m_working.value(answer.planKey) != run) return;
            take(answer);
        });
    return std::nullopt;
}

void PlacementPlanCache::take(const Answer& answer) {
    m_working.remove(answer.planKey);
    // A full store is emptied, not trimmed: with 8 listings kept, the next answer leaves only its
    // own.
    if (m_listings.size() >= kListingsKept) m_listings.clear();
    m_listings.insert(answer.listingKey, answer.listing);
    if (m_plans.size() >= kPlansKept) {
        m_plans.clear();
        m_planKeysOfCard.clear();
    }
    m_plans.insert(answer.planKey, answer.plan);
    m_planKeysOfCard[answer.sourceRoot].insert(answer.planKey);
    emit planReady();
}

void PlacementPlanCache::clear() {
    ++m_generation;
    m_plans.clear();
    m_planKeysOfCard.clear();
    m_listings.clear();
    m_working.clear();
}

void PlacementPlanCache::forgetCard(const QString& sourceRoot) {
    // Work under way on this card may carry the old listing: its answer is
    // dropped, and the next ask starts anew.
    m_working.removeIf([&](QHash<QString, int>::iterator it) {
        return it.key().section(QLatin1Char('\n'), 0, 0) == sourceRoot;
    });
    for (const QString& key : m_planKeysOfCard.take(sourceRoot)) m_plans.remove(key);
    for (auto it = m_listings.begin(); it != m_listings.end();) {
        if (it.key().section(QLatin1Char('\n'), 0, 0) == sourceRoot)
            it = m_listings.erase(it);
        else
            ++it;
    }
    emit planReady();
}

// A listing still being read is dropped along with its plan, so that card is scanned again at the
// next ask.
void PlacementPlanCache::forgetPlans() {
    ++m_generation;
    m_working.clear();
    m_plans.clear();
    m_planKeysOfCard.clear();
    emit planReady();
}
