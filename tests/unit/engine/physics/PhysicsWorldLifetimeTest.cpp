#include <gtest/gtest.h>

#include <memory>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

// A bit of everything the game builds: a car with a body and a child collider, a wall, a trigger,
// a concave kerb, and a hidden target.
void BuildCourse(Scene& s, Car* carOut = nullptr) {
    Car car = MakeCar(s, {4.6f, 0});
    car.mover->velocity = {1, 0};
    s.CreateObject("Mirror", car.object).AddComponent<BoxCollider2D>().size = {0.2f, 0.2f};
    MakeBlock(s, "Wall", {5, 0}, {1, 1});
    MakeBlock(s, "Target", {5, 0.5f}, {1, 1}, true);
    MakeBlock(s, "Hidden", {5, -0.5f}, {1, 1}, true).object->SetActive(false);
    s.CreateObject("Kerb").AddComponent<PolygonCollider2D>().SetPoints(
        {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}});
    if (carOut) *carOut = car;
}

void Frames(Engine& eng, int n) {
    for (int i = 0; i < n; ++i) eng.loop().Frame(1.0f / 60);
}

TEST(PhysicsWorldLifetime, EngineEndingBeforeTheWorldLeavesNothingBehind) {
    auto eng = std::make_unique<Engine>();
    auto world = PhysicsWorld::Install(*eng);
    EXPECT_EQ(PhysicsWorld::TryCurrent(), world.get());
    eng->scenes().Register("Course", [](Scene& s) { BuildCourse(s); });
    eng->scenes().LoadSceneNow("Course");
    Frames(*eng, 10);
    eng.reset();  // every collider goes while the world is alive
    EXPECT_EQ(world->bodyCount(), 0);
    EXPECT_EQ(PhysicsWorld::TryCurrent(), nullptr);
    world.reset();  // and the world after its engine
}

TEST(PhysicsWorldLifetime, WorldEndingBeforeTheEngineLeavesCollidersWorking) {
    Engine eng;
    auto world = PhysicsWorld::Install(eng);
    Car car;
    eng.scenes().Register("Course", [&](Scene& s) { BuildCourse(s, &car); });
    eng.scenes().LoadSceneNow("Course");
    Frames(eng, 10);
    const int collisions = car.recorder->collisions();

    world.reset();
    EXPECT_EQ(PhysicsWorld::TryCurrent(), nullptr);
    // The colliders outlive it: frames, switching off and on, destroying and bounds still work.
    Frames(eng, 10);
    car.object->SetActive(false);
    car.object->SetActive(true);
    eng.scenes().Destroy(*eng.scenes().FindObject("Wall"));
    Frames(eng, 2);
    EXPECT_EQ(car.recorder->collisions(), collisions);
    EXPECT_TRUE(car.collider->bounds());
    eng.scenes().LoadSceneNow("Course");
    Frames(eng, 2);
}  // then the engine ends with colliders alive and no world

TEST_F(PhysicsScene, DestroyedObjectsAndReloadedScenesGiveTheirBodiesBack) {
    eng.scenes().Register("Course", [](Scene& s) { BuildCourse(s); });
    eng.scenes().LoadSceneNow("Course");
    Frames(5);
    const int fresh = physics.bodyCount();
    EXPECT_GT(fresh, 0);

    eng.scenes().Destroy(*eng.scenes().FindObject("Wall"));
    eng.scenes().Destroy(*eng.scenes().FindObject("Car"));  // with its child collider
    Frames(1);
    EXPECT_EQ(physics.bodyCount(), fresh - 2);

    for (int i = 0; i < 3; ++i) {
        eng.scenes().LoadSceneNow("Course");
        Frames(5);
        EXPECT_EQ(physics.bodyCount(), fresh);
    }
}

TEST(PhysicsWorldLifetime, WorldInstalledAfterTheSceneTakesItsColliders) {
    Engine eng;
    Car car;
    Block wall;
    eng.scenes().Register("T", [&](Scene& s) {
        car = MakeCar(s, {3, 0});
        wall = MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });
    eng.scenes().LoadSceneNow("T");
    Frames(eng, 3);

    PhysicsWorld world(eng);
    car.mover->velocity = {12, 0};
    Frames(eng, 10);
    EXPECT_EQ(car.recorder->collisions(), 1);
    EXPECT_EQ(wall.recorder->collisions(), 1);
    EXPECT_EQ(world.bodyCount(), 2);
}

TEST(PhysicsWorldLifetime, ANewWorldReplacesOneThatEnded) {
    Engine eng;
    Car car;
    eng.scenes().Register("T", [&](Scene& s) {
        car = MakeCar(s, {4.6f, 0});
        MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });
    {
        PhysicsWorld first(eng);
        eng.scenes().LoadSceneNow("T");
        Frames(eng, 3);
        EXPECT_EQ(car.recorder->collisions(), 1);
    }
    PhysicsWorld second(eng);
    EXPECT_EQ(&PhysicsWorld::Current(), &second);
    Frames(eng, 3);
    // A new world knows nothing of the old one's touches: the car touches the wall anew.
    EXPECT_EQ(car.recorder->collisions(), 2);
}

TEST(PhysicsWorldLifetime, NoWorldWithoutAnEngine) { EXPECT_EQ(PhysicsWorld::TryCurrent(), nullptr); }

}  // namespace
