#pragma once

#include <chrono>
#include <cstddef>

namespace app {

// How the program's memory goes back to the system. The C library's allocator keeps what a
// freed block leaves inside its heaps for reuse, and by default grows the size from which a block
// gets pages of its own with each large block freed: the lecture's pictures and sound tracks, the
// sprites of each screen and the decoder's per-thread heaps then stay resident after their scene
// is gone, and a session grows lesson after lesson.
class MemoryReturn {
public:
    using Clock = std::chrono::steady_clock;

    // Before the first large allocation: blocks from a quarter of a megabyte up get pages of
    // their own (given back when freed), and the threads share two heaps instead of one each.
    static void Configure();
    // Gives the pages no allocation uses any more back to the system; for a scene change, where
    // a whole screen's worth has just been freed.
    static void Release();
    // Once a frame. A screen frees as it goes as well (a lecture's clip that ends, the textures a
    // screen's second frame replaces), and a large block is carved out of the heap when the heap
    // has room for it, so those pages would stay until the next scene change: twice a second it
    // looks how much of what is resident no allocation holds, and gives it back once that has
    // grown by kSlackBytes since the last time.
    static void Tick(Clock::time_point now = Clock::now());

    // What the heaps hold in blocks in use, and what the process has resident, in bytes; 0 where
    // it cannot tell.
    static size_t HeapInUseBytes();
    static size_t ResidentBytes();

    static constexpr size_t kSlackBytes = 8u << 20;
    static constexpr Clock::duration kTickEvery = std::chrono::milliseconds(500);
};

}  // namespace app
