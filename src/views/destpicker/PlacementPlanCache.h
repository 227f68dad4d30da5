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
    // Files placed per card at most; the rest are only counted.
    static constexpr qsizetype kPlaceAtMost = 20000;

    // The plan of `request` when it is known. Otherwise none: the work starts
    // (once per request) and `planReady` follows when it is done.
    std::optional<PlacementPlan> planFor(const CopyRequest& request);
    // Forgets every plan and listing (a card's files changed).
    void clear();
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
        PlacementPlan plan;
    };
    static QString listingKey(const CopyRequest& request);
    static QString planKey(const CopyRequest& request);
    void take(const Answer& answer);

    QHash<QString, PlacementPlan> m_plans;
    QHash<QString, Listing> m_listings;
    QSet<QString> m_working;
    int m_generation = 0;
    bool m_held = false;  // clear() drops the answers of work started before it
};
