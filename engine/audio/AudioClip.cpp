#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/platform/InputFile.h"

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

uint32_t LittleEndian(const unsigned char* p, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = v << 8 | p[i];
    return v;
}

// The chunks of a RIFF/WAVE file, walked without trusting any size: calls `visit(id, data,
// declaredSize, availableSize)` for each until it returns false.
template <typename Visit>
bool WalkWavChunks(std::string_view bytes, Visit visit) {
    // SDL also reads a file that begins at "WAVE", its RIFF header missing.
    size_t at = 0;
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") {
        at = 12;
    } else if (bytes.substr(0, 4) == "WAVE") {
        at = 4;
    } else {
        return false;
    }
    while (at + 8 <= bytes.size()) {
        const auto* header = reinterpret_cast<const unsigned char*>(bytes.data() + at);
        const uint32_t size = LittleEndian(header + 4, 4);
        const size_t available = std::min<size_t>(size, bytes.size() - at - 8);
        if (!visit(bytes.substr(at, 4), bytes.substr(at + 8, available), size)) return true;
        at += 8 + static_cast<size_t>(size) + (size & 1);
    }
    return true;
}

// A writer that streams (ffmpeg into a pipe) cannot go back to fill in the data size and leaves
// 0xFFFFFFFF, meaning "to the end of the file". Such a file is whole even though its header
// claims more data than there is.
bool HasOpenEndedDataChunk(std::string_view bytes) {
    bool openEnded = false;
    WalkWavChunks(bytes, [&](std::string_view id, std::string_view, uint32_t size) {
        if (id != "data") return true;
        openEnded = size == 0xFFFFFFFFu;
        return false;
    });
    return openEnded;
}

// The format chunk's channels and rate against what a game sound can be. SDL would accept a
// rate of 1 Hz and then spend seconds and gigabytes resampling it to the mixer's rate.
std::string FormatProblem(std::string_view bytes) {
    std::string problem;
    WalkWavChunks(bytes, [&](std::string_view id, std::string_view data, uint32_t) {
        if (id != "fmt " || data.size() < 16) return true;
        const auto* f = reinterpret_cast<const unsigned char*>(data.data());
        const uint32_t channels = LittleEndian(f + 2, 2);
        const uint32_t rate = LittleEndian(f + 4, 4);
        if (channels < 1 || channels > AudioClip::kMaxFileChannels) {
            problem = std::to_string(channels) + " channels (a sound has 1 to " +
                      std::to_string(AudioClip::kMaxFileChannels) + ")";
        } else if (rate < AudioClip::kMinFileRate || rate > AudioClip::kMaxFileRate) {
            problem = "a sample rate of " + std::to_string(rate) + " Hz (a sound has " +
                      std::to_string(AudioClip::kMinFileRate) + " to " +
                      std::to_string(AudioClip::kMaxFileRate) + " Hz)";
        }
        return false;
    });
    return problem;
}

// SDL allocates the size a format or data chunk declares before it reads the chunk: a file of
// 200 bytes declaring 4 GB would cost 4 GB. A chunk that claims more than the file holds is a
// cut-off file, refused here (`problem` says why); an open-ended data chunk is given, in `copy`,
// the size really there. The bytes SDL may read are returned.
std::string_view WithSizesThatFit(std::string_view bytes, std::string& copy, std::string& problem) {
    std::string_view result = bytes;
    WalkWavChunks(bytes, [&](std::string_view id, std::string_view data, uint32_t size) {
        if (id != "fmt " && id != "data") return true;
        if (size <= data.size()) return id != "data";
        if (id == "data" && size == 0xFFFFFFFFu) {
            copy.assign(bytes);
            const auto field = static_cast<size_t>(data.data() - bytes.data()) - 4;
            const auto real = static_cast<uint32_t>(data.size());
            for (size_t i = 0; i < 4; ++i) copy[field + i] = static_cast<char>(real >> (8 * i));
            result = copy;
        } else {
            problem = std::string("it is cut off: its ") + (id == "data" ? "data" : "format") +
                      " chunk declares " + std::to_string(size) + " bytes, and " +
                      std::to_string(data.size()) + " follow";
        }
        return false;
    });
    return result;
}

// SDL plays whatever is left of a cut-off WAV by default. For us a cut-off file is damaged
// content that must be reported, not a shorter sound, so loads are strict (the RIFF size is
// still ignored, as some tools leave it wrong); only an open-ended data chunk is read to the end.
bool LoadWholeWav(std::string_view bytes, bool openEnded, SDL_AudioSpec* spec, Uint8** wav, Uint32* wavBytes) {
    auto load = [&] {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        return SDL_LoadWAV_RW(rw, 1, spec, wav, wavBytes) != nullptr;
    };
    {
        ScopedWavTruncation strict("strict");
        if (load()) return true;
    }
    if (!openEnded) return false;
    ScopedWavTruncation toTheEnd("dropframe");
    return load();
}

// The game's own sounds are 16-bit PCM at the mixer's rate, mono or stereo, and the menu's music
// is megabytes of it, read at start. Such a file is converted here in one pass, to the values
// SDL's converter gives (a sample / 32768; a mono sample on both sides), without SDL's three
// whole copies of the sound on the way. Null for any other file, which goes through SDL; a file
// whose chunks do not fit was refused before this is asked.
std::optional<std::vector<float>> PlainPcm16AtMixerRate(std::string_view bytes) {
    std::string_view format;
    std::string_view data;
    bool oddLayout = false;
    bool whole = false;
    bool found = WalkWavChunks(bytes, [&](std::string_view id, std::string_view chunk, uint32_t size) {
        if (id == "fmt ") {
            if (!format.empty()) oddLayout = true;  // SDL decides which one counts
            format = chunk;
            return true;
        }
        if (id != "data") return true;
        data = chunk;
        whole = size == chunk.size() || size == 0xFFFFFFFFu;
        return false;
    });
    if (!found || oddLayout || !whole || format.size() < 16 || data.empty()) return std::nullopt;
    const auto* f = reinterpret_cast<const unsigned char*>(format.data());
    const uint32_t tag = LittleEndian(f, 2);
    const uint32_t channels = LittleEndian(f + 2, 2);
    const uint32_t rate = LittleEndian(f + 4, 4);
    const uint32_t blockAlign = LittleEndian(f + 12, 2);
    const uint32_t bits = LittleEndian(f + 14, 2);
    if (tag != 1 || bits != 16 || rate != static_cast<uint32_t>(AudioClip::kSampleRate) ||
        (channels != 1 && channels != 2) || blockAlign != channels * 2 || data.size() % blockAlign != 0)
        return std::nullopt;
    const size_t frames = data.size() / blockAlign;
    if (static_cast<double>(frames) / AudioClip::kSampleRate > AudioClip::kMaxSeconds) return std::nullopt;
    std::vector<float> samples(frames * AudioClip::kChannels);
    const auto* in = reinterpret_cast<const unsigned char*>(data.data());
    auto sample = [](const unsigned char* p) {
        int16_t v;
        if constexpr (std::endian::native == std::endian::little) {
            std::memcpy(&v, p, sizeof v);  // lets the compiler convert whole vectors at once
        } else {
            v = static_cast<int16_t>(static_cast<uint16_t>(p[0] | p[1] << 8));
        }
        return static_cast<float>(v) * (1.0f / 32768);
    };
    if (channels == 2) {
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = sample(in + 2 * i);
    } else {
        for (size_t i = 0; i < frames; ++i) samples[2 * i] = samples[2 * i + 1] = sample(in + 2 * i);
    }
    return samples;
}

void WarnCannotLoad(const std::string& path, const std::string& reason) {
    Log::Warning("audio: cannot load sound '" + path + "': " + reason);
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::string& path) {
    std::string error;
    std::optional<std::string> bytes = InputFile::Read(path, kMaxFileBytes, error);
    if (!bytes) {
        WarnCannotLoad(path, error);
        return nullptr;
    }
    return FromWavBytes(*bytes, std::filesystem::path(path).stem().string(), path);
}

std::shared_ptr<AudioClip> AudioClip::FromWavBytes(std::string_view bytes, std::string name,
                                                   const std::string& path) {
    if (bytes.size() > kMaxFileBytes) {
        WarnCannotLoad(path, "it is " + std::to_string(bytes.size()) + " bytes, more than the " +
                                 InputFile::SizeText(kMaxFileBytes) + " a sound may be");
        return nullptr;
    }
    if (std::string problem = FormatProblem(bytes); !problem.empty()) {
        WarnCannotLoad(path, "it has " + problem);
        return nullptr;
    }
    std::string sized;
    std::string cutOff;
    const std::string_view forSdl = WithSizesThatFit(bytes, sized, cutOff);
    if (!cutOff.empty()) {
        WarnCannotLoad(path, cutOff);
        return nullptr;
    }
    if (std::optional<std::vector<float>> plain = PlainPcm16AtMixerRate(forSdl))
        return FromSamples(std::move(name), std::move(*plain));
    SDL_AudioSpec spec{};
    Uint8* wav = nullptr;
    Uint32 wavBytes = 0;
    if (!LoadWholeWav(forSdl, HasOpenEndedDataChunk(bytes), &spec, &wav, &wavBytes)) {
        WarnCannotLoad(path, SDL_GetError());
        return nullptr;
    }
    if (wavBytes == 0) {
        SDL_FreeWAV(wav);
        WarnCannotLoad(path, "it holds no samples");
        return nullptr;
    }
    // Decoded (ADPCM grows fourfold), the length is known: a sound of an hour is not a game's.
    const double frameBytes =
        std::max(1, SDL_AUDIO_BITSIZE(spec.format) / 8) * std::max<int>(1, spec.channels);
    const double seconds = wavBytes / frameBytes / std::max(1, spec.freq);
    if (spec.freq < kMinFileRate || spec.freq > kMaxFileRate || seconds > kMaxSeconds) {
        SDL_FreeWAV(wav);
        WarnCannotLoad(path, "it lasts " + std::to_string(static_cast<long>(seconds)) + " s at " +
                                 std::to_string(spec.freq) + " Hz; a sound lasts at most " +
                                 std::to_string(static_cast<int>(kMaxSeconds)) + " s");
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
        const size_t bytesOut = built == 0 ? wavBytes : static_cast<size_t>(cvt.len_cvt);
        if (converted) {
            samples.resize(bytesOut / sizeof(float));
            // Fewer bytes out than one sample leave nothing to copy (and no buffer to copy into).
            if (!samples.empty()) std::memcpy(samples.data(), buffer.data(), samples.size() * sizeof(float));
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
    // A float file can hold NaN or infinity: mixed in, one such sample would turn every sound
    // playing with it into noise.
    if (!std::all_of(samples.begin(), samples.end(), [](float v) { return std::isfinite(v); })) {
        WarnCannotLoad(path, "it holds samples that are not finite numbers");
        return nullptr;
    }
    return FromSamples(std::move(name), std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromSamples(std::string name, std::vector<float> interleavedStereo) {
    assert(interleavedStereo.size() % kChannels == 0 && "stereo samples come in left/right pairs");
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), std::move(interleavedStereo)));
}

}  // namespace engine
