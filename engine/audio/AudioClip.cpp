#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <cassert>
#include <filesystem>

#include "engine/core/Log.h"

namespace engine {
namespace {

// SDL plays whatever is left of a cut-off WAV by default. For us a cut-off file is damaged
// content that must be reported, not a shorter sound, so loads run with the strict setting; the
// RIFF size is still ignored because some tools leave it unset.
class StrictWavTruncation {
public:
    StrictWavTruncation() {
        const char* before = SDL_GetHint(SDL_HINT_WAVE_TRUNCATION);
        hadValue_ = before != nullptr;
        if (hadValue_) before_ = before;
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, "strict");
    }
    ~StrictWavTruncation() {
        if (hadValue_) {
            SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, before_.c_str());
        } else {
            SDL_ResetHint(SDL_HINT_WAVE_TRUNCATION);
        }
    }
    StrictWavTruncation(const StrictWavTruncation&) = delete;
    StrictWavTruncation& operator=(const StrictWavTruncation&) = delete;

private:
    bool hadValue_ = false;
    std::string before_;
};

void WarnCannotLoad(const std::string& path, const std::string& reason) {
    Log::Warning("audio: cannot load sound '" + path + "': " + reason);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    {
        StrictWavTruncation strict;
        if (!SDL_LoadWAV(path.c_str(), &spec, &wav, &wavBytes)) {
            WarnCannotLoad(path, SDL_GetError());
            return nullptr;
        }
    }

    std::vector<float> samples;
    SDL_AudioStream* stream =
        SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels, kSampleRate);
    bool converted = stream != nullptr && SDL_AudioStreamPut(stream, wav, static_cast<int>(wavBytes)) == 0 &&
                     SDL_AudioStreamFlush(stream) == 0;
    if (converted) {
        const int available = SDL_AudioStreamAvailable(stream);
        samples.resize(static_cast<size_t>(available) / sizeof(float));
        const int got = SDL_AudioStreamGet(stream, samples.data(), available);
        converted = got >= 0;
        samples.resize(converted ? static_cast<size_t>(got) / sizeof(float) : 0);
    }
    const std::string conversionError = converted ? "" : SDL_GetError();
    if (stream) SDL_FreeAudioStream(stream);
    SDL_FreeWAV(wav);

    if (!converted) {
        WarnCannotLoad(path, "cannot convert it to float stereo 44100 Hz: " + conversionError);
        return nullptr;
    }
    // An odd sample would be half a stereo frame; it cannot be heard, so it goes.
    samples.resize(samples.size() - samples.size() % kChannels);
    if (samples.empty()) {
        WarnCannotLoad(path, "it holds no samples");
        return nullptr;
    }
    return FromSamples(std::filesystem::path(path).stem().string(), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleavedStereo) {
    assert(interleavedStereo.size() % kChannels == 0 && "stereo samples come in left/right pairs");
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleavedStereo)));
}

}  // namespace engine
