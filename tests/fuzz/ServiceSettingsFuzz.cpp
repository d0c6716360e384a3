// The ad and consent settings on any bytes: never crashes or throws, and what it accepts is in
// range (a latency the ad service can wait for).
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/services/ServiceSettings.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const engine::ServiceSettings s = engine::ServiceSettings::Parse(text, "fuzz.json");
    FUZZ_CHECK(std::isfinite(s.adLatencySeconds) && s.adLatencySeconds >= 0 && s.adLatencySeconds <= 60,
               "ad latency in range");
    (void)s.UnitId("android", "selectstageInterstitial");
    return 0;
}
