#pragma once

#include "engine/ReportStore.h"
#include "support/EventLoop.h"

#include <gtest/gtest.h>

// The history as the window reads it at start, for tests that need it read.
namespace StoredHistory {

// Starts the load and waits until the folder is read.
inline bool load(ReportStore& store, int timeoutMs = 20000) {
    store.loadReports();
    return waitUntil([&] { return !store.isLoading(); }, timeoutMs);
}

// Clears the history and waits until its files are removed.
inline bool clear(ReportStore& store, int timeoutMs = 20000) {
    store.clearReports();
    return waitUntil([&] { return !store.isClearing(); }, timeoutMs);
}

// A report of the history read back whole, with its per-file lists.
inline CopyReport full(const CopyReport& report) {
    const std::optional<CopyReport> whole = ReportStore::readFull(report);
    EXPECT_TRUE(whole.has_value()) << report.storedPath.toStdString();
    return whole.value_or(report);
}

}  // namespace StoredHistory
