// prefs_writer FILE N: continues the counter in FILE for N more steps. The kill test runs it and
// kills it at random moments; it prints nothing.
//
// Each step sets a large "payload" repeating the step's number, then "counter" to that number:
// payload first, so that a file left between the two writes ({counter: c - 1, payload: c}) is
// finished by the next run's first step instead of carrying a stale payload forward.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/platform/PreferenceStore.h"

namespace {

// Kept in step with PayloadFor in the kill test: 20 KiB or more, the number repeated throughout,
// so that a file mixing two writes would show.
std::string PayloadFor(int counter) {
    const std::string unit = "<" + std::to_string(counter) + ">";
    std::string payload;
    while (payload.size() < 20 * 1024) payload += unit;
    return payload;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: prefs_writer FILE N\n");
        return 2;
    }
    char* end = nullptr;
    long steps = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || steps < 0) {
        std::fprintf(stderr, "prefs_writer: bad step count %s\n", argv[2]);
        return 2;
    }
    engine::PreferenceStore store(argv[1]);
    // The counter exists before the first payload, so every file holds one.
    if (!store.HasKey("counter")) store.SetInt("counter", 0);
    const int start = store.GetInt("counter", 0);
    for (long i = 1; i <= steps; ++i) {
        const int counter = start + static_cast<int>(i);
        store.SetString("payload", PayloadFor(counter));
        store.SetInt("counter", counter);
    }
    return store.failedWrites() == 0 ? 0 : 1;
}
