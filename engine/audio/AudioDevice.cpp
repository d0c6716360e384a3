/*
 * Opens the default SDL output and passes each buffer SDL asks for to one fill function. Open
 * registers the object itself as the callback's user data, which is how the static Callback gets
 * back to fill_ on SDL's audio thread. Playback begins as soon as Open succeeds.
 */
#include "engine/audio/AudioDevice.h"

#include <cstring>

#include "engine/audio/AudioClip.h"

namespace engine {

std::unique_ptr<AudioDevice> AudioDevice::Open(Fill fill, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<AudioDevice> device(new AudioDevice(std::move(fill)));
    SDL_AudioSpec want{};
    want.freq = AudioClip::kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = AudioClip::kChannels;
    want.samples = 1024;
    want.callback = &AudioDevice::Callback;
    // SDL keeps this raw pointer. Returning the unique_ptr moves only ownership, so the object's
    // address stays valid.
    want.userdata = device.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to the hardware's format, the mixer always sees ours.
    device->id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device->id_ == 0) {
        *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL opens a device paused, so no callback runs before this line, and id_ is already set.
    SDL_PauseAudioDevice(device->id_, 0);
    return device;
}

AudioDevice::~AudioDevice() {
    // Closing waits for a running callback to return.
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

std::string AudioDevice::driverName() const {
    const char* name = SDL_GetCurrentAudioDriver();
    return name ? name : "";
}

void AudioDevice::SetPaused(bool paused) {
    SDL_PauseAudioDevice(id_, paused ? 1 : 0);
}

void SDLCALL AudioDevice::Callback(void* self, Uint8* stream, int bytes) {
    std::memset(stream, 0, static_cast<size_t>(bytes));
    auto* device = static_cast<AudioDevice*>(self);
    // A frame is two 4-byte floats: 8192 bytes are 1024 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * AudioClip::kChannels);
    device->fill_(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
