#pragma once

#include <memory>

namespace engine {

class Engine;
class Collider2D;
class Rigidbody2D;

// The engine's 2D physics: a world without gravity in which the scene's colliders touch. It only
// detects contacts; objects move by their transforms and stay where the game puts them.
//
// Each fixed step, right after every FixedUpdate: shapes follow changes of their colliders, every
// body is put where its object is, the world steps, and the touches that began are reported to
// the components of both objects (the collider's object, and its rigidbody's object when that is
// another one). A collider switched off or destroyed by an earlier handler of the same step
// receives and causes nothing more.
//
// Constructing one installs it into the engine (as its PhysicsWorld service and as a fixed-step
// hook); destroying it uninstalls it, whichever of the two goes first. Colliders that outlive it
// are left without physics; their bounds still work.
class PhysicsWorld {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The same, for an app that keeps it on the heap.
    static std::unique_ptr<PhysicsWorld> Install(Engine& engine);

    // The running engine's world; TryCurrent is null when there is no engine or no world.
    static PhysicsWorld& Current();
    static PhysicsWorld* TryCurrent();

    // One fixed step; the installed hook calls it with the engine's fixed step.
    void Step(float dtSec);

    // Bodies in the world (each rigidbody, each collider without one): for checks and tests.
    int bodyCount() const;

private:
    friend class Collider2D;
    friend class Rigidbody2D;

    void ColliderEnabled(Collider2D& collider);
    void ColliderDisabled(Collider2D& collider);
    void ColliderDestroyed(Collider2D& collider);
    void RigidbodyEnabled(Rigidbody2D& rigidbody);
    void RigidbodyDisabled(Rigidbody2D& rigidbody);
    void RigidbodyDestroyed(Rigidbody2D& rigidbody);

    struct Impl;
    std::unique_ptr<Impl> impl_;
    Engine* engine_;
    int hookId_ = 0;
};

}  // namespace engine
