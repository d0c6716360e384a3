/*
 * Derives the paths of the player's files from the preference path and recognises whether another
 * path would hit one of them. The constructor fills paths_, and Find compares a candidate with
 * each entry, then with the temporary and set-aside names that belong to it. The functions that
 * build those names and the ones that recognise them share the same markers, so the two sides must
 * change together.
 */
#include "engine/platform/PlayerFiles.h"

#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/platform/AtomicFile.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr const char* kTempMarker = ".tmp";
constexpr const char* kSetAsideMarker = ".damaged";

// "<folder>/<name>.<kind>.json" for "<folder>/<name>.json" (or "<folder>/<name>").
std::string Beside(const fs::path& prefs, const std::string& kind) {
    // Only the last extension is dropped, so "prefs.v2.json" with kind "progress" gives
    // "prefs.v2.progress.json".
    const std::string stem = prefs.has_extension() ? prefs.stem().string() : prefs.filename().string();
    return (prefs.parent_path() / (stem + "." + kind + ".json")).string();
}

bool AllDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// Absolute, with links resolved as far as the path exists, so that two names of one place compare
// equal component by component.
fs::path RealLocation(const std::string& path) {
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec) return fs::path(path).lexically_normal();
    const fs::path real = fs::weakly_canonical(absolute, ec);
    return ec ? absolute.lexically_normal() : real;
}

// Tries identity on disk first and falls back to comparing locations, so that a file which does
// not exist yet can still be matched by name.
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Hard links have different names and one inode.
    if (fs::exists(a, ec) && fs::exists(b, ec) && fs::equivalent(a, b, ec) && !ec) return true;
    return RealLocation(a) == RealLocation(b);
}

}  // namespace

PlayerFiles::PlayerFiles(const std::string& prefsPath) : given_(prefsPath) {
    // Links are followed before the other names are derived, so those files lie beside the real
    // preference file, not beside the link.
    const std::string prefs = prefsPath.empty() ? prefsPath : AtomicFile::FollowLinks(prefsPath);
    paths_[static_cast<size_t>(Kind::Preferences)] = prefs;
    if (prefs.empty()) return;
    std::error_code ec;
    const auto status = fs::status(prefs, ec);
    // For a device or a folder the other paths stay empty, and Find skips empty ones. A preference
    // file that does not exist yet passes, and its neighbours are named as usual.
    if (!ec && fs::exists(status) && !fs::is_regular_file(status)) return;
    const fs::path p(prefs);
    const fs::path folder = p.parent_path();
    paths_[static_cast<size_t>(Kind::Progress)] = Beside(p, "progress");
    paths_[static_cast<size_t>(Kind::LearningSettings)] = Beside(p, "settings");
    paths_[static_cast<size_t>(Kind::Consent)] =
        (folder.empty() ? fs::path("consent.json") : folder / "consent.json").string();
    paths_[static_cast<size_t>(Kind::Lock)] = prefs + ".lock";
}

const char* PlayerFiles::Describe(Kind kind) {
    switch (kind) {
        case Kind::Preferences:
            return "the preference file";
        case Kind::Progress:
            return "the lesson progress file";
        case Kind::LearningSettings:
            return "the learning-aid settings";
        case Kind::Consent:
            return "the consent record";
        case Kind::Lock:
            return "the lock file of a running game";
    }
    return "a file of the player's";
}

std::optional<std::string> PlayerFiles::Owner(const std::string& path) const {
    return Find(path, std::nullopt);
}

std::optional<std::string> PlayerFiles::Owner(const std::string& path, Kind except) const {
    return Find(path, except);
}

std::optional<std::string> PlayerFiles::Find(const std::string& path, std::optional<Kind> except) const {
    if (path.empty()) return std::nullopt;
    const fs::path real = RealLocation(path);
    const std::string name = real.filename().string();
    for (Kind kind : kKinds) {
        const std::string& file = this->path(kind);
        // An empty `except` equals no kind, so nothing is skipped for it. A skipped kind also
        // leaves out its temporaries and set-aside copies.
        if (kind == except || file.empty()) continue;
        if (SameFile(path, file)) return Describe(kind);
        const fs::path realFile = RealLocation(file);
        // Those side names count only in the file's own folder; the same name elsewhere is
        // unrelated.
        if (real.parent_path() != realFile.parent_path()) continue;
        const std::string fileName = realFile.filename().string();
        // Tests whether there is a value, not the number, so a result of 0 still counts as a
        // temporary.
        if (TempWriter(fileName, name)) return std::string("a temporary file of ") + Describe(kind);
        if (IsSetAsideName(fileName, name)) return std::string("a set-aside copy of ") + Describe(kind);
    }
    return std::nullopt;
}

std::string PlayerFiles::TempPath(const std::string& file, long pid) {
    return file + kTempMarker + std::to_string(pid);
}

// For "prefs.json", the name "prefs.json.tmp1234" gives 1234, while "prefs.json.tmp" and
// "prefs.json.tmp12a" give nullopt.
std::optional<long> PlayerFiles::TempWriter(const std::string& fileName, const std::string& name) {
    const std::string prefix = fileName + kTempMarker;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    const std::string digits = name.substr(prefix.size());
    // from_chars would accept a minus sign and stop quietly at a letter, so the digits are checked
    // first.
    if (!AllDigits(digits)) return std::nullopt;
    long pid = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
    (void)end;
    // A number too large for a pid is still a temporary of ours: nobody is writing it.
    return error == std::errc() ? pid : 0;
}

std::string PlayerFiles::SetAsidePath(const std::string& file, int n) {
    return n == 0 ? file + kSetAsideMarker : file + kSetAsideMarker + "." + std::to_string(n);
}

// Accepts what SetAsidePath builds: "prefs.json.damaged" and "prefs.json.damaged.2" match, but
// "prefs.json.damaged." does not, because AllDigits refuses empty text.
bool PlayerFiles::IsSetAsideName(const std::string& fileName, const std::string& name) {
    const std::string prefix = fileName + kSetAsideMarker;
    if (name.compare(0, prefix.size(), prefix) != 0) return false;
    if (name.size() == prefix.size()) return true;
    return name[prefix.size()] == '.' && AllDigits(name.substr(prefix.size() + 1));
}

}  // namespace engine
