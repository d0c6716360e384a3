#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/platform/AtomicFile.h"

namespace engine {

// The player's settings and counters, kept in one small JSON file (key to string or integer).
// Every change is written at once through an AtomicFile, so a crash or a kill at any moment leaves
// the old or the new file, never a damaged one. Bad content and I/O errors are logged and
// survived (a write that keeps failing is said once, not on every change): nothing here throws.
// Main thread only.
//
// The file is only ever read, set aside or replaced when it is a regular file: a symlink is
// followed to its target (which is then the file read and replaced), and anything else (a device,
// a FIFO, a directory) is refused with one error and left alone; the values live in memory only.
// A file larger than kMaxFileBytes is damaged: it is set aside, not read.
class PreferenceStore {
public:
    static constexpr size_t kMaxFileBytes = 1u << 20;

    // Loads `path` now; a missing file is an empty store and is created by the first change. An
    // empty path gives a store kept in memory only, which reads and writes nothing.
    explicit PreferenceStore(std::string path);

    // SDL's per-user data directory + "prefs.json"; "./prefs.json" (with a warning) without one.
    static std::string DefaultPath();

    bool HasKey(const std::string& key) const;
    // An integer value comes back as its decimal text.
    std::string GetString(const std::string& key, const std::string& fallback = "") const;
    // A string value is parsed when it is a whole decimal number that fits an int.
    int GetInt(const std::string& key, int fallback = 0) const;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    // Several integers in one write: values that belong together (a count and the time it
    // goes with) are on disk all or none, whenever the program is stopped.
    void SetInts(const std::vector<std::pair<std::string, int>>& values);
    void DeleteKey(const std::string& key);

    // Every key with its value (string or integer), for state dumps.
    nlohmann::json ToJson() const;
    // The file read and written: the given path, or the target of the link it names.
    const std::string& path() const { return path_; }
    // The file is not a regular file and is never written; every change stays in memory.
    bool refused() const { return refused_; }
    // Writes to disk that failed; the values stay in memory and the next change tries again.
    int failedWrites() const { return failedWrites_; }

private:
    using Value = std::variant<std::string, int>;

    void Load();
    bool SetAside(const std::string& reason);
    void Store(const std::string& key, Value value);
    bool WriteFile();

    AtomicFile file_;
    std::string path_;
    std::map<std::string, Value> values_;
    int failedWrites_ = 0;
    // Memory differs from the file because a write failed: an unchanged Set must still write.
    bool unsaved_ = false;
    // The file on disk could not be read or parsed and could not be moved aside either; it must
    // not be overwritten until it has been moved, or its bytes would be lost.
    bool setAsidePending_ = false;
    std::string setAsideReason_;
    bool refused_ = false;
    // A failed write was reported; the next ones stay quiet until one succeeds.
    bool failureLogged_ = false;
};

}  // namespace engine
