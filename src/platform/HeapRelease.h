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

// Gives the free memory of every arena back to the system, at once, on the
// calling thread. It walks every arena under that arena's lock and hands
// each free stretch back with a call of its own: a heap left fragmented by a
// card of 200,000 files takes it a hundred milliseconds and more, most of it
// the processor's other cores being told to drop those pages, while any
// thread that allocates from the arena waits. Not for the window's thread.
void giveBack();

// Asks for giveBack() once the process has gone quiet: on a thread of its
// own, after no one has asked for `kQuietMs`. The requests of one change
// (the records of a card freed on several workers, the rows of a pane let
// go of) end in a single walk of the heap, made once the window has drawn
// what changed rather than while it allocates to draw it. Any thread.
void giveBackWhenQuiet();
inline constexpr int kQuietMs = 400;

}  // namespace HeapRelease
