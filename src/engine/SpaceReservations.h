#pragma once

#include <QtGlobal>

#include <functional>
#include <mutex>
#include <vector>

// Room that running jobs have asked for on a file system and not yet filled.
// Cards of a batch that copy at once into one disk each see the disk's free
// space before the others have written much: each asks for its own bytes on
// top of what the others still have to write, so together they never start
// on a disk that cannot hold them all.
class SpaceReservations {
public:
    // Bytes the owner has written there so far (none when empty).
    using Written = std::function<qint64()>;

    // Under one lock: `check` is handed the bytes the other reservations
    // still have to write on `device` (the owner's own earlier ones among
    // them: a backup folder on the destination's drive is written on top of
    // the destination's copy); when it passes, `bytes` are reserved there for
    // `owner` until release(). Returns what `check` returned.
    bool reserve(const void* owner, quint64 device, qint64 bytes, Written written,
                 const std::function<bool(qint64 othersStillToWrite)>& check);
    // What the reservations on `device` still have to write, now.
    qint64 stillToWrite(quint64 device);
    // Gives back every reservation of `owner`.
    void release(const void* owner);

private:
    qint64 outstanding(quint64 device) const;  // under m_mutex
    struct Entry {
        const void* owner = nullptr;
        quint64 device = 0;
        qint64 bytes = 0;
        Written written;
    };
    std::mutex m_mutex;
    std::vector<Entry> m_entries;
};
