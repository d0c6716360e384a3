#pragma once

#include <vector>

#include "engine/physics/Collider2D.h"

namespace engine {

// An outline given by its corners in the object's own space, either winding. A concave outline
// (a car body with its mirrors, an L-shaped kerb) is solid where it is drawn and open in its
// notches; one that crosses itself is logged once and its convex hull is used.
class PolygonCollider2D : public Collider2D {
public:
    const std::vector<Vec2>& points() const { return points_; }
    void SetPoints(std::vector<Vec2> points) { points_ = std::move(points); }

    std::vector<Vec2> localOutline() const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace engine
