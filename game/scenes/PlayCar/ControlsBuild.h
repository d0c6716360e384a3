#pragma once

#include "engine/core/Scene.h"

namespace engine {
class SceneObject;
}

namespace game {

struct CarParts;
class Gear;
class PedalAccel;

// The four driving controls and the home button, at the reference screen's places; the scene's
// set-up lays them out for the screen and the wheel side when it is created.
struct DrivingControls {
    engine::SceneObject* wheel = nullptr;
    engine::SceneObject* gear = nullptr;
    engine::SceneObject* gearPos = nullptr;
    engine::SceneObject* brake = nullptr;
    engine::SceneObject* accel = nullptr;
    engine::SceneObject* home = nullptr;
    PedalAccel* pedalAccel = nullptr;
};

DrivingControls BuildDrivingControls(engine::Scene& scene, engine::SceneObject& canvas, const CarParts& car);

}  // namespace game
