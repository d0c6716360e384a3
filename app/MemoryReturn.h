#pragma once

namespace app {

// How the program's memory goes back to the system. The C library's allocator keeps what a
// freed block leaves inside its heaps for reuse, and by default grows the size from which a block
// gets pages of its own with each large block freed: the lecture's pictures and sound tracks, the
// sprites of each screen and the decoder's per-thread heaps then stay resident after their scene
// is gone, and a session grows lesson after lesson.
class MemoryReturn {
public:
    // Before the first large allocation: blocks from a quarter of a megabyte up get pages of
    // their own (given back when freed), and the threads share two heaps instead of one each.
    static void Configure();
    // Gives the pages no allocation uses any more back to the system; for a scene change, where
    // a whole screen's worth has just been freed.
    static void Release();
};

}  // namespace app
