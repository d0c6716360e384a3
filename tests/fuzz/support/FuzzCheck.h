#pragma once

#include <cstdio>
#include <cstdlib>

// A broken invariant in a fuzz target: say which, then abort so that libFuzzer (or the seed
// replay under ctest) reports the input as a failure.
#define FUZZ_CHECK(condition, what)                                                              \
    do {                                                                                         \
        if (!(condition)) {                                                                      \
            std::fprintf(stderr, "%s:%d: invariant broken: %s (%s)\n", __FILE__, __LINE__, what, \
                         #condition);                                                            \
            std::abort();                                                                        \
        }                                                                                        \
    } while (0)
