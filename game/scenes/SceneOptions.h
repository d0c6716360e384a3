#pragma once

namespace game {

// How this run builds its scenes.
struct SceneOptions {
    // "PlayCar" drives the stage's course by its stored path (tests and lecture clips).
    bool autopilot = false;
};

}  // namespace game
