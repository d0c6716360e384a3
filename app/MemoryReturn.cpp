#include "app/MemoryReturn.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void MemoryReturn::Configure() {
#if defined(__GLIBC__)
    // A fixed threshold also stops the allocator from raising it after each large free.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    mallopt(M_ARENA_MAX, 2);
#endif
}

void MemoryReturn::Release() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace app
