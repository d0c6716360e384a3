#pragma once

#include <optional>
#include <string>

#include "engine/core/Engine.h"

namespace game {

// Where the game goes after its start scene. Players always get the main menu; tests, tools and
// trial scenes name another scene (and a stage) on the command line. The session that runs the
// game offers its options as a service of its engine, so that one run's choice never carries
// over into another engine of the same process.
struct LaunchOptions {
    std::string firstScene = "MainMenu";
    std::optional<std::string> stage;

    // The options of the running engine; the defaults where it offers none.
    static const LaunchOptions& Current() {
        static const LaunchOptions defaults;
        const engine::Engine* e = engine::Engine::TryCurrent();
        const LaunchOptions* set = e ? e->GetService<LaunchOptions>() : nullptr;
        return set ? *set : defaults;
    }
};

}  // namespace game
