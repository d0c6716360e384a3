// The script parser on any bytes: never crashes or throws; a script it accepts has events in
// time order, each with finite times and positions and a finger the input can hold.
#include <cmath>
#include <cstdint>
#include <string>
#include <variant>

#include "app/ScriptPlayer.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<app::ScriptPlayer> script = app::ScriptPlayer::Parse(text, error);
    FUZZ_CHECK(script.has_value() == error.empty(), "a script or one error line");
    FUZZ_CHECK(error.find('\n') == std::string::npos, "the error is one line");
    if (!script) return 0;
    double last = 0;
    for (const auto& e : script->events()) {
        FUZZ_CHECK(std::isfinite(e.timeSec) && e.timeSec >= last, "times finite and in order");
        last = e.timeSec;
        if (const auto* p = std::get_if<engine::Vec2>(&e.target.where))
            FUZZ_CHECK(std::isfinite(p->x) && std::isfinite(p->y), "positions finite");
        FUZZ_CHECK(e.finger >= 0 && e.finger <= 1000, "finger in range");
    }
    return 0;
}
