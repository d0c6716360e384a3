#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "engine/platform/InputFile.h"

namespace engine {

// One of the player's small files, only ever replaced whole: the new bytes go to a temporary
// beside it, are flushed, renamed over it, and the folder is flushed, so whatever stops the
// program leaves the old content or the new one, never a mix. A damaged file is moved aside, not
// overwritten; temporaries of writers that are gone are cleared. Only a regular file is ever
// read, moved or replaced: a link is followed to the file it names (which is then the one read
// and replaced, so the link stays), and a device, a pipe or a folder is left alone.
// Nothing here logs: the callers say what a failure means for their file.
class AtomicFile {
public:
    // An empty path is a file that is never read or written.
    explicit AtomicFile(const std::string& path);

    // The file read and replaced: the given path, or the target of the link it names.
    const std::string& path() const { return path_; }

    // The whole file under InputFile's rules (regular files only, at most `maxBytes`).
    std::optional<std::string> Read(size_t maxBytes, std::string& error, InputFile::Failure& failure) const;

    struct Written {
        bool ok = false;
        // Why the file was not replaced (it is unchanged then).
        std::string error;
        // The file holds the new bytes but its folder could not be flushed, so the rename may not
        // survive a power cut.
        std::string warning;
        // The place holds something other than a regular file, which is never replaced.
        bool notRegular = false;
    };
    // Replaces the file with `bytes`; its folder is made when missing unless `makeFolder` is
    // false (an output named by the user goes only where a folder already is).
    Written Write(const std::string& bytes, bool makeFolder = true) const;

    struct SetAsideResult {
        // Where the file went; empty when it was not moved.
        std::string aside;
        std::string error;
        // What stands there is not a regular file; it is left alone.
        bool notRegular = false;
    };
    // Moves the file to its first free set-aside name ("<file>.damaged", "<file>.damaged.1", ...).
    SetAsideResult SetAside() const;

    // Removes the temporaries beside the file whose writers are no longer running.
    void RemoveLeftovers() const;

    // Removes the file; a missing one is no error. False with the reason otherwise.
    bool Remove(std::string& error) const;

    // The file a path finally names: links followed (relative targets against the link's
    // folder), as far as they go.
    static std::string FollowLinks(std::string path);

private:
    std::string path_;
};

}  // namespace engine
