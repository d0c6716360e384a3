#include "app/MemoryReturn.h"

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#include <unistd.h>
#endif

namespace app {
#if defined(__GLIBC__)
namespace {

// Resident bytes no allocation holds, as of the last release.
size_t idleAfterRelease = 0;
MemoryReturn::Clock::time_point lastLook{};

// Resident bytes beyond those in use by allocations: the allocator's free pages still resident,
// plus what is resident outside the heaps (the program's files, stacks, the window's pixels).
size_t IdleResidentBytes() {
    const size_t resident = MemoryReturn::ResidentBytes(), inUse = MemoryReturn::HeapInUseBytes();
    return resident > inUse ? resident - inUse : 0;
}

}  // namespace
#endif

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
    idleAfterRelease = IdleResidentBytes();
#endif
}

void MemoryReturn::Tick(Clock::time_point now) {
#if defined(__GLIBC__)
    if (now - lastLook < kTickEvery) return;
    lastLook = now;
    if (IdleResidentBytes() > idleAfterRelease + kSlackBytes) Release();
#else
    (void)now;
#endif
}

size_t MemoryReturn::HeapInUseBytes() {
#if defined(__GLIBC__)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

size_t MemoryReturn::ResidentBytes() {
#if defined(__GLIBC__)
    std::FILE* statm = std::fopen("/proc/self/statm", "r");
    if (!statm) return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(statm, "%llu %llu", &size, &resident) == 2;
    std::fclose(statm);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? static_cast<size_t>(resident) * static_cast<size_t>(page) : 0;
#else
    return 0;
#endif
}

}  // namespace app
