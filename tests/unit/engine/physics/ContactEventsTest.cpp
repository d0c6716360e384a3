#include <gtest/gtest.h>

#include "PhysicsTestScene.h"

using namespace physics_test;

namespace {

// At 12 units/s and 60 frames a second the car moves 0.2 units a frame. With the car at x and a
// unit wall at x = 5, the shapes overlap once x passes 4; 23 frames from the origin leave the car
// at 4.6, well inside, and 13 frames from there take it clear again.
constexpr float kSpeed = 12;
constexpr int kFramesIntoWall = 23;
constexpr int kFramesOut = 13;

TEST_F(PhysicsScene, SolidTouchReportsOneEnterOnEachSideUntilItEndsAndBeginsAgain) {
    Car car;
    Block wall;
    Recorder* disabledRecorder = nullptr;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        disabledRecorder = &car.object->AddComponent<Recorder>();
        disabledRecorder->SetEnabled(false);
        wall = MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });

    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    car.mover->velocity = {};
    Seconds(1);  // resting inside the wall: still the same touch

    ASSERT_EQ(car.recorder->collisions(), 1);
    ASSERT_EQ(wall.recorder->collisions(), 1);
    EXPECT_EQ(car.recorder->triggers(), 0);
    const Hit& carHit = car.recorder->hits[0];
    EXPECT_EQ(carHit.other, wall.collider);
    EXPECT_EQ(carHit.otherObject, wall.object);
    EXPECT_EQ(wall.recorder->hits[0].other, car.collider);
    EXPECT_EQ(wall.recorder->hits[0].otherObject, car.object);
    // Where the car's front met the wall's face, not either object's origin.
    EXPECT_GE(carHit.point.x, 4.0f);
    EXPECT_LE(carHit.point.x, 5.0f);
    EXPECT_LE(std::abs(carHit.point.y), 0.51f);
    EXPECT_TRUE(disabledRecorder->hits.empty());

    car.mover->velocity = {-kSpeed, 0};
    Frames(kFramesOut);
    EXPECT_EQ(car.recorder->collisions(), 1);
    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesOut);
    car.mover->velocity = {};
    Frames(10);
    EXPECT_EQ(car.recorder->collisions(), 2);
    EXPECT_EQ(wall.recorder->collisions(), 2);
}

TEST_F(PhysicsScene, WhatAShapeStandsForTravelsWithItsContact) {
    Car car;
    Block cone, plain;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        // Both named alike: only the data tells them apart.
        cone = MakeBlock(s, "Piece", {5, 0}, {1, 1});
        cone.collider->userData = 7;
        plain = MakeBlock(s, "Piece", {-5, 0}, {1, 1});
    });
    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    car.mover->velocity = {-kSpeed, 0};
    Frames(2 * kFramesIntoWall + 4);
    car.mover->velocity = {};
    Frames(2);

    ASSERT_EQ(car.recorder->collisions(), 2);
    EXPECT_EQ(car.recorder->hits[0].other->userData, 7u);
    EXPECT_EQ(car.recorder->hits[1].other->userData, 0u);
    EXPECT_EQ(plain.recorder->collisions(), 1);
    EXPECT_EQ(cone.recorder->hits.at(0).other->userData, 0u);  // the car says nothing of itself
}

TEST_F(PhysicsScene, DrivingThroughATriggerReportsOneTriggerEnterOnEachSide) {
    Car car;
    Block target;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
    });

    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    car.mover->velocity = {};
    Seconds(1);
    car.mover->velocity = {kSpeed, 0};
    Seconds(1);  // through and out the far side

    ASSERT_EQ(car.recorder->triggers(), 1);
    ASSERT_EQ(target.recorder->triggers(), 1);
    EXPECT_EQ(car.recorder->collisions(), 0);
    EXPECT_EQ(target.recorder->collisions(), 0);
    EXPECT_EQ(car.recorder->hits[0].other, target.collider);
    EXPECT_EQ(target.recorder->hits[0].other, car.collider);
}

// Game code judges a touch in the frame its move caused it: the step after a move sees the new
// place, not the one before.
TEST_F(PhysicsScene, TouchIsReportedByTheFirstStepAfterTheMove) {
    Car car;
    Block target;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
    });
    Frames(3);
    car.object->transform().SetPosition({4.6f, 0});
    do {
        eng.loop().Frame(kFrameSec);
    } while (eng.loop().fixedStepsLastFrame() == 0);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_EQ(target.recorder->triggers(), 1);
}

// A body left still long enough to fall asleep would drive through everything afterwards.
TEST_F(PhysicsScene, CarThatStoodStillForAWhileStillTouches) {
    Car car;
    Block target;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
    });
    Seconds(3);
    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_EQ(target.recorder->triggers(), 1);
}

TEST_F(PhysicsScene, TriggerHiddenBeforeTheCarArrivesFiresOnlyOnceShownAgain) {
    Car car;
    Block target;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
        target.object->SetActive(false);
    });

    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    car.mover->velocity = {};
    Seconds(1);
    EXPECT_TRUE(car.recorder->hits.empty());
    EXPECT_TRUE(target.recorder->hits.empty());

    target.object->SetActive(true);
    Frames(3);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_EQ(target.recorder->triggers(), 1);
}

// Every way of switching one side off and on again while the two overlap: the touch ends with it
// and begins anew when it comes back, as a player expects of a target shown again.
struct ToggleCase {
    const char* name;
    std::function<void(Car&, Block&, bool on)> toggle;
    friend void PrintTo(const ToggleCase& c, std::ostream* os) { *os << c.name; }
};

class ReshowWhileOverlapping : public PhysicsScene, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(ReshowWhileOverlapping, FiresAFreshEnterOnBothSides) {
    Car car;
    Block target;
    Load([&](Scene& s) {
        car = MakeCar(s, {4.6f, 0});
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
    });
    Frames(3);
    ASSERT_EQ(car.recorder->triggers(), 1);
    ASSERT_EQ(target.recorder->triggers(), 1);

    GetParam().toggle(car, target, false);
    Frames(5);
    EXPECT_EQ(car.recorder->triggers(), 1) << "nothing touches a switched-off side";
    EXPECT_EQ(target.recorder->triggers(), 1);

    GetParam().toggle(car, target, true);
    Frames(3);
    EXPECT_EQ(car.recorder->triggers(), 2);
    EXPECT_EQ(target.recorder->triggers(), 2);
    Seconds(1);
    EXPECT_EQ(car.recorder->triggers(), 2);
}

// Off and on within one frame, with no physics step between: still a new touch.
void QuickToggle(SceneObject& o, bool on) {
    if (on) {
        o.SetActive(false);
        o.SetActive(true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ReshowWhileOverlapping,
    ::testing::Values(
        ToggleCase{"TargetObject", [](Car&, Block& t, bool on) { t.object->SetActive(on); }},
        ToggleCase{"TargetCollider", [](Car&, Block& t, bool on) { t.collider->SetEnabled(on); }},
        ToggleCase{"CarObject", [](Car& c, Block&, bool on) { c.object->SetActive(on); }},
        ToggleCase{"CarCollider", [](Car& c, Block&, bool on) { c.collider->SetEnabled(on); }},
        ToggleCase{"CarRigidbody", [](Car& c, Block&, bool on) { c.body->SetEnabled(on); }},
        ToggleCase{"TargetWithinOneFrame", [](Car&, Block& t, bool on) { QuickToggle(*t.object, on); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A 1-unit trigger crossed at full speed: the car moves 0.2 units a frame and up to 0.4 between
// two fixed steps, so whatever the phase, some step sees the overlap. Short and long cars alike.
struct CrossingCase {
    float startOffset;
    float carLength;
    friend void PrintTo(const CrossingCase& c, std::ostream* os) {
        *os << "start offset " << c.startOffset << ", car length " << c.carLength;
    }
};

class FastCrossing : public PhysicsScene, public ::testing::WithParamInterface<CrossingCase> {};

TEST_P(FastCrossing, IsAlwaysDetected) {
    const float halfLength = GetParam().carLength / 2;
    // From a unit clear of the target's near side to a unit clear of its far side.
    const float startX = -0.5f - halfLength - 1 + GetParam().startOffset;
    const float endX = 0.5f + halfLength + 1;
    Car car;
    Block target;
    Load([&](Scene& s) {
        car = MakeCar(s, {startX, 0}, {GetParam().carLength, 1});
        target = MakeBlock(s, "Target", {0, 0}, {1, 10}, true);
    });
    Frames(2);
    ASSERT_EQ(car.recorder->triggers(), 0);
    car.mover->velocity = {kSpeed, 0};
    while (car.object->transform().position().x < endX) Frames(1);
    Frames(2);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_EQ(target.recorder->triggers(), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, FastCrossing,
                         ::testing::Values(CrossingCase{0.00f, 1}, CrossingCase{0.05f, 1},
                                           CrossingCase{0.11f, 1}, CrossingCase{0.17f, 1},
                                           CrossingCase{0.23f, 1}, CrossingCase{0.29f, 1},
                                           CrossingCase{0.37f, 1}, CrossingCase{0.00f, 0.1f},
                                           CrossingCase{0.13f, 0.1f}, CrossingCase{0.27f, 0.1f},
                                           CrossingCase{0.39f, 0.1f}, CrossingCase{0.21f, 16}));

TEST_F(PhysicsScene, HandlerHidingTheOtherObjectEndsTheEventForItsCollider) {
    Car car;
    Block target;
    Recorder* later = nullptr;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        later = &car.object->AddComponent<Recorder>();  // after the hiding one on the same object
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
    });
    // Picking up a target the way the stages do: the first touch hides it.
    car.recorder->onHit = [](Recorder& self, Collider2D& other) {
        if (self.hits.size() == 1) other.sceneObject().SetActive(false);
    };

    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    car.mover->velocity = {};
    Frames(10);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_FALSE(target.object->activeSelf());
    EXPECT_EQ(later->triggers(), 0) << "the target's collider was switched off within the event";

    target.object->SetActive(true);
    Frames(3);
    EXPECT_EQ(car.recorder->triggers(), 2);
    EXPECT_EQ(later->triggers(), 1);
}

TEST_F(PhysicsScene, HandlerHidingItsOwnObjectGetsNoFurtherEventsThatStep) {
    Car car;
    Block upper, lower;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        // Two overlapping targets the car reaches in the same step.
        upper = MakeBlock(s, "Upper", {5, 0.4f}, {1, 1}, true);
        lower = MakeBlock(s, "Lower", {5, -0.4f}, {1, 1}, true);
    });
    car.recorder->onHit = [](Recorder& self, Collider2D&) { self.sceneObject().SetActive(false); };

    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    EXPECT_FALSE(car.object->activeSelf());
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_LE(upper.recorder->triggers() + lower.recorder->triggers(), 1)
        << "a target may have heard of the car before it hid, never after";
    Seconds(1);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_LE(upper.recorder->triggers() + lower.recorder->triggers(), 1);
}

// Goes to another scene from inside the event, as a stage's final target does.
class SceneSwitcher : public Component {
public:
    void OnTriggerEnter2D(Collider2D&) override { sceneObject().scene().manager().LoadSceneNow("Empty"); }
};

TEST_F(PhysicsScene, HandlerReplacingTheSceneInsideTheEventIsSafe) {
    eng.scenes().Register("Empty", [](Scene&) {});
    Block target;
    Load([&](Scene& s) {
        Car car = MakeCar(s, {4.6f, 0});
        car.object->AddComponent<SceneSwitcher>();
        target = MakeBlock(s, "Target", {5, 0}, {1, 1}, true);
        MakeBlock(s, "Second", {5, 0.2f}, {1, 1}, true);
    });
    Frames(3);
    ASSERT_EQ(eng.scenes().activeScene()->name(), "Empty");
    EXPECT_EQ(physics.bodyCount(), 0);
    Frames(10);
}

TEST_F(PhysicsScene, ColliderOnAChildRidesOnItsParentsRigidbodyAndBothObjectsHear) {
    SceneObject* carObject = nullptr;
    Mover* mover = nullptr;
    Recorder* carRecorder = nullptr;
    BoxCollider2D* bodyCollider = nullptr;
    Recorder* bodyRecorder = nullptr;
    Block low, high;
    Load([&](Scene& s) {
        carObject = &s.CreateObject("Car");
        carObject->AddComponent<Rigidbody2D>();
        mover = &carObject->AddComponent<Mover>();
        carRecorder = &carObject->AddComponent<Recorder>();
        SceneObject& body = s.CreateObject("Body", carObject);
        body.transform().SetLocalPosition({0, 2});
        bodyCollider = &body.AddComponent<BoxCollider2D>();
        bodyRecorder = &body.AddComponent<Recorder>();
        low = MakeBlock(s, "Low", {5, 0}, {1, 1});
        high = MakeBlock(s, "High", {5, 2}, {1, 1});
    });
    EXPECT_EQ(physics.bodyCount(), 3) << "the child's collider needs no body of its own";

    mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    ASSERT_EQ(bodyRecorder->collisions(), 1);
    EXPECT_EQ(bodyRecorder->hits[0].other, high.collider);
    ASSERT_EQ(carRecorder->collisions(), 1);
    EXPECT_EQ(carRecorder->hits[0].other, high.collider);
    ASSERT_EQ(high.recorder->collisions(), 1);
    EXPECT_EQ(high.recorder->hits[0].other, bodyCollider);
    EXPECT_TRUE(low.recorder->hits.empty());
}

// Shape, scale and offset may change while two colliders touch (a pulsing target, a car sprite
// swapped); the shapes are rebuilt, but a touch that goes on is no new touch.
struct ReshapeCase {
    const char* name;
    std::function<void(Car&, Block&)> change;
    friend void PrintTo(const ReshapeCase& c, std::ostream* os) { *os << c.name; }
};

class ReshapeWhileTouching : public PhysicsScene, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(ReshapeWhileTouching, ReportsNoSecondEnter) {
    Car car;
    Block wall;
    Load([&](Scene& s) {
        car = MakeCar(s, {4.5f, 0});
        wall = MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });
    Frames(3);
    ASSERT_EQ(car.recorder->collisions(), 1);
    for (int i = 0; i < 10; ++i) {
        GetParam().change(car, wall);
        Frames(2);
    }
    EXPECT_EQ(car.recorder->collisions(), 1);
    EXPECT_EQ(wall.recorder->collisions(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ReshapeWhileTouching,
    ::testing::Values(ReshapeCase{"CarSize",
                                  [](Car& c, Block&) { c.collider->size = c.collider->size * 1.05f; }},
                      ReshapeCase{"WallScale",
                                  [](Car&, Block& w) {
                                      const Vec3 s = w.object->transform().localScale();
                                      w.object->transform().SetLocalScale({s.x * 1.05f, s.y * 1.05f, 1});
                                  }},
                      ReshapeCase{"WallOffset",
                                  [](Car&, Block& w) {
                                      w.collider->offset += Vec2{-0.01f, 0.01f};
                                  }},
                      ReshapeCase{"CarTurns",
                                  [](Car& c, Block&) {
                                      c.object->transform().SetRotation(c.object->transform().rotation() + 3);
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// The other way round: a change of shape that makes two colliders meet is a touch.
class ReshapeIntoTouch : public PhysicsScene, public ::testing::WithParamInterface<ReshapeCase> {};

TEST_P(ReshapeIntoTouch, ReportsAnEnter) {
    Car car;
    Block wall;
    Load([&](Scene& s) {
        car = MakeCar(s, {3.5f, 0});  // half a unit short of the wall
        wall = MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });
    Frames(3);
    ASSERT_EQ(car.recorder->collisions(), 0);
    GetParam().change(car, wall);
    Frames(3);
    EXPECT_EQ(car.recorder->collisions(), 1);
    EXPECT_EQ(wall.recorder->collisions(), 1);
}

INSTANTIATE_TEST_SUITE_P(Physics, ReshapeIntoTouch,
                         ::testing::Values(ReshapeCase{"WallSize",
                                                       [](Car&, Block& w) {
                                                           w.collider->size = {3, 1};
                                                       }},
                                           ReshapeCase{"WallScale",
                                                       [](Car&, Block& w) {
                                                           w.object->transform().SetLocalScale({3, 1, 1});
                                                       }},
                                           ReshapeCase{"CarOffset",
                                                       [](Car& c, Block&) {
                                                           c.collider->offset = {1, 0};
                                                       }},
                                           ReshapeCase{"CarScaledByParent",
                                                       [](Car& c, Block&) {
                                                           // The car's own scale stays 1; a parent scaled up
                                                           // stretches it into the wall.
                                                           SceneObject& holder =
                                                               c.object->scene().CreateObject("Holder");
                                                           holder.transform().SetPosition({3.5f, 0});
                                                           c.object->SetParent(&holder, true);
                                                           holder.transform().SetLocalScale({3, 1, 1});
                                                       }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, SolidColliderTurnedTriggerWhileApartReportsTriggerEnters) {
    Car car;
    Block gate;
    Load([&](Scene& s) {
        car = MakeCar(s, {0, 0});
        gate = MakeBlock(s, "Gate", {5, 0}, {1, 1});
    });
    gate.collider->isTrigger = true;
    car.mover->velocity = {kSpeed, 0};
    Frames(kFramesIntoWall);
    EXPECT_EQ(car.recorder->triggers(), 1);
    EXPECT_EQ(car.recorder->collisions(), 0);
}

TEST_F(PhysicsScene, RigidbodyAddedLaterTakesOverTheObjectsCollider) {
    Block standing, wall;
    Load([&](Scene& s) {
        standing = MakeBlock(s, "Standing", {4.5f, 0}, {1, 1});
        wall = MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });
    Frames(3);
    EXPECT_TRUE(standing.recorder->hits.empty()) << "two static shapes never touch";
    ASSERT_EQ(physics.bodyCount(), 2);

    standing.object->AddComponent<Rigidbody2D>();
    Frames(3);
    EXPECT_EQ(physics.bodyCount(), 2) << "the collider's own static body made way for the rigidbody's";
    EXPECT_EQ(standing.recorder->collisions(), 1);
    EXPECT_EQ(wall.recorder->collisions(), 1);
}

TEST_F(PhysicsScene, KinematicBodyTouchesNoStaticShapeUntilMadeDynamic) {
    Car car;
    Block wall;
    Load([&](Scene& s) {
        car = MakeCar(s, {4.5f, 0});
        car.body->bodyType = Rigidbody2D::BodyType::Kinematic;
        wall = MakeBlock(s, "Wall", {5, 0}, {1, 1});
    });
    Frames(3);
    EXPECT_TRUE(car.recorder->hits.empty());

    // Turned dynamic at run time: the body follows at the next step.
    car.body->bodyType = Rigidbody2D::BodyType::Dynamic;
    Frames(3);
    EXPECT_EQ(car.recorder->collisions(), 1);
}

}  // namespace
