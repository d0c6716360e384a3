#include "game/StageGame/Stages/HoldBoxContainment.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"

namespace game {

bool HoldBoxContainment::AllVerticesInside(const std::vector<engine::Vec2>& localVertices,
                                           const engine::Transform& car,
                                           const std::optional<engine::Rect2D>& boxBounds) {
    for (const engine::Vec2& v : localVertices) {
        if (!boxBounds) return false;
        // The hold boxes put both objects at depth 0 first, so only x and y are compared.
        const engine::Vec2 world = car.TransformPoint({v.x, v.y, 0}).xy();
        if (!boxBounds->Contains(world)) return false;
    }
    return true;
}

HoldBoxContainment::EdgesCrossed HoldBoxContainment::CrossedEdges(const std::vector<engine::Vec2>& localVertices,
                                                                 const engine::Transform& car,
                                                                 const engine::Transform& box, engine::Vec2 boxSize) {
    EdgesCrossed out;
    if (localVertices.empty()) return out;
    const engine::Vec2 half = boxSize * 0.5f;
    engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (const engine::Vec2& v : localVertices) {
        const engine::Vec3 world = car.TransformPoint({v.x, v.y, 0});
        const engine::Vec2 p = box.InverseTransformPoint({world.x, world.y, box.position().z}).xy();
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // The car's extent in the box's frame against the box: a car wholly beyond one side is not
    // in the box, and the sides it reaches past are the ones it is over.
    out.overlaps = lo.x < half.x && hi.x > -half.x && lo.y < half.y && hi.y > -half.y;
    if (!out.overlaps) return out;
    out.left = lo.x < -half.x;
    out.right = hi.x > half.x;
    out.bottom = lo.y < -half.y;
    out.top = hi.y > half.y;
    return out;
}

bool HoldBoxContainment::IsCarInside(const engine::PolygonCollider2D& carPolygon,
                                     const engine::BoxCollider2D& box) {
    return AllVerticesInside(carPolygon.points(), carPolygon.transform(), box.bounds());
}

void HoldBoxContainment::MoveToDepthZero(engine::Transform& transform) {
    const engine::Vec3 p = transform.position();
    transform.SetPosition({p.x, p.y, 0});
}

}  // namespace game
