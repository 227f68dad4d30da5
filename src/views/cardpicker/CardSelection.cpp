/*
 * Computes each new selection as a separate set, leaving the one passed in unchanged.
 */
#include "views/cardpicker/CardSelection.h"

namespace CardSelection {

CardIdSet selectAll(const QList<QUuid>& listedIds) { return CardIdSet(listedIds.cbegin(), listedIds.cend()); }

CardIdSet deselectAll() { return {}; }

CardIdSet toggle(const CardIdSet& selection, const QUuid& id) {
    CardIdSet result = selection;
    if (result.contains(id))
        result.remove(id);
    else
        result.insert(id);
    return result;
}

CardIdSet selectOnly(const QUuid& id) { return CardIdSet{id}; }

QList<QUuid> selectedInListOrder(const QList<QUuid>& listedIds, const CardIdSet& selection) {
    QList<QUuid> result;
    // Walking the list, not the set, gives the order and skips selected ids no longer listed: A,
    // B, C with C, A, X selected gives A, C.
    for (const QUuid& id : listedIds)
        if (selection.contains(id)) result.append(id);
    return result;
}

}  // namespace CardSelection
