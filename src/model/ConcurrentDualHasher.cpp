#include "model/ConcurrentDualHasher.h"

#include <system_error>

ConcurrentDualHasher::ConcurrentDualHasher() = default;

ConcurrentDualHasher::~ConcurrentDualHasher() {
    if (!m_helper.joinable()) return;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    m_helper.join();
}

void ConcurrentDualHasher::reset() {
    // update() never returns with the helper still at work, so nothing reads
    // the old contexts now.
    m_hasher = DualHasher();
}

void ConcurrentDualHasher::update(QByteArrayView data) {
    if (data.size() < kSplitThreshold || !ensureHelper()) {
        m_hasher.update(data);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_pending = data;
        m_hasWork = true;
    }
    m_cv.notify_all();
    m_hasher.updateSHA256(data);
    std::unique_lock lock(m_mutex);
    m_cv.wait(lock, [this] { return !m_hasWork; });
    m_pending = {};
}

DualHash ConcurrentDualHasher::finalize() {
    return m_hasher.finalize();
}

bool ConcurrentDualHasher::ensureHelper() {
    if (m_helper.joinable()) return true;
    if (m_helperUnavailable) return false;
    try {
        m_helper = std::thread([this] { helperLoop(); });
    } catch (const std::system_error&) {
        // Without a second thread the digests still come out right, only
        // one after the other.
        m_helperUnavailable = true;
        return false;
    }
    return true;
}

void ConcurrentDualHasher::helperLoop() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cv.wait(lock, [this] { return m_hasWork || m_stop; });
        if (m_stop) return;
        const QByteArrayView piece = m_pending;
        lock.unlock();
        // The two digests share no state, so this runs beside the caller's SHA-256.
        m_hasher.updateMD5(piece);
        lock.lock();
        m_hasWork = false;
        m_cv.notify_all();
    }
}
