#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/DataFolder.h"

namespace engine {

// The game's sounds by name, from one folder: "engine_idle" is <dir>/engine_idle.wav, loaded on
// first use and kept. The folder is read as a data folder: a name or a link that leads out of it
// is refused, as are FIFOs, devices and files over the size a sound may have. Main thread only.
class AudioLibrary {
public:
    explicit AudioLibrary(std::string clipsDir);

    // The running engine's library; null when there is none.
    static AudioLibrary* Current();

    // Null when the file is missing or damaged; that is logged on the first request only, and
    // callers carry on without the sound.
    std::shared_ptr<AudioClip> Get(const std::string& name);
    // A sound made in code, found by Get under its name.
    void Add(std::shared_ptr<AudioClip> clip);

    const std::string& directory() const { return dir_; }
    std::string PathOf(const std::string& name) const;

private:
    std::string dir_;
    DataFolder folder_;
    // Failed loads stay here as null, so they are neither retried nor logged again.
    std::map<std::string, std::shared_ptr<AudioClip>> clips_;
};

}  // namespace engine
