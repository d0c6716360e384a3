#pragma once

#include <array>

#include "engine/math/Vec.h"

namespace game {

// Where the replay's camera stands and how much it shows, so that everything between `min` and
// `max` fits the screen with `marginFrac` of the screen left free on each side.
struct ReplayFraming {
    engine::Vec2 centre;
    float orthographicSize = 60;  // half the height shown, world units
};

ReplayFraming FitReplayView(engine::Vec2 min, engine::Vec2 max, engine::Vec2 screenPx, float marginFrac);

}  // namespace game
