/*
 * Passes the rigidbody's lifecycle on to the physics world, if one exists; gone_ is set before
 * removal, because that removal refreshes the colliders riding on it.
 */
#include "engine/physics/Rigidbody2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

void Rigidbody2D::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->RigidbodyEnabled(*this);
}

void Rigidbody2D::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->RigidbodyDisabled(*this);
}

void Rigidbody2D::OnDestroy() {
    gone_ = true;
    if (PhysicsWorld* world = PhysicsWorld::TryCurrent()) world->RigidbodyDestroyed(*this);
}

}  // namespace engine
