#pragma once

#include "engine/math/Vec.h"

namespace engine {

// An upright rectangle in world units, as a collider's bounds() reports it.
struct Rect2D {
    Vec2 min;
    Vec2 max;

    // Edges count as inside: a car parked exactly on a box line is in the box.
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
};

}  // namespace engine
