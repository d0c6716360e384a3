#pragma once

#include "engine/core/SceneManager.h"

namespace game {

inline constexpr const char* kStartSceneName = "Start";

struct SceneOptions {
    // "PlayCar" drives the stage's course by its stored path (tests and lecture clips).
    bool autopilot = false;
};

// Registers every scene of the game with its builder.
void RegisterScenes(engine::SceneManager& scenes, const SceneOptions& options);

}  // namespace game
