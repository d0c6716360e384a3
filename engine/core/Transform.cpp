/*
 * Converts between an object's local values and the world by walking the parent links; only local
 * values are stored, so a moved parent moves its children with no further work. Points go through
 * scale, rotation and offset at each level, and the inverse undoes these in the opposite order,
 * outermost parent first.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

namespace engine {

Transform* Transform::parent() const {
    SceneObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // With scale 2, rotation 90 and position (5, 0), local (1, 0) becomes (2, 0), then (0, 2),
    // then (5, 2) in the parent.
    Vec2 scaled{local.x * localScale_.x, local.y * localScale_.y};
    Vec2 rotated = Rotate(scaled, localRotation_);
    Vec3 inParent{localPosition_.x + rotated.x, localPosition_.y + rotated.y,
                  localPosition_.z + local.z * localScale_.z};
    const Transform* p = parent();
    return p ? p->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Transform* p = parent();
    Vec3 inParent = p ? p->InverseTransformPoint(world) : world;
    Vec2 d{inParent.x - localPosition_.x, inParent.y - localPosition_.y};
    Vec2 unrotated = Rotate(d, -localRotation_);
    // A zero scale has no inverse; that coordinate becomes 0 instead of infinity or NaN.
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(inParent.z - localPosition_.z, localScale_.z)};
}

Vec2 Transform::TransformDirection(Vec2 local) const {
    return Rotate(local, rotation());
}

Vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
}

float Transform::rotation() const {
    float r = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent()) r += p->localRotation_;
    return NormalizeAngle360(r);
}

void Transform::SetRotation(float worldDeg) {
    const Transform* p = parent();
    // Under a parent at 90, a world angle of 30 is stored as -60; rotation() adds the two and
    // gives 30 again.
    localRotation_ = p ? worldDeg - p->rotation() : worldDeg;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s = Vec3::Scale(s, p->localScale_);
    return s;
}

void Transform::Translate(Vec3 delta, Space space) {
    Vec3 world = delta;
    if (space == Space::Self) {
        Vec2 d = TransformDirection({delta.x, delta.y});
        world = {d.x, d.y, delta.z};
    }
    SetPosition(position() + world);
}

}  // namespace engine
