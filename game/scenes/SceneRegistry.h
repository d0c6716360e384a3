#pragma once

#include "engine/core/SceneManager.h"
#include "game/scenes/SceneOptions.h"

namespace game {

inline constexpr const char* kStartSceneName = "Start";

// Registers every scene of the game with its builder.
void RegisterScenes(engine::SceneManager& scenes, const SceneOptions& options);

}  // namespace game
