#pragma once

#include "platform/HeapRelease.h"

#include <QThreadPool>

#include <memory>
#include <type_traits>
#include <utility>

// Freeing the records of a card of 200,000 files (folders with their file
// lists, proofs, kept choices) holds the thread that does it for hundreds of
// milliseconds. The window's thread hands its last reference here instead: a
// pool thread frees it, and the heap's free memory is given back once the
// process has gone quiet (a walk of the heap at once would hold the arenas
// the window allocates from while it draws what changed). Only for plain
// data whose shared parts (Qt's containers count references atomically) no
// thread writes to while it goes; nothing of it may rest on thread-local state.
template <typename Data>
void releaseOnWorker(Data&& data) {
    auto held = std::make_shared<std::decay_t<Data>>(std::forward<Data>(data));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable {
        held.reset();
        HeapRelease::giveBackWhenQuiet();
    });
}
