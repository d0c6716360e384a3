#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// A sound in the one format the mixer plays: interleaved float stereo at 44100 Hz. Clips are
// immutable once made, so the audio thread reads their samples without a lock.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    // What a sound file may be. Outside these it is refused with one warning: a rate of 1 Hz or
    // an hour of sound would cost seconds and gigabytes to convert.
    static constexpr size_t kMaxFileBytes = 64u << 20;
    static constexpr int kMinFileRate = 8000;
    static constexpr int kMaxFileRate = 192000;
    static constexpr uint32_t kMaxFileChannels = 8;
    static constexpr double kMaxSeconds = 600;

    // Any WAV that SDL reads, converted to the mixer's format. Null, with one warning naming the
    // file, when it is missing, damaged (a truncated file included) or holds no samples.
    static std::shared_ptr<AudioClip> LoadWav(const std::string& path);
    // The same from the file's bytes; `path` names it in the warnings.
    static std::shared_ptr<AudioClip> FromWavBytes(std::string_view bytes, std::string name,
                                                   const std::string& path);
    // For generated sounds and tests: `interleavedStereo` is left, right, left, right, ...
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleavedStereo);

    const std::string& name() const { return name_; }
    const std::vector<float>& samples() const { return samples_; }
    int64_t frames() const { return static_cast<int64_t>(samples_.size()) / kChannels; }
    float lengthSec() const { return static_cast<float>(frames()) / kSampleRate; }

private:
    AudioClip(std::string name, std::vector<float> samples)
        : name_(std::move(name)), samples_(std::move(samples)) {}

    std::string name_;
    std::vector<float> samples_;
};

}  // namespace engine
