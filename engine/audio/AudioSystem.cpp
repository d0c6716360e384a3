/*
 * Wires audio into a running engine: builds the mixer and the clip library, publishes both as
 * services, and withdraws them again on destruction.
 */
#include "engine/audio/AudioSystem.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"

namespace engine {

AudioSystem::AudioSystem(Engine& engine, Backend backend, std::string clipsDir)
    : engine_(engine),
      mixer_(std::make_unique<Mixer>(engine.loop(), backend)),
      library_(std::make_unique<AudioLibrary>(std::move(clipsDir))) {
    assert(!engine.GetService<Mixer>() && "one audio system per engine");
    engine_.SetService<Mixer>(mixer_.get());
    engine_.SetService<AudioLibrary>(library_.get());
    for (AudioSource* source : engine_.scenes().FindObjectsOfType<AudioSource>()) {
        if (source->isActiveAndEnabled()) mixer_->Register(*source);
    }
}

// The services are cleared in the body, before the members are destroyed, so a lookup gets null
// rather than a dangling pointer.
AudioSystem::~AudioSystem() {
    engine_.SetService<Mixer>(nullptr);
    engine_.SetService<AudioLibrary>(nullptr);
}

}  // namespace engine
