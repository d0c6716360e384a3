/*
 * Gives a fresh copy of the corners shifted by the offset; no corners, empty outline.
 */
#include "engine/physics/PolygonCollider2D.h"

namespace engine {

std::vector<Vec2> PolygonCollider2D::localOutline() const {
    std::vector<Vec2> outline;
    outline.reserve(points_.size());
    for (Vec2 p : points_) outline.push_back(p + offset);
    return outline;
}

}  // namespace engine
