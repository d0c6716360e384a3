#pragma once

#include <optional>
#include <string>

namespace game {

// Where the game goes after its start scene. Players always get the main menu; tests, tools and
// trial scenes name another scene (and a stage) on the command line.
struct LaunchOptions {
    std::string firstScene = "MainMenu";
    std::optional<std::string> stage;

    static LaunchOptions& Get() {
        static LaunchOptions options;
        return options;
    }
};

}  // namespace game
