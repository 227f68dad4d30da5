#include "platform/HeapRelease.h"

#include <malloc.h>

#include <mutex>

namespace HeapRelease {

void configure() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Set explicitly, these no longer follow the largest block freed.
        mallopt(M_MMAP_THRESHOLD, 256 * 1024);
        mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
    });
}

void giveBack() { malloc_trim(0); }

}  // namespace HeapRelease
