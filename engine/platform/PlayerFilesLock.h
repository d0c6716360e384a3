#pragma once

#include <string>

#include "engine/platform/PlayerFiles.h"

namespace engine {

// Held while a game runs on the player's files: a second game on the same preference file would
// rewrite its own old copy of them over the first one's changes. An advisory lock (flock) on the
// lock file PlayerFiles names, which holds the running game's pid; the system lets go of it
// however the game ends, so a killed game never blocks the next one. The lock file is removed
// when the lock is let go.
class PlayerFilesLock {
public:
    enum class State {
        Held,
        // Another running game holds it: this one must not touch the files.
        HeldElsewhere,
        // Nothing to guard: the preference "file" is a device or a pipe, never written.
        NotNeeded,
        // The lock file cannot be made (a read-only folder, say): the game goes on unguarded.
        Unavailable,
    };

    explicit PlayerFilesLock(const PlayerFiles& files);
    ~PlayerFilesLock();
    PlayerFilesLock(const PlayerFilesLock&) = delete;
    PlayerFilesLock& operator=(const PlayerFilesLock&) = delete;

    State state() const { return state_; }
    // One line for HeldElsewhere and Unavailable: what holds it, or why there is no lock.
    const std::string& message() const { return message_; }

private:
    std::string path_;
    int fd_ = -1;
    State state_ = State::NotNeeded;
    std::string message_;
};

}  // namespace engine
