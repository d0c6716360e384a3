#pragma once

#include "engine/core/Scene.h"

namespace game {

// The replay of a recorded drive: the whole course from above, the path driven, the car moving
// along it, and the controls to change the speed, watch again or go back.
void BuildDriveReplayScene(engine::Scene& scene);

}  // namespace game
