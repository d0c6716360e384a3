#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Sets SDL's handling of cut-off WAV files for one load, and puts the old setting back.
class ScopedWavTruncation {
public:
    explicit ScopedWavTruncation(const char* mode) {
        const char* before = SDL_GetHint(SDL_HINT_WAVE_TRUNCATION);
        hadValue_ = before != nullptr;
        if (hadValue_) before_ = before;
        SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, mode);
    }
    ~ScopedWavTruncation() {
        if (hadValue_) {
            SDL_SetHint(SDL_HINT_WAVE_TRUNCATION, before_.c_str());
        } else {
            SDL_ResetHint(SDL_HINT_WAVE_TRUNCATION);
        }
    }
    ScopedWavTruncation(const ScopedWavTruncation&) = delete;
    ScopedWavTruncation& operator=(const ScopedWavTruncation&) = delete;

private:
    bool hadValue_ = false;
    std::string before_;
};

// A writer that streams (ffmpeg into a pipe) cannot go back to fill in the data size and leaves
// 0xFFFFFFFF, meaning "to the end of the file". Such a file is whole even though its header
// claims more data than there is.
bool HasOpenEndedDataChunk(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char riff[12];
    if (!in.read(riff, sizeof riff) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0) {
        return false;
    }
    unsigned char chunk[8];
    while (in.read(reinterpret_cast<char*>(chunk), sizeof chunk)) {
        const uint32_t size =
            chunk[4] | chunk[5] << 8 | chunk[6] << 16 | static_cast<uint32_t>(chunk[7]) << 24;
        if (std::memcmp(chunk, "data", 4) == 0) return size == 0xFFFFFFFFu;
        in.seekg(static_cast<std::streamoff>(size) + (size & 1), std::ios::cur);
    }
    return false;
}

// SDL plays whatever is left of a cut-off WAV by default. For us a cut-off file is damaged
// content that must be reported, not a shorter sound, so loads are strict (the RIFF size is
// still ignored, as some tools leave it wrong); only an open-ended data chunk is read to the end.
bool LoadWholeWav(const std::string& path, SDL_AudioSpec* spec, Uint8** wav, Uint32* wavBytes) {
    {
        ScopedWavTruncation strict("strict");
        if (SDL_LoadWAV(path.c_str(), spec, wav, wavBytes)) return true;
    }
    if (!HasOpenEndedDataChunk(path)) return false;
    ScopedWavTruncation toTheEnd("dropframe");
    return SDL_LoadWAV(path.c_str(), spec, wav, wavBytes) != nullptr;
}

void WarnCannotLoad(const std::string& path, const std::string& reason) {
    Log::Warning("audio: cannot load sound '" + path + "': " + reason);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    if (!LoadWholeWav(path, &spec, &wav, &wavBytes)) {
        WarnCannotLoad(path, SDL_GetError());
        return nullptr;
    }
    if (wavBytes == 0) {
        SDL_FreeWAV(wav);
        WarnCannotLoad(path, "it holds no samples");
        return nullptr;
    }

    // SDL_AudioCVT rather than SDL_AudioStream: on flush the stream's resampler keeps back its
    // last ~1000 output frames, which cuts every resampled sound short by over 20 ms.
    std::vector<float> samples;
    SDL_AudioCVT cvt;
    const int built =
        SDL_BuildAudioCVT(&cvt, spec.format, spec.channels, spec.freq, AUDIO_F32SYS, kChannels, kSampleRate);
    bool converted = built >= 0;
    if (converted) {
        cvt.len = static_cast<int>(wavBytes);
        std::vector<Uint8> buffer(static_cast<size_t>(cvt.len) *
                                  static_cast<size_t>(std::max(cvt.len_mult, 1)));
        std::memcpy(buffer.data(), wav, wavBytes);
        cvt.buf = buffer.data();
        converted = built == 0 || SDL_ConvertAudio(&cvt) == 0;
        const size_t bytes = built == 0 ? wavBytes : static_cast<size_t>(cvt.len_cvt);
        if (converted) {
            samples.resize(bytes / sizeof(float));
            std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
        }
    }
    const std::string conversionError = converted ? "" : SDL_GetError();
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
