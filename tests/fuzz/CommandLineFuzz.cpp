// The command line on any arguments (the input split at NUL bytes): never crashes or throws,
// a refusal is one line, and what it accepts is in range (frame time, seconds, size, stage).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "game/StageGame/StartSetUp.h"
#include "support/FuzzCheck.h"

// Turns the fuzzer's bytes into an argument list, hands it to the parser, and then checks one of
// two outcomes. A refusal is judged by its error text alone; an accepted line has its optional
// values checked, each only when it was set.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        // A NUL starts a new argument, so empty ones occur too: "a", NUL, NUL, "b" gives "a", "",
        // "b", and empty input gives one empty argument.
        if (data[i] == 0) {
            args.emplace_back();
        } else {
            args.back() += static_cast<char>(data[i]);
        }
    }
    app::CommandLine cl;
    const app::CommandLine::Result result = app::CommandLine::Parse(args, cl);
    if (!result.ok) {
        FUZZ_CHECK(!result.error.empty() && result.error.find('\n') == std::string::npos, "one error line");
        return 0;
    }
    if (cl.fixedDtSec) {
        FUZZ_CHECK(*cl.fixedDtSec >= app::CommandLine::kMinFixedDtSec &&
                       *cl.fixedDtSec <= app::CommandLine::kMaxFixedDtSec,
                   "frame time in range");
        // Checked apart from the range because narrowing can lose the value: 1e-50 is above zero
        // as a double but becomes 0 as a float.
        FUZZ_CHECK(static_cast<float>(*cl.fixedDtSec) > 0, "a frame moves the float clock");
    }
    if (cl.secondsLimit)
        FUZZ_CHECK(std::isfinite(*cl.secondsLimit) && *cl.secondsLimit >= 0 &&
                       *cl.secondsLimit <= app::CommandLine::kMaxGameSec,
                   "seconds in range");
    // Zero is a valid time here, and no upper limit is required.
    for (const auto& shot : cl.screenshots)
        FUZZ_CHECK(std::isfinite(shot.timeSec) && shot.timeSec >= 0 && !shot.path.empty(),
                   "screenshot in range");
    if (cl.size)
        FUZZ_CHECK(cl.size->first >= 16 && cl.size->second >= 16 && cl.size->first <= 16384 &&
                       cl.size->second <= 16384,
                   "size in range");
    if (cl.stage) {
        const auto& ids = game::StartSetUp::kStageIds;
        FUZZ_CHECK(std::find(ids.begin(), ids.end(), *cl.stage) != ids.end(), "a known stage");
    }
    return 0;
}
