/*
 * Keeps a run's outputs from landing on files the game reads or keeps. The caller first registers
 * the player's files and the inputs, then asks about each output path; the answer is a finished
 * message for the user, or nullopt. Only what was registered beforehand can be matched.
 */
#include "app/OutputPaths.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace app {
namespace {

namespace fs = std::filesystem;

// Absolute, with links resolved as far as the path exists, so that two names of one file (or a
// name and a link to it) compare equal.
fs::path RealLocation(const std::string& path) {
    std::error_code ec;
    fs::path absolute = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    // Weakly canonical because an output usually does not exist yet: the existing front part is
    // resolved and the rest is appended.
    fs::path real = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : real;
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Hard links have different names and one inode.
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec) return true;
    return RealLocation(a) == RealLocation(b);
}

// Compares whole path components, not characters: /g/database is not within /g/data, while
// /g/data/a/log.txt is. The folder itself counts as within.
bool Within(const fs::path& inner, const fs::path& outer) {
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end();
}

}  // namespace

std::optional<std::string> OutputPaths::CheckPreferencePath(const engine::PlayerFiles& files) {
    const std::string& prefs = files.givenPreferences();
    if (auto owner = files.Owner(prefs, engine::PlayerFiles::Kind::Preferences)) {
        return "--prefs " + prefs + " is " + *owner +
               " kept beside it; choose another name for the preference file";
    }
    return std::nullopt;
}

void OutputPaths::AddPlayerFiles(const engine::PlayerFiles& files) {
    // A second call replaces the first set, whereas inputs accumulate.
    playerFiles_ = files;
}

void OutputPaths::AddInputFile(const std::string& what, const std::string& path) {
    // An option left empty names no file, so it must not take part in the comparison.
    if (!path.empty()) inputs_.push_back({what, path, false});
}

void OutputPaths::AddInputFolder(const std::string& what, const std::string& path) {
    if (!path.empty()) inputs_.push_back({what, path, true});
}

std::optional<std::string> OutputPaths::Check(const std::string& option, const std::string& output) const {
    if (playerFiles_) {
        if (auto owner = playerFiles_->Owner(output)) {
            return option + " " + output + " is " + *owner + ", one of the player's files kept with " +
                   playerFiles_->givenPreferences() + "; choose another file";
        }
    }
    for (const Input& input : inputs_) {
        // A folder covers everything below it, including files not created yet; a file input needs
        // the same file.
        if (input.folder ? Within(RealLocation(output), RealLocation(input.path))
                         : SameFile(output, input.path)) {
            return option + " " + output + (input.folder ? " is inside " : " is ") + input.what + " (" +
                   input.path + "), which the game reads; choose another file";
        }
    }
    return std::nullopt;
}

}  // namespace app
