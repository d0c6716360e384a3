#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/StageGame/Stages/HoldBoxContainment.h"

using game::HoldBoxContainment;

namespace {

// Bare objects, no window and no physics world: the test is a function of transforms and bounds.
struct HoldBoxContainmentTest : ::testing::Test {
    engine::Engine eng;
    engine::Scene* scene = nullptr;

    void SetUp() override {
        eng.scenes().Register("T", [](engine::Scene&) {});
        ASSERT_TRUE(eng.scenes().LoadSceneNow("T"));
        scene = eng.scenes().activeScene();
    }
    // A 2 x 4 car, as the hold boxes' car polygon.
    engine::PolygonCollider2D& Car(engine::Vec3 at, float rotation = 0, engine::Vec3 scale = {1, 1, 1}) {
        auto& o = scene->CreateObject("Car");
        o.transform().SetPosition(at);
        o.transform().SetRotation(rotation);
        o.transform().SetLocalScale(scale);
        auto& polygon = o.AddComponent<engine::PolygonCollider2D>();
        polygon.SetPoints({{-1, -2}, {1, -2}, {1, 2}, {-1, 2}});
        return polygon;
    }
    // A 10 x 10 box at the origin unless told otherwise: bounds from -5 to 5.
    engine::BoxCollider2D& Box(float rotation = 0, engine::Vec2 size = {10, 10}) {
        auto& o = scene->CreateObject("Box");
        o.transform().SetRotation(rotation);
        auto& box = o.AddComponent<engine::BoxCollider2D>();
        box.size = size;
        return box;
    }
};

TEST_F(HoldBoxContainmentTest, EveryVertexThroughTheCarsTransformMustLieInTheBoundsEdgesIncluded) {
    struct Case {
        std::string what;
        engine::Vec3 at;
        float rotation;
        engine::Vec3 scale;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"centred", {0, 0, 0}, 0, {1, 1, 1}, true},
        {"right side on the box edge", {4, 0, 0}, 0, {1, 1, 1}, true},
        {"top on the box edge", {0, 3, 0}, 0, {1, 1, 1}, true},
        {"right side a hair over", {4.01f, 0, 0}, 0, {1, 1, 1}, false},
        {"one corner over the bottom-left corner", {-3.5f, -2.5f, 0}, 20, {1, 1, 1}, false},
        {"turned across: fits upright, not turned", {3.5f, 0, 0}, 90, {1, 1, 1}, false},
        {"upright at the same place", {3.5f, 0, 0}, 0, {1, 1, 1}, true},
        {"scaled to 4 x 8: pokes out at the top", {0, 2, 0}, 0, {2, 2, 1}, false},
        {"scaled to 4 x 8, centred", {0, 0, 0}, 0, {2, 2, 1}, true},
        {"depth does not matter", {0, 0, -7}, 0, {1, 1, 1}, true},
        {"wholly outside", {20, 0, 0}, 0, {1, 1, 1}, false},
    };
    const engine::BoxCollider2D& box = Box();
    for (const Case& c : cases) {
        const engine::PolygonCollider2D& car = Car(c.at, c.rotation, c.scale);
        EXPECT_EQ(HoldBoxContainment::IsCarInside(car, box), c.inside) << c.what;
    }
}

TEST_F(HoldBoxContainmentTest, TheCollidersOwnOffsetIsNotAddedButParentsAre) {
    const engine::BoxCollider2D& box = Box();
    engine::PolygonCollider2D& offsetCar = Car({0, 0, 0});
    offsetCar.offset = {50, 50};
    EXPECT_TRUE(HoldBoxContainment::IsCarInside(offsetCar, box));

    auto& parent = scene->CreateObject("CarRoot");
    parent.transform().SetPosition({30, 0, 0});
    engine::PolygonCollider2D& child = Car({0, 0, 0});
    child.sceneObject().SetParent(&parent);
    child.sceneObject().transform().SetLocalPosition({-30, 0, 0});
    EXPECT_TRUE(HoldBoxContainment::IsCarInside(child, box));
    parent.transform().SetPosition({35, 0, 0});  // the car's right side at 6
    EXPECT_FALSE(HoldBoxContainment::IsCarInside(child, box));
}

TEST_F(HoldBoxContainmentTest, ATurnedBoxIsJudgedByItsEnclosingUprightRectangle) {
    // Turned 45 degrees, the drawn 10 x 10 box is a diamond reaching 7.07 from the centre along
    // each axis; its upright bounds are the square from -7.07 to 7.07.
    const engine::BoxCollider2D& box = Box(45);
    const engine::PolygonCollider2D& pokesOutOfTheDiamond =
        Car({5.5f, 0, 0});  // corner (6.5, 2): |x| + |y| > 7.07
    EXPECT_TRUE(HoldBoxContainment::IsCarInside(pokesOutOfTheDiamond, box));
    const engine::PolygonCollider2D& pastTheBounds = Car({6.5f, 0, 0});
    EXPECT_FALSE(HoldBoxContainment::IsCarInside(pastTheBounds, box));
}

TEST_F(HoldBoxContainmentTest, NoVerticesCountAsInsideAndAnInactiveBoxHoldsNothing) {
    engine::BoxCollider2D& box = Box();
    engine::PolygonCollider2D& empty = Car({100, 100, 0});
    empty.SetPoints({});
    EXPECT_TRUE(HoldBoxContainment::IsCarInside(empty, box));
    EXPECT_TRUE(HoldBoxContainment::AllVerticesInside({}, empty.transform(), std::nullopt));

    const engine::PolygonCollider2D& car = Car({0, 0, 0});
    box.sceneObject().SetActive(false);
    EXPECT_FALSE(HoldBoxContainment::IsCarInside(car, box));
    box.sceneObject().SetActive(true);
    EXPECT_TRUE(HoldBoxContainment::IsCarInside(car, box));
}

}  // namespace

namespace {

// Which sides the car sticks out over, for the outline's red and green: a car partly in a box is
// over exactly the sides its body reaches past; a car wholly in or wholly out is over none.
TEST_F(HoldBoxContainmentTest, TheSidesACarSticksOutOverAreTheOnesItReachesPast) {
    struct Case {
        std::string what;
        engine::Vec3 at;
        float carRotation;
        float boxRotation;
        bool overlaps, bottom, top, left, right;
    };
    const std::vector<Case> cases = {
        {"centred", {0, 0, 0}, 0, 0, true, false, false, false, false},
        {"touching the right side from inside", {4, 0, 0}, 0, 0, true, false, false, false, false},
        {"1.6 off-centre to the right", {4.6f, 0, 0}, 0, 0, true, false, false, false, true},
        {"nose over the top", {0, 4, 0}, 0, 0, true, false, true, false, false},
        {"tail over the bottom", {0, -4, 0}, 0, 0, true, true, false, false, false},
        {"over a corner", {-4.5f, 4, 0}, 0, 0, true, false, true, true, false},
        {"turned a quarter, still inside", {0, 0, 0}, 90, 0, true, false, false, false, false},
        {"wholly beyond the left side", {-7, 0, 0}, 0, 0, false, false, false, false, false},
        {"wholly above", {0, 8, 0}, 0, 0, false, false, false, false, false},
        // The box turned a quarter: the car going up the screen runs along the box's x.
        {"nose past a quarter-turned box's side", {0, 4, 0}, 0, 90, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::PolygonCollider2D& car = Car(c.at, c.carRotation);
        engine::BoxCollider2D& box = Box(c.boxRotation, {10, 10});
        const HoldBoxContainment::EdgesCrossed e =
            HoldBoxContainment::CrossedEdges(car.points(), car.transform(), box.transform(), box.size);
        EXPECT_EQ(e.overlaps, c.overlaps);
        EXPECT_EQ(e.bottom, c.bottom);
        EXPECT_EQ(e.top, c.top);
        EXPECT_EQ(e.left, c.left);
        EXPECT_EQ(e.right, c.right);
    }
}

// A long car turned across a narrow box pokes out of both its long sides.
TEST_F(HoldBoxContainmentTest, ACarLongerThanTheBoxIsOverBothEnds) {
    engine::PolygonCollider2D& car = Car({0, 0, 0}, 90);
    engine::BoxCollider2D& box = Box(0, {3, 10});
    const HoldBoxContainment::EdgesCrossed e =
        HoldBoxContainment::CrossedEdges(car.points(), car.transform(), box.transform(), box.size);
    EXPECT_TRUE(e.overlaps);
    EXPECT_TRUE(e.left && e.right);
    EXPECT_FALSE(e.top || e.bottom);
}

}  // namespace
