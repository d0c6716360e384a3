/*
 * Lists the box's corners counter-clockwise from the lower left (for a positive size), half the
 * size either side of the offset.
 */
#include "engine/physics/BoxCollider2D.h"

namespace engine {

std::vector<Vec2> BoxCollider2D::localOutline() const {
    const Vec2 h = size * 0.5f;
    return {offset + Vec2{-h.x, -h.y}, offset + Vec2{h.x, -h.y}, offset + Vec2{h.x, h.y},
            offset + Vec2{-h.x, h.y}};
}

}  // namespace engine
