#pragma once

#include "views/cardpicker/CardBatchTypes.h"

#include <QList>

// Selection operations of the card list. Each returns the new selection.
namespace CardSelection {

// The ids of every card listed now; ids of cards no longer listed are dropped.
CardIdSet selectAll(const QList<QUuid>& listedIds);

CardIdSet deselectAll();

// The checkbox: the card joins the selection or leaves it; others stay.
CardIdSet toggle(const CardIdSet& selection, const QUuid& id);

// A click on the rest of the row: this card alone, even if it was selected.
CardIdSet selectOnly(const QUuid& id);

// The listed ids that are selected, in list order (the set's order plays no part).
QList<QUuid> selectedInListOrder(const QList<QUuid>& listedIds, const CardIdSet& selection);

}  // namespace CardSelection
