#pragma once

#include <optional>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/physics/Rect2D.h"

namespace engine {
class BoxCollider2D;
class PolygonCollider2D;
class Transform;
}  // namespace engine

namespace game {

// Whether the whole car lies in a hold box. The car's polygon is carried through the car
// object's transform (without the collider's offset) and each vertex is tested against the
// box's upright world bounds, so a turned box is judged by its enclosing upright rectangle.
class HoldBoxContainment {
public:
    // Which sides of a box the car sticks out over, judged in the box's own frame (the frame its
    // outline is drawn in), and whether any part of the car is in the box at all.
    struct EdgesCrossed {
        bool overlaps = false;
        bool bottom = false, top = false, left = false, right = false;
        bool any() const { return bottom || top || left || right; }
    };
    static EdgesCrossed CrossedEdges(const std::vector<engine::Vec2>& localVertices, const engine::Transform& car,
                                     const engine::Transform& box, engine::Vec2 boxSize);

    // Every vertex inside the bounds, edges included; no vertices count as inside; no bounds (an
    // inactive box) contain nothing.
    static bool AllVerticesInside(const std::vector<engine::Vec2>& localVertices,
                                  const engine::Transform& car,
                                  const std::optional<engine::Rect2D>& boxBounds);
    static bool IsCarInside(const engine::PolygonCollider2D& carPolygon, const engine::BoxCollider2D& box);
    // The test compares in the plane z = 0: a hold box puts the car and itself there when it
    // becomes active, keeping x and y.
    static void MoveToDepthZero(engine::Transform& transform);
};

}  // namespace game
