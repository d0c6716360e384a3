#pragma once

#include "engine/math/Vec.h"

namespace engine {

class Camera;

// One pointer's event as UI components receive it. Positions are screen pixels, y up.
struct PointerEvent {
    int pointerId = 0;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    // The camera that took the press; null for the screen overlay canvas.
    const Camera* pressEventCamera = nullptr;
};

}  // namespace engine
