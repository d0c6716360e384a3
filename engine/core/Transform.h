#pragma once

#include "engine/math/Vec.h"

namespace engine {

class SceneObject;

enum class Space { Self, World };

// Position, rotation about the screen normal (degrees, counter-clockwise) and scale of a scene
// object, local to its parent. World values compose through the parents.
class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}

    SceneObject& sceneObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p; }
    float localRotation() const { return localRotation_; }
    void SetLocalRotation(float deg) { localRotation_ = deg; }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s; }

    Vec3 position() const;
    void SetPosition(Vec3 world);
    // World rotation in [0, 360).
    float rotation() const;
    void SetRotation(float worldDeg);
    Vec3 lossyScale() const;

    // Moves along the object's own axes (Space::Self, scale not applied) or the world axes.
    void Translate(Vec3 delta, Space space = Space::Self);

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec2 TransformDirection(Vec2 local) const;
    Vec2 up() const { return TransformDirection({0, 1}); }
    Vec2 right() const { return TransformDirection({1, 0}); }

private:
    SceneObject& owner_;
    Vec3 localPosition_{};
    float localRotation_ = 0;
    Vec3 localScale_{1, 1, 1};
};

}  // namespace engine
