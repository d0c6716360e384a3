// A sound comes from the data folder, which a damaged install or a hand-edited copy can fill with
// anything. The WAV loader on any bytes: it never crashes, refuses with one line naming the file,
// and what it accepts is what the mixer plays: float stereo at 44100 Hz, finite, not longer than a
// sound may be.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "support/FuzzCheck.h"
#include "tests/support/LogCapture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::AudioClip;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    testsupport::LogCapture log;
    const auto clip = AudioClip::FromWavBytes(bytes, "fuzz", "audio/fuzz.wav");
    if (!clip) {
        FUZZ_CHECK(log.warnings().size() == 1, "a refused sound is one line");
        FUZZ_CHECK(log.CountWith("audio/fuzz.wav") == 1, "the line names the file");
        return 0;
    }
    FUZZ_CHECK(log.warnings().empty(), "an accepted sound logs nothing");
    FUZZ_CHECK(!clip->samples().empty() && clip->samples().size() % AudioClip::kChannels == 0,
               "whole stereo frames");
    // Resampling may round a frame or two up.
    FUZZ_CHECK(clip->frames() <= static_cast<int64_t>(AudioClip::kMaxSeconds * AudioClip::kSampleRate) + 16,
               "no longer than a sound may be");
    for (float s : clip->samples()) FUZZ_CHECK(std::isfinite(s), "every sample is a number");
    return 0;
}
