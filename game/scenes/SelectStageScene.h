#pragma once

#include "engine/core/Scene.h"

namespace game {

// The scene "SelectStage": the lesson selection with its lesson box, free parking, the title
// button, the loading message and the ad placements' objects.
void BuildSelectStageScene(engine::Scene& scene);

}  // namespace game
