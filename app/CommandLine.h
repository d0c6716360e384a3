#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct ScreenshotRequest {
    double timeSec = 0;
    std::string path;
};

// The game's command line. Parse never exits: it reports the first bad argument as one line.
struct CommandLine {
    static constexpr double kMinFixedDtSec = 0.0001;
    static constexpr double kMaxFixedDtSec = 1.0;
    static constexpr double kMaxGameSec = 1e6;

    bool headless = false;
    bool help = false;
    bool version = false;
    bool windowed = false;
    bool autopilot = false;
    std::optional<std::string> dataDir;
    std::optional<std::string> prefsFile;
    std::optional<std::string> platform;      // android | iphone | other
    std::optional<bool> network;              // --network on|off
    std::string renderer = "auto";            // --renderer auto|gpu|software
    std::optional<std::pair<int, int>> size;  // --size WxH
    std::optional<double> fixedDtSec;
    std::optional<std::string> scriptFile;
    std::optional<double> secondsLimit;
    std::vector<ScreenshotRequest> screenshots;
    std::optional<std::string> dumpStateFile;
    std::optional<std::string> scene;
    std::optional<std::string> stage;
    std::optional<std::string> logFile;
    std::optional<std::string> servicesFile;

    struct Result {
        bool ok = true;
        std::string error;  // one line naming the argument
    };
    static Result Parse(const std::vector<std::string>& args, CommandLine& out);
    static std::string Usage();
};

}  // namespace app
