#pragma once

namespace engine {

// Where the player's files are kept by something slower than the file calls themselves: in a
// browser the files live in memory and are copied into the browser's own storage, which happens
// after each change (in the background; the game never waits for it). On a desktop the file
// calls are the storage, and these do nothing.
class StoredFiles {
public:
    // A player's file was replaced, moved aside or removed.
    static void Changed();
};

}  // namespace engine
