#pragma once

#include "model/DualHasher.h"

#include <condition_variable>
#include <mutex>
#include <thread>

// The two digests of a DualHasher, with MD5 worked out on a helper thread
// while SHA-256 runs on the caller's: a large piece costs the slower of the
// two digests rather than both of them in turn.
//
// `update` returns only once both digests have taken the bytes, so the caller
// may reuse its buffer straight away. Small pieces, and a system that will not
// give us a thread, are digested on the caller's thread alone.
class ConcurrentDualHasher {
public:
    // Pieces below this size are not worth a hand-over between threads.
    static constexpr qsizetype kSplitThreshold = 256 * 1024;

    ConcurrentDualHasher();
    ~ConcurrentDualHasher();
    ConcurrentDualHasher(const ConcurrentDualHasher&) = delete;
    ConcurrentDualHasher& operator=(const ConcurrentDualHasher&) = delete;

    // Starts both digests afresh; the helper thread is kept for the new run.
    void reset();
    void update(QByteArrayView data);
    // Finishes both digests. Call reset() before feeding the hasher again.
    DualHash finalize();

private:
    bool ensureHelper();
    void helperLoop();

    DualHasher m_hasher;
    std::thread m_helper;
    bool m_helperUnavailable = false;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    QByteArrayView m_pending;  // the piece the helper digests with MD5
    bool m_hasWork = false;
    bool m_stop = false;
};
