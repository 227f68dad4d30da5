#pragma once

#include "engine/PlacementPlan.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <optional>

// The placement plans of the cards the window shows. Listing a card of many
// files takes a while, so each plan is worked out off the GUI thread and kept
// while its request stays the same; a card's listing is kept too, so a new
// project name or template only places the files again. The output preview,
// the pre-copy sheet and the bottom bar all ask here, so a card is listed once.
class PlacementPlanCache : public QObject {
    Q_OBJECT
public:
    static PlacementPlanCache& shared();
    // Folders placed per card at most; files past them are only counted.
    static constexpr qsizetype kPlaceAtMost = 20000;

    // The plan of `request` when it is known. Otherwise none: the work starts
    // (once per request) and `planReady` follows when it is done.
    std::optional<PlacementPlan> planFor(const CopyRequest& request);
    // Forgets every plan and listing.
    void clear();
    // The card at `sourceRoot` was read again (its files may have changed):
    // its listing and plans are worked out anew at the next ask.
    void forgetCard(const QString& sourceRoot);
    // A copy ended: what stands at the destinations (the cards' earlier,
    // interrupted copies) is looked at again; the listings are kept.
    void forgetPlans();
    // Tests of the outline a pane draws while a card is being listed: while
    // held, no work starts and no plan is known.
    void hold(bool held) { m_held = held; }

signals:
    void planReady();

private:
    struct Listing {
        QList<FileEntry> files;
        bool readable = true;
    };
    struct Answer {
        QString listingKey;
        Listing listing;
        QString planKey;
        QString sourceRoot;
        PlacementPlan plan;
    };
    static QString listingKey(const CopyRequest& request);
    static QString planKey(const CopyRequest& request);
    void take(const Answer& answer);

    // The plans of each card, by its root, so that one card's are forgotten alone.
    QHash<QString, QSet<QString>> m_planKeysOfCard;
    QHash<QString, PlacementPlan> m_plans;
    QHash<QString, Listing> m_listings;
    // The work under way, by plan key, with the number of the run that
    // counts: an answer of a run that was forgotten meanwhile is dropped.
    QHash<QString, int> m_working;
    int m_nextRun = 0;
    int m_generation = 0;
    bool m_held = false;  // clear() drops the answers of work started before it
};
