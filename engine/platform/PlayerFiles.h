#pragma once

#include <array>
#include <optional>
#include <string>

namespace engine {

// Every file the game keeps for the player, all in the folder of the preference file, and the
// one place that names them. For the preference file "<folder>/<name>.json":
//   the lesson progress        "<folder>/<name>.progress.json"
//   the learning-aid settings  "<folder>/<name>.settings.json"
//   the consent record         "<folder>/consent.json"
//   the lock of a running game "<folder>/<name>.json.lock"
// and for each file the names its store gives a temporary ("<file>.tmp<pid>") and a damaged copy
// set aside ("<file>.damaged", "<file>.damaged.<n>"). The stores take their names from here and
// the command line checks what it writes against the same list, so the two cannot drift apart.
class PlayerFiles {
public:
    enum class Kind { Preferences, Progress, LearningSettings, Consent, Lock };
    static constexpr std::array<Kind, 5> kKinds{Kind::Preferences, Kind::Progress, Kind::LearningSettings,
                                                Kind::Consent, Kind::Lock};
    // The default preference file's name in the per-user data folder.
    static constexpr const char* kDefaultPreferencesName = "prefs.json";

    // The files beside the preference file `prefsPath`. A link is followed to the file it names,
    // beside which the others then lie. When the preference "file" is a device, a pipe or a
    // folder, no folder is the player's: the other paths are empty and their values live in
    // memory only.
    explicit PlayerFiles(const std::string& prefsPath);

    // Empty for a file there is no place for (see above).
    const std::string& path(Kind kind) const { return paths_[static_cast<size_t>(kind)]; }
    // The preference path as it was given, before links were followed.
    const std::string& givenPreferences() const { return given_; }
    // "the preference file", "the lesson progress file", ...
    static const char* Describe(Kind kind);

    // Which of these files `path` names, itself or as a temporary or set-aside copy of one:
    // "the consent record", "a set-aside copy of the preference file", ...; nullopt when it is
    // none of them. Links and hard links count as the file they lead to; a file need not exist.
    std::optional<std::string> Owner(const std::string& path) const;
    // The same, leaving out one of the files (the preference file checked against the others).
    std::optional<std::string> Owner(const std::string& path, Kind except) const;

    static std::string TempPath(const std::string& file, long pid);
    // The writer's pid when `name` (a bare file name) is a temporary of the file named `fileName`.
    static std::optional<long> TempWriter(const std::string& fileName, const std::string& name);
    // n = 0: "<file>.damaged"; n > 0: "<file>.damaged.<n>".
    static std::string SetAsidePath(const std::string& file, int n);
    static bool IsSetAsideName(const std::string& fileName, const std::string& name);

private:
    std::optional<std::string> Find(const std::string& path, std::optional<Kind> except) const;

    std::string given_;
    std::array<std::string, kKinds.size()> paths_;
};

}  // namespace engine
