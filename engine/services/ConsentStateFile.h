#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/AtomicFile.h"

namespace engine {

// The consent service's own record of the player's answer, in a small JSON file beside the
// preferences: {"version": 1, "choice": "granted"} (or "denied"). Kept in an AtomicFile, so a crash
// leaves the old or the new answer and its leftovers are cleared at the next load; a damaged file
// is moved aside (".damaged", ".damaged.1", ...) and the answer counts as not given. An empty path
// keeps the answer for this run only.
class ConsentStateFile {
public:
    enum class Choice { Unknown, Granted, Denied };

    static constexpr size_t kMaxFileBytes = 4096;

    // The answer the bytes hold; nullopt when they are not a consent record.
    static std::optional<Choice> Parse(std::string_view bytes);
    static std::string Format(Choice choice);

    // A link is followed to the file it names, which is then the one read and replaced.
    explicit ConsentStateFile(std::string path);

    // Reads the file: a missing file is Unknown, a damaged one is set aside (logged) and Unknown.
    Choice Load();
    // False (logged) when the file cannot be written; the answer then holds for this run only.
    bool Save(Choice choice);
    // Forgets the answer: the file is removed.
    void Clear();

    const std::string& path() const { return path_; }
    // Where the last damaged file went; empty when none was.
    const std::string& setAsidePath() const { return setAsidePath_; }

private:
    void SetAside(const std::string& reason);

    AtomicFile file_;
    std::string path_;
    std::string setAsidePath_;
};

}  // namespace engine
