#pragma once

#include "engine/core/Scene.h"

namespace engine {
class SceneObject;
}

namespace game {

struct CarParts;
struct DrivingControls;
class TargetGuide;

// What shows the driver what to do next: the pointers to the lever and the brake, the way to a
// target off the screen, the hold countdown and the arrow pop-up.
struct DrivingHints {
    engine::SceneObject* pointerBreakAndGear = nullptr;
    TargetGuide* targetGuide = nullptr;
    engine::SceneObject* countDown = nullptr;
    engine::SceneObject* popup = nullptr;
};

DrivingHints BuildDrivingHints(engine::Scene& scene, engine::SceneObject& canvas, const CarParts& car,
                               const DrivingControls& controls);

}  // namespace game
