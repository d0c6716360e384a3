#pragma once

#include "engine/core/Scene.h"

namespace game {

// The lecture scene: the video picture and its player, the invisible tap area over it, the
// subtitle box with its two labels, the control panel and the decision dialog, and VidoeSetup
// with the twelve lessons' clips from the data folder's video/ (made by the build).
void BuildPlayVideoScene(engine::Scene& scene);

}  // namespace game
