#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"
#include "engine/physics/Rect2D.h"

namespace engine {

class Rigidbody2D;

// Base of the shapes that touch. A collider rides on the Rigidbody2D of its object or of the
// nearest ancestor that has one; without one it stands still as a static shape (an obstacle, a
// target area). The game moves objects by their transforms; physics only reports who touches
// whom: OnCollisionEnter2D for solid pairs, OnTriggerEnter2D when either side is a trigger, once
// per start of a touch, to every active component of both objects.
//
// Shape, offset, trigger flag and scale may change at any time; the physics shape follows at the
// next fixed step, and a pair that keeps touching through the change reports no new enter.
class Collider2D : public Component {
public:
    // A trigger lets things pass and reports OnTriggerEnter2D; a solid collider reports
    // OnCollisionEnter2D.
    bool isTrigger = false;
    // Where the shape sits in the object's own space; scaled with the object.
    Vec2 offset{};
    // What the shape stands for, in its owner's own terms (0: nothing said). The physics never
    // reads it; it travels with the collider to whoever the shape touches (Collision2D::collider),
    // so that a game can tell its pieces apart without reading their names.
    std::uint32_t userData = 0;

    // World-space upright bounds of the shape as placed now, from the transform (so right before
    // the first physics step too). Nothing while the object is inactive or the collider disabled.
    std::optional<Rect2D> bounds() const;
    // The body this collider rides on: a Rigidbody2D on its object or the nearest ancestor.
    Rigidbody2D* attachedRigidbody() const;

    // The outline in the object's own space, offset applied, scale not; in the order it was given.
    virtual std::vector<Vec2> localOutline() const = 0;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    Collider2D() = default;
};

}  // namespace engine
