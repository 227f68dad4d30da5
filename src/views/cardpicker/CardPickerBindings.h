#pragma once

#include "views/cardpicker/CardBatchTypes.h"

#include <functional>

// Two-way access to the batch state the main window owns. The pane keeps no
// copy of it: it reads through the getters each time it redraws and writes
// every choice straight back through the setters.
struct CardPickerBindings {
    std::function<CardIdSet()> selectedVolumes;
    std::function<void(const CardIdSet&)> setSelectedVolumes;
    std::function<CardDestinationMap()> cardDestinations;
    std::function<void(const CardDestinationMap&)> setCardDestinations;
    std::function<CardRemarkMap()> cardNames;
    std::function<void(const CardRemarkMap&)> setCardNames;
    // The cards (any listed volume) a copy under way still reads, marks or
    // writes into: not offered for an eject until it has ended. None: no card.
    std::function<CardIdSet()> cardsInCopy;
};
