#include "engine/SpaceReservations.h"

#include <algorithm>

bool SpaceReservations::reserve(const void* owner, quint64 device, qint64 bytes, Written written,
                                const std::function<bool(qint64)>& check) {
    std::lock_guard<std::mutex> lock(m_mutex);
    qint64 others = 0;
    for (const Entry& entry : m_entries) {
        if (entry.owner == owner || entry.device != device) continue;
        // What is written already is gone from the disk's free space.
        others += std::max<qint64>(0, entry.bytes - (entry.written ? entry.written() : 0));
    }
    if (!check(others)) return false;
    m_entries.push_back({owner, device, bytes, std::move(written)});
    return true;
}

void SpaceReservations::release(const void* owner) {
    std::lock_guard<std::mutex> lock(m_mutex);
    std::erase_if(m_entries, [owner](const Entry& entry) { return entry.owner == owner; });
}
