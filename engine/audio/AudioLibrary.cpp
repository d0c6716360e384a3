#include "engine/audio/AudioLibrary.h"

#include <cassert>
#include <filesystem>

#include "engine/core/Engine.h"

namespace engine {

AudioLibrary* AudioLibrary::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetService<AudioLibrary>() : nullptr;
}

std::string AudioLibrary::PathOf(const std::string& name) const {
    return (std::filesystem::path(dir_) / (name + ".wav")).string();
}

std::shared_ptr<AudioClip> AudioLibrary::Get(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) it = clips_.emplace(name, AudioClip::LoadWav(PathOf(name))).first;
    return it->second;
}

void AudioLibrary::Add(std::shared_ptr<AudioClip> clip) {
    assert(clip && "a sound added to the library exists");
    const std::string name = clip->name();
    clips_[name] = std::move(clip);
}

}  // namespace engine
