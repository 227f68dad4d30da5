/*
 * Keeps byte claims per device in one list behind one mutex; a new claim is admitted by the
 * caller's check, which sees the unwritten rest of the claims already there.
 */
#include "engine/SpaceReservations.h"

#include <algorithm>

bool SpaceReservations::reserve(const void* owner, quint64 device, qint64 bytes, Written written,
                                const std::function<bool(qint64)>& check) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Check and append share one lock, so two jobs cannot both pass on the same free space.
    // `check` must not call back into this object: the mutex is not recursive.
    if (!check(outstanding(device))) return false;
    m_entries.push_back({owner, device, bytes, std::move(written)});
    return true;
}

// A claim of 100 bytes with 30 written counts 70; with 120 written it counts 0, so an overrun
// cannot shrink the other claims.
qint64 SpaceReservations::outstanding(quint64 device) const {
    qint64 bytes = 0;
    for (const Entry& entry : m_entries) {
        if (entry.device != device) continue;
        // What is written already is gone from the disk's free space.
        bytes += std::max<qint64>(0, entry.bytes - (entry.written ? entry.written() : 0));
    }
    return bytes;
}

qint64 SpaceReservations::stillToWrite(quint64 device) {
    std::lock_guard<std::mutex> lock(m_mutex);
    return outstanding(device);
}

void SpaceReservations::release(const void* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_entries, [owner](const Entry& entry) { return entry.owner == owner; });
}
