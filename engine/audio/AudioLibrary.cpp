/*
 * Caches clips by name. Get answers from the name's entry when it can; otherwise it reads the file
 * through the data folder and decodes it, keeping only a weak pointer, so the callers own what was
 * loaded. Add stores a strong pointer instead.
 */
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
    Entry& entry = clips_[name];
    if (entry.kept) return entry.kept;
    if (entry.failed) return nullptr;
    // The lock gives null once the last holder has let go, and the file is then read again.
    if (std::shared_ptr<AudioClip> held = entry.loaded.lock()) return held;
    // The folder says why a file cannot be read; the clip says what is wrong with one it can.
    std::optional<std::string> bytes = folder_.ReadAllBytes(name + ".wav", AudioClip::kMaxFileBytes);
    std::shared_ptr<AudioClip> clip = bytes ? AudioClip::FromWavBytes(*bytes, name, PathOf(name)) : nullptr;
    entry.failed = clip == nullptr;
    entry.loaded = clip;
    return clip;
}

void AudioLibrary::Add(std::shared_ptr<AudioClip> clip) {
    assert(clip && "a sound added to the library exists");
    const std::string name = clip->name();
    // Replaces the whole entry, so an earlier failure under this name is forgotten.
    clips_[name] = Entry{clip, clip, false};
}

}  // namespace engine
