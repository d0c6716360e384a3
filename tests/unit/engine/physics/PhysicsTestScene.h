/*
 * Gives physics tests a running engine and physics world, helpers that build cars and blocks, and
 * a component that records enter events. A test passes a builder to Load, keeps the returned
 * handles, advances time with Frames or Seconds and then reads the recorders. The handles are
 * plain pointers that own nothing, so they are of use only while their objects live.
 */
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/physics/Rigidbody2D.h"

namespace physics_test {

using namespace engine;

// One enter event as a component saw it.
struct Hit {
    bool trigger = false;
    Collider2D* other = nullptr;
    SceneObject* otherObject = nullptr;
    Vec2 point;
};

// Writes down every enter event it receives; `onHit` runs after the note, inside the event.
class Recorder : public Component {
public:
    std::vector<Hit> hits;
    std::function<void(Recorder&, Collider2D& other)> onHit;

    void OnCollisionEnter2D(const Collision2D& c) override {
        hits.push_back({false, c.collider, c.otherObject, c.point});
        if (onHit) onHit(*this, *c.collider);
    }
    void OnTriggerEnter2D(Collider2D& other) override {
        // A trigger event carries no contact point, so the hit's point stays at its default.
        hits.push_back({true, &other, &other.sceneObject(), {}});
        if (onHit) onHit(*this, other);
    }
    int collisions() const { return Count(false); }
    int triggers() const { return Count(true); }

private:
    int Count(bool trigger) const {
        int n = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const Hit& h : hits) n += h.trigger == trigger;
        return n;
    }
};

// Drives its object by the transform, as the game's car motion does: world units per second.
class Mover : public Component {
public:
    Vec2 velocity{};
    // At 12 units per second and 60 frames per second this is 0.2 units a frame. World space keeps
    // the direction independent of the object's own rotation.
    void Update() override { transform().Translate(Vec3(velocity * Time::deltaTime()), Space::World); }
};

// An engine with a physics world and one scene built by the test.
struct PhysicsScene : ::testing::Test {
    static constexpr float kFrameSec = 1.0f / 60;

    Engine eng;
    // Declared after eng because it is built from it; members are destroyed in reverse order, so
    // the world ends before the engine.
    PhysicsWorld physics{eng};

    void Load(std::function<void(Scene&)> build) {
        eng.scenes().Register("T", std::move(build));
        // A failed ASSERT returns from Load only; the calling test carries on.
        ASSERT_TRUE(eng.scenes().LoadSceneNow("T"));
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng.loop().Frame(kFrameSec);
    }
    // Adding 0.5 rounds to the nearest whole frame, since the cast alone would cut 59.99 down to
    // 59.
    void Seconds(float s) { Frames(static_cast<int>(s / kFrameSec + 0.5f)); }
};

// Scene-building helpers; every object gets a Recorder.
struct Car {
    SceneObject* object = nullptr;
    BoxCollider2D* collider = nullptr;
    Rigidbody2D* body = nullptr;
    Mover* mover = nullptr;
    Recorder* recorder = nullptr;
};

// The car stands still until a test sets the mover's velocity.
inline Car MakeCar(Scene& s, Vec2 at, Vec2 size = {1, 1}, const std::string& name = "Car") {
    Car car;
    car.object = &s.CreateObject(name);
    car.object->transform().SetPosition(Vec3(at));
    car.body = &car.object->AddComponent<Rigidbody2D>();
    car.collider = &car.object->AddComponent<BoxCollider2D>();
    car.collider->size = size;
    car.mover = &car.object->AddComponent<Mover>();
    car.recorder = &car.object->AddComponent<Recorder>();
    return car;
}

struct Block {
    SceneObject* object = nullptr;
    BoxCollider2D* collider = nullptr;
    Recorder* recorder = nullptr;
};

// A block gets no Rigidbody2D and no Mover, unlike a car.
inline Block MakeBlock(Scene& s, const std::string& name, Vec2 at, Vec2 size, bool trigger = false) {
    Block b;
    b.object = &s.CreateObject(name);
    b.object->transform().SetPosition(Vec3(at));
    b.collider = &b.object->AddComponent<BoxCollider2D>();
    b.collider->size = size;
    b.collider->isTrigger = trigger;
    b.recorder = &b.object->AddComponent<Recorder>();
    return b;
}

}  // namespace physics_test
