#pragma once

#include "engine/core/Component.h"

namespace engine {

// Makes its object (and the colliders on it and below it) one moving body. The object stays where
// the game puts it: the body follows the transform each fixed step and its solver response is
// thrown away; the body is there so that its colliders get contacts.
//
// A moving object that must touch static obstacles and targets needs a Dynamic body (the car): a
// Kinematic body touches nothing static. While the Rigidbody2D is disabled its colliders touch
// nothing.
class Rigidbody2D : public Component {
public:
    enum class BodyType { Dynamic, Kinematic, Static };

    // May change at any time; takes effect at the next fixed step.
    BodyType bodyType = BodyType::Dynamic;

    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

private:
    friend class PhysicsWorld;
    friend class Collider2D;
    // Set once OnDestroy ran: its colliders must not attach to it again while the object goes.
    bool gone_ = false;
};

}  // namespace engine
