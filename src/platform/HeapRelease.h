#pragma once

// The process heap's hold on memory that its blocks no longer use.
//
// glibc keeps freed memory for reuse: in each of its arenas (a busy thread
// gets one of its own, up to eight per core), and, once a large block has
// been freed, it raises its thresholds so that later large blocks come from
// those arenas too. A copy of a big card frees hundreds of megabytes of
// per-file state and buffers across its many threads; without the settings
// below, the process kept nearly all of it after every copy.
namespace HeapRelease {

// Fixes the thresholds (so large buffers are mapped on their own and given
// back when freed, and freed tops of the heap go back to the system) and
// caps the number of arenas. Once per process; later calls do nothing.
void configure();

// Gives the free memory of every arena back to the system. Takes a moment
// on a large heap: call it off the GUI thread, where nothing waits for it.
void giveBack();

}  // namespace HeapRelease
