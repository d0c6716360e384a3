#pragma once

#include "engine/core/Scene.h"
#include "game/scenes/SceneOptions.h"

namespace game {

// The driving scene: the car, its camera, the four controls and the home button, the stage flow
// objects, and every stage's course (only the chosen one is shown).
void BuildPlayCarScene(engine::Scene& scene, const SceneOptions& options);

}  // namespace game
