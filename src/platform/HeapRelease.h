#pragma once

// The process heap's hold on memory that its blocks no longer use.
//
// glibc keeps freed memory for reuse: in each of its arenas (a busy thread
// gets one of its own, up to eight per core, and what is freed there stays
// there), and, once a large block has been freed, it raises its thresholds so
// that later large blocks come from the arenas too. A copy of a big card
// frees hundreds of megabytes of per-file state and buffers across its many
// threads; without the steps below the process kept nearly all of it after
// every copy, and grew by that much with each one.
namespace HeapRelease {

// Fixes the thresholds (large buffers are mapped on their own and unmapped
// when freed; a free top of the heap goes back to the system) and caps the
// number of arenas. Once per process, before the threads that copy start;
// later calls do nothing.
void configure();

// Gives the free memory of every arena back to the system. A few
// milliseconds on a heap of some hundred megabytes.
void giveBack();

}  // namespace HeapRelease
