#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/PlayerFiles.h"

namespace app {

// The files a run writes (the log, state dumps, screenshots, a script's own outputs) checked
// against what it reads and keeps (every file of the player's with its temporaries and set-aside
// copies, the script, the service settings, the data folder): opening a log truncates and a dump
// replaces, so an output that names one of them would destroy it. Links and other names of the
// same file count as the same file.
class OutputPaths {
public:
    // One line when the preference path is itself another of the player's files (the consent
    // record, say, which would then be read as preferences and set aside as damaged on every
    // start); nullopt when it is not.
    static std::optional<std::string> CheckPreferencePath(const engine::PlayerFiles& files);

    void AddPlayerFiles(const engine::PlayerFiles& files);
    void AddInputFile(const std::string& what, const std::string& path);
    void AddInputFolder(const std::string& what, const std::string& path);

    // One line naming the clash ("--log /x/prefs.json is the preference file"), or nullopt.
    std::optional<std::string> Check(const std::string& option, const std::string& output) const;

private:
    struct Input {
        std::string what;
        std::string path;
        bool folder = false;
    };
    std::vector<Input> inputs_;
    std::optional<engine::PlayerFiles> playerFiles_;
};

}  // namespace app
