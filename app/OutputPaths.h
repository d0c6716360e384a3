#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

// The files a run writes (the log, state dumps, screenshots, a script's own outputs) checked
// against what it reads (the preference file, the script, the service settings, the data
// folder): opening a log truncates and a dump replaces, so an output that names an input would
// destroy it. Links and other names of the same file count as the same file.
class OutputPaths {
public:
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
};

}  // namespace app
