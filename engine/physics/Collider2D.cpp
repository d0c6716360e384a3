/*
 * Works out a collider's bounds and body from the current transform and object tree, and forwards
 * its enable, disable and destroy callbacks to the physics world, if there is one.
 */
#include "engine/physics/Collider2D.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace engine {

std::optional<Rect2D> Collider2D::bounds() const {
    if (!isActiveAndEnabled()) return std::nullopt;
    const std::vector<Vec2> outline = localOutline();
    if (outline.empty()) return std::nullopt;
    const Transform& t = transform();
    // Starting from a real corner keeps the world origin out of the bounds.
    const Vec2 first = t.TransformPoint(Vec3(outline[0])).xy();
    Rect2D r{first, first};
    // Corners are transformed before taking the extremes, so rotation counts: a unit square turned
    // by 45 degrees has bounds about 1.41 wide.
    for (Vec2 p : outline) {
        const Vec2 w = t.TransformPoint(Vec3(p)).xy();
        r.min = {std::min(r.min.x, w.x), std::min(r.min.y, w.y)};
        r.max = {std::max(r.max.x, w.x), std::max(r.max.y, w.y)};
    }
    return r;
}

Rigidbody2D* Collider2D::attachedRigidbody() const {
    for (SceneObject* o = &sceneObject(); o; o = o->parent()) {
        for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>()) {
            // A body marked gone_ is passed over, and the search goes on to its siblings and then
            // the ancestors.
            if (!rb->gone_) return rb;
        }
    }
    return nullptr;
}

void Collider2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->ColliderEnabled(*this);
}

void Collider2D::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->ColliderDisabled(*this);
}

void Collider2D::OnDestroy() {
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->ColliderDestroyed(*this);
}

}  // namespace engine
