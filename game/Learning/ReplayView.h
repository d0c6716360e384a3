#pragma once

#include <array>

#include "engine/math/Vec.h"

namespace game {

// Where the replay's camera stands and how much it shows, so that everything between `min` and
// `max` fits the screen with `marginFrac` of the screen left free on each side.
// A course longer than it is wide is turned a quarter so that its long side runs along a
// landscape screen.
struct ReplayFraming {
    engine::Vec2 centre;
    float orthographicSize = 60;  // half the height shown, world units
    float rotationDeg = 0;        // the camera's turn: 0, or 90 for a tall course on a wide screen
};

ReplayFraming FitReplayView(engine::Vec2 min, engine::Vec2 max, engine::Vec2 screenPx, float marginFrac);

}  // namespace game
