// A lecture clip comes from the data folder, which a damaged install or a hand-edited copy can
// fill with anything. The bytes are written to a file (the decoder opens files only) and played
// the way the lecture plays a clip: opened, every picture taken in time order, a seek back to the
// start, and the decoder dropped while it may still be working. It must never hang, never read or
// write outside a picture, and keep what it hands out within its limits.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "engine/video/VideoDecoder.h"
#include "support/FuzzCheck.h"
#include "tests/support/LogCapture.h"

namespace {

// One folder for the run's clip file, removed when the run ends.
const std::string& ClipPath() {
    static const std::string path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "ds_fuzz_video_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        static const std::string folder = pattern;
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(folder, ec);
        });
        return folder + "/clip.mp4";
    }();
    return path;
}

// Reads every byte of the picture's rows, so that a buffer smaller than its pitch says shows.
uint32_t Touch(const engine::VideoDecoder::Picture& p) {
    uint32_t sum = 0;
    for (int y = 0; y < p.height; ++y) {
        const uint8_t* row = p.pixels.get() + static_cast<ptrdiff_t>(y) * p.pitch;
        for (int x = 0; x < p.pitch; ++x) sum += row[x];
    }
    return sum;
}

void CheckPicture(const engine::VideoDecoder::Picture& p, const engine::VideoLimits& limits) {
    FUZZ_CHECK(p.pixels != nullptr, "a picture has pixels");
    FUZZ_CHECK(p.width >= limits.minWidth && p.width <= limits.maxWidth, "picture width within limits");
    FUZZ_CHECK(p.height >= limits.minHeight && p.height <= limits.maxHeight, "picture height within limits");
    FUZZ_CHECK(p.pitch >= p.width * 4 && p.pitch % 4 == 0, "rows hold the width");
    FUZZ_CHECK(std::isfinite(p.ptsSec) && p.ptsSec >= 0, "a picture's time is finite and not negative");
    (void)Touch(p);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using engine::VideoDecoder;
    {
        std::ofstream out(ClipPath(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    testsupport::LogCapture log;
    const engine::VideoLimits limits;
    VideoDecoder d(ClipPath(), "fuzz", limits);
    FUZZ_CHECK(d.WaitUntilOpen(8), "a clip opens or fails within seconds");
    if (d.state() == VideoDecoder::State::Failed) {
        if (log.warnings().size() != 1)
            for (const std::string& line : log.warnings()) std::fprintf(stderr, "logged: %s\n", line.c_str());
        FUZZ_CHECK(log.warnings().size() == 1, "a refused clip is one line");
        FUZZ_CHECK(log.CountWith("video fuzz: ") == 1, "the line names the clip");
        FUZZ_CHECK(d.drained(), "a failed clip has nothing to show");
        return 0;
    }
    FUZZ_CHECK(d.width() >= limits.minWidth && d.width() <= limits.maxWidth, "width within limits");
    FUZZ_CHECK(d.height() >= limits.minHeight && d.height() <= limits.maxHeight, "height within limits");
    FUZZ_CHECK(d.lengthSec() > 0 && d.lengthSec() <= limits.maxDurationSec, "length within limits");
    FUZZ_CHECK(d.frameRate() > 0 && d.frameRate() <= limits.maxFrameRate, "frame rate within limits");
    if (const auto audio = d.audio()) {
        FUZZ_CHECK(audio->frames() > 0, "a sound track has samples");
        FUZZ_CHECK(audio->frames() <= static_cast<int64_t>(limits.maxDurationSec * engine::AudioClip::kSampleRate),
                   "a sound track is no longer than a clip may be");
    }

    // Played through on a clock of 30 steps a second, then from the start again; a long clip is
    // left half played, as a scene change leaves it.
    VideoDecoder::Picture p;
    for (int step = 0; step < 300 && !d.drained(); ++step) {
        if (d.TakePicture(step / 30.0, p, 1)) CheckPicture(p, limits);
    }
    d.Seek(0);
    for (int step = 0; step < 10; ++step) {
        if (d.TakePicture(step / 30.0, p, 1)) CheckPicture(p, limits);
    }
    // Each kind of damage is told once, however often it occurs.
    const auto warnings = log.warnings();
    FUZZ_CHECK(std::set<std::string>(warnings.begin(), warnings.end()).size() == warnings.size(),
               "no line twice");
    return 0;
}
