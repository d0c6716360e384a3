#include "game/StageGame/Stages/HoldBoxContainment.h"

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

bool HoldBoxContainment::IsCarInside(const engine::PolygonCollider2D& carPolygon,
                                     const engine::BoxCollider2D& box) {
    return AllVerticesInside(carPolygon.points(), carPolygon.transform(), box.bounds());
}

void HoldBoxContainment::MoveToDepthZero(engine::Transform& transform) {
    const engine::Vec3 p = transform.position();
    transform.SetPosition({p.x, p.y, 0});
}

}  // namespace game
