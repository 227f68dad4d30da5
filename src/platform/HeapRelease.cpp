#include "platform/HeapRelease.h"

#include <malloc.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace HeapRelease {

namespace {
// The copy's threads (workers, read-back, verification, of several cards at
// once) share these: a block freed by one is reused by the others, and an
// idle window holds a few heaps rather than one for every thread that ran.
// Copying spends its time on the media and the digests, not in the allocator.
constexpr int kArenas = 4;
constexpr int kMapThresholdBytes = 256 * 1024;
constexpr int kTrimThresholdBytes = 4 * 1024 * 1024;

// Under AddressSanitizer every block comes from the sanitizer's own
// allocator: glibc's arenas hold nothing to tune or give back, and glibc sets
// them up on their first use without a lock, a setup that two threads giving
// back at once race on (one of them reading an arena list not yet made).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlibcAllocates = false;
#else
constexpr bool kGlibcAllocates = true;
#endif
}  // namespace

void configure() {
    if (!kGlibcAllocates) return;
    static std::once_flag once;
    std::call_once(once, [] {
        // Set explicitly, the thresholds no longer follow the largest block freed.
        mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
        mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
        mallopt(M_ARENA_MAX, kArenas);
    });
}

void giveBack() {
    if (kGlibcAllocates) malloc_trim(0);
}

namespace {
// One thread for the whole process gives the heap back once the requests
// have stopped for a while; it waits for the next request otherwise. It
// lives as long as the process: pool threads still ending at exit may ask.
class QuietGiveBack {
public:
    QuietGiveBack() { std::thread([this] { run(); }).detach(); }
    void request() {
        {
            std::lock_guard lock(m_mutex);
            m_lastRequest = Clock::now();
            m_requested = true;
        }
        m_wake.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_requested; });
            // Each request made meanwhile puts the walk off again.
            while (m_requested) {
                const Clock::time_point due = m_lastRequest + std::chrono::milliseconds(kQuietMs);
                if (Clock::now() < due) {
                    m_wake.wait_until(lock, due);
                    continue;
                }
                m_requested = false;
                lock.unlock();
                giveBack();
                lock.lock();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    Clock::time_point m_lastRequest;
    bool m_requested = false;
};
}  // namespace

void giveBackWhenQuiet() {
    if (!kGlibcAllocates) return;
    static QuietGiveBack* const quiet = new QuietGiveBack;
    quiet->request();
}

}  // namespace HeapRelease
