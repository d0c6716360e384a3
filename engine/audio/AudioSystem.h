#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioLibrary.h"
#include "engine/audio/Mixer.h"

namespace engine {

class Engine;

// Installs audio into an engine for as long as it lives: a Mixer and an AudioLibrary, both
// registered as the engine's services. Sources already enabled join the mixer at once.
// Destroy it before the engine, or with it; the sources left behind fall silent.
class AudioSystem {
public:
    using Backend = Mixer::Backend;

    AudioSystem(Engine& engine, Backend backend, std::string clipsDir);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mixer& mixer() { return *mixer_; }
    AudioLibrary& library() { return *library_; }

private:
    Engine& engine_;
    std::unique_ptr<Mixer> mixer_;
    std::unique_ptr<AudioLibrary> library_;
};

}  // namespace engine
