#include "platform/HeapRelease.h"

#include <malloc.h>

#include <mutex>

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

}  // namespace HeapRelease
