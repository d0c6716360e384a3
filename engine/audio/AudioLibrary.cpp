#include "engine/audio/AudioLibrary.h"

#include <cassert>
#include <filesystem>

#include "engine/core/Engine.h"

namespace engine {

AudioLibrary::AudioLibrary(std::string clipsDir) : dir_(std::move(clipsDir)), folder_(dir_) {}

AudioLibrary* AudioLibrary::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->GetService<AudioLibrary>() : nullptr;
}

std::string AudioLibrary::PathOf(const std::string& name) const {
    return (std::filesystem::path(dir_) / (name + ".wav")).string();
}

std::shared_ptr<AudioClip> AudioLibrary::Get(const std::string& name) {
    auto it = clips_.find(name);
    if (it == clips_.end()) {
        // The folder says why a file cannot be read; the clip says what is wrong with one it can.
        std::optional<std::string> bytes = folder_.ReadAllBytes(name + ".wav", AudioClip::kMaxFileBytes);
        it =
            clips_.emplace(name, bytes ? AudioClip::FromWavBytes(*bytes, name, PathOf(name)) : nullptr).first;
    }
    return it->second;
}

void AudioLibrary::Add(std::shared_ptr<AudioClip> clip) {
    assert(clip && "a sound added to the library exists");
    const std::string name = clip->name();
    clips_[name] = std::move(clip);
}

}  // namespace engine
