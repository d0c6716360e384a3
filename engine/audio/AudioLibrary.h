#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/platform/DataFolder.h"

namespace engine {

// The game's sounds by name, from one folder: "engine_idle" is <dir>/engine_idle.wav, loaded on
// first use and shared for as long as anything holds it. A sound no scene holds any more is let
// go (a piece of music is megabytes of samples: the driving scene's need not stay loaded through
// the lectures and menus) and read again when a scene asks for it. The folder is read as a data folder: a name or a link that leads out of it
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
    struct Entry {
        std::weak_ptr<AudioClip> loaded;
        // Sounds made in code have no file to come back from: they stay.
        std::shared_ptr<AudioClip> kept;
        // A failed load is neither retried nor logged again.
        bool failed = false;
    };
    std::map<std::string, Entry> clips_;
};

}  // namespace engine
