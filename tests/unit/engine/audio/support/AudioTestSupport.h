#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "tests/support/LogCapture.h"

namespace audiotest {

using LogCapture = testsupport::LogCapture;

// A fresh directory under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ds_audio_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    std::string str() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

inline void WriteBytes(const std::string& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << "cannot write " << file;
}

inline void PutU16(std::string& b, uint16_t v) {
    b.push_back(static_cast<char>(v & 0xff));
    b.push_back(static_cast<char>(v >> 8));
}
inline void PutU32(std::string& b, uint32_t v) {
    PutU16(b, static_cast<uint16_t>(v & 0xffff));
    PutU16(b, static_cast<uint16_t>(v >> 16));
}

// A PCM WAV file's bytes: 16-bit signed or 8-bit unsigned samples, interleaved by channel.
// `declaredDataBytes` lets the header claim more data than follows, as a cut-off file does;
// 0xFFFFFFFF is what a writer into a pipe leaves, in the RIFF size too.
inline std::string WavBytes(int rate, int channels, int bits, const std::vector<int>& samples,
                            std::optional<uint32_t> declaredDataBytes = std::nullopt) {
    std::string data;
    for (int s : samples) {
        if (bits == 8) {
            data.push_back(static_cast<char>(static_cast<uint8_t>(s)));
        } else {
            PutU16(data, static_cast<uint16_t>(static_cast<int16_t>(s)));
        }
    }
    const uint32_t dataBytes = declaredDataBytes.value_or(static_cast<uint32_t>(data.size()));
    const int blockAlign = channels * bits / 8;
    std::string b = "RIFF";
    PutU32(b, dataBytes == 0xFFFFFFFFu ? dataBytes : 36 + dataBytes);
    b += "WAVEfmt ";
    PutU32(b, 16);
    PutU16(b, 1);
    PutU16(b, static_cast<uint16_t>(channels));
    PutU32(b, static_cast<uint32_t>(rate));
    PutU32(b, static_cast<uint32_t>(rate * blockAlign));
    PutU16(b, static_cast<uint16_t>(blockAlign));
    PutU16(b, static_cast<uint16_t>(bits));
    b += "data";
    PutU32(b, dataBytes);
    return b + data;
}

// Interleaved stereo whose every sample differs from its neighbours and whose channels differ,
// so that an offset, a swapped channel or a wrong gain shows in a comparison.
inline std::vector<float> DistinctStereo(int64_t frames, float amplitude = 0.4f, float phase = 0.0f) {
    std::vector<float> s(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i);
        s[2 * i] = amplitude * static_cast<float>(std::sin(0.0137 * t + phase));
        s[2 * i + 1] = -0.5f * amplitude * static_cast<float>(std::cos(0.0291 * t + phase));
    }
    return s;
}

inline std::shared_ptr<engine::AudioClip> ClipOfSeconds(double seconds, const std::string& name = "clip") {
    const auto frames = static_cast<int64_t>(std::llround(seconds * engine::AudioClip::kSampleRate));
    return engine::AudioClip::FromSamples(name, DistinctStereo(frames));
}

}  // namespace audiotest
