#pragma once

#include "engine/core/Scene.h"

namespace game {

// The scene "MainMenu": both backgrounds, the main menu, options, credits and the first-run
// choices of language, wheel side and car colour.
void BuildMainMenuScene(engine::Scene& scene);

}  // namespace game
