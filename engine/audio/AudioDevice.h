#pragma once

#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The SDL output device behind the mixer's Device back end: float stereo 44100 Hz, about 1024
// frames a buffer. SDL converts to whatever the hardware takes.
class AudioDevice {
public:
    // Runs on the audio thread: fill `frames` frames of interleaved stereo (already zeroed).
    using Fill = std::function<void(float* out, int frames)>;

    // Null, with the reason in `error`, when there is no device to open.
    static std::unique_ptr<AudioDevice> Open(Fill fill, std::string* error);
    // No callback runs after this returns.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    std::string driverName() const;
    // A paused device plays silence and asks the mixer for nothing, so every sound stays where it was.
    void SetPaused(bool paused);

private:
    explicit AudioDevice(Fill fill) : fill_(std::move(fill)) {}
    static void SDLCALL Callback(void* self, Uint8* stream, int bytes);

    Fill fill_;
    SDL_AudioDeviceID id_ = 0;
};

}  // namespace engine
