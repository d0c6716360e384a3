#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "PhysicsTestScene.h"
#include "engine/core/Log.h"

using namespace physics_test;

namespace {

// An L-shaped kerb: solid along the bottom and up the left side, open in the notch above and to
// the right of the corner (1, 1).
const std::vector<Vec2> kL{{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}};

struct ProbeCase {
    const char* name;
    Vec2 probe;         // where a small car stands (0.5 x 0.5)
    float rotationDeg;  // of the kerb object, at the origin
    float scale;
    bool touches;
    friend void PrintTo(const ProbeCase& c, std::ostream* os) { *os << c.name; }
};

class ConcaveKerb : public PhysicsScene, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ConcaveKerb, IsSolidWhereDrawnAndOpenInItsNotch) {
    const ProbeCase& c = GetParam();
    Car car;
    Recorder* kerbRecorder = nullptr;
    Load([&](Scene& s) {
        SceneObject& kerb = s.CreateObject("Kerb");
        kerb.transform().SetRotation(c.rotationDeg);
        kerb.transform().SetLocalScale({c.scale, c.scale, 1});
        kerb.AddComponent<PolygonCollider2D>().SetPoints(kL);
        kerbRecorder = &kerb.AddComponent<Recorder>();
        car = MakeCar(s, c.probe, {0.5f, 0.5f});
    });
    Frames(3);
    EXPECT_EQ(car.recorder->collisions(), c.touches ? 1 : 0);
    EXPECT_EQ(kerbRecorder->collisions(), c.touches ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, ConcaveKerb,
    ::testing::Values(ProbeCase{"Foot", {3, 0.5f}, 0, 1, true},     // bottom arm
                      ProbeCase{"Upright", {0.5f, 3}, 0, 1, true},  // left arm
                      ProbeCase{"Corner", {0.5f, 0.5f}, 0, 1, true},
                      ProbeCase{"NotchNearCorner", {1.5f, 1.5f}, 0, 1, false},
                      ProbeCase{"NotchMiddle", {2.5f, 2.5f}, 0, 1, false},
                      ProbeCase{"NotchFarCorner", {3.6f, 3.6f}, 0, 1, false},
                      // Scaled: the points grow with the object.
                      ProbeCase{"ScaledFoot", {7, 1}, 0, 2, true},
                      ProbeCase{"ScaledNotch", {3, 3}, 0, 2, false},
                      // Turned a quarter: the foot now points up, the upright to the left.
                      ProbeCase{"TurnedFoot", {-0.5f, 3}, 90, 1, true},
                      ProbeCase{"TurnedNotch", {-2.5f, 2.5f}, 90, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, ConvexPolygonWithManyCornersIsSolidThroughout) {
    Car inner, rim, outside;
    Load([&](Scene& s) {
        std::vector<Vec2> circle;
        for (int i = 0; i < 20; ++i) {
            const float a = static_cast<float>(i) * 2 * kPi / 20;
            circle.push_back({3 * std::cos(a), 3 * std::sin(a)});
        }
        s.CreateObject("Roundabout").AddComponent<PolygonCollider2D>().SetPoints(circle);
        inner = MakeCar(s, {0, 0}, {4, 4}, "Inner");  // spans several of the pieces
        rim = MakeCar(s, {-2.6f, 0.3f}, {0.5f, 0.5f}, "Rim");
        outside = MakeCar(s, {2.5f, 2.5f}, {0.5f, 0.5f}, "Outside");
    });
    Frames(3);
    EXPECT_EQ(inner.recorder->collisions(), 1) << "one enter however many pieces the outline became";
    EXPECT_EQ(rim.recorder->collisions(), 1);
    EXPECT_EQ(outside.recorder->collisions(), 0);
}

TEST_F(PhysicsScene, CarCrossingThePiecesOfAConcaveShapeTouchesItOnce) {
    Car car;
    Load([&](Scene& s) {
        // A U-shaped bay: the car drives along its bottom, across the seams between pieces.
        s.CreateObject("Bay").AddComponent<PolygonCollider2D>().SetPoints(
            {{0, 0}, {9, 0}, {9, 6}, {8, 6}, {8, 1}, {1, 1}, {1, 6}, {0, 6}});
        car = MakeCar(s, {-1, 0.5f}, {0.5f, 0.5f});
    });
    car.mover->velocity = {12, 0};
    Frames(55);  // 11 units: from before the bay to past it
    EXPECT_EQ(car.recorder->collisions(), 1);
}

TEST_F(PhysicsScene, PointsChangedAtRunTimeRebuildTheShape) {
    Car car;
    PolygonCollider2D* poly = nullptr;
    Load([&](Scene& s) {
        poly = &s.CreateObject("Sign").AddComponent<PolygonCollider2D>();
        poly->SetPoints({{0, 0}, {1, 0}, {0, 1}});
        car = MakeCar(s, {3, 0.5f}, {0.5f, 0.5f});
    });
    Frames(3);
    EXPECT_EQ(car.recorder->collisions(), 0);
    poly->SetPoints({{0, 0}, {4, 0}, {0, 1}});
    Frames(3);
    EXPECT_EQ(car.recorder->collisions(), 1);
}

// Bad outlines are content errors: one warning naming the object, then the game goes on.
struct BadOutlineCase {
    const char* name;
    std::vector<Vec2> points;
    const char* warningMentions;
    bool solidAtCentre;  // a crossing outline falls back to its convex hull
    friend void PrintTo(const BadOutlineCase& c, std::ostream* os) { *os << c.name; }
};

class BadOutline : public PhysicsScene, public ::testing::WithParamInterface<BadOutlineCase> {};

TEST_P(BadOutline, IsLoggedOnceAndTheGameGoesOn) {
    const BadOutlineCase& c = GetParam();
    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    Log::SetStderrEnabled(false);
    Car car;
    Load([&](Scene& s) {
        SceneObject& track = s.CreateObject("Track");
        s.CreateObject("Bad", &track).AddComponent<PolygonCollider2D>().SetPoints(c.points);
        car = MakeCar(s, {1, 1}, {0.5f, 0.5f});
    });
    Seconds(1);
    Log::SetStderrEnabled(true);
    Log::RemoveSink(sink);

    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("Track/Bad"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find(c.warningMentions), std::string::npos) << warnings[0];
    EXPECT_EQ(car.recorder->collisions(), c.solidAtCentre ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Physics, BadOutline,
    ::testing::Values(BadOutlineCase{"TwoPoints", {{0, 0}, {2, 2}}, "no area", false},
                      BadOutlineCase{"AllOnALine", {{0, 0}, {1, 1}, {2, 2}, {3, 3}}, "no area", false},
                      // A bow tie: its two halves cross at (1, 1).
                      BadOutlineCase{
                          "CrossesItself", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "crosses itself", true}),
    [](const auto& info) { return std::string(info.param.name); });

// Outside a builder a collider is switched on as it is added, before its points are given.
TEST_F(PhysicsScene, PolygonAddedAtRunTimeThenGivenPointsWarnsNothing) {
    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    Car car;
    Load([&](Scene& s) { car = MakeCar(s, {1, 0.5f}, {0.5f, 0.5f}); });
    Frames(2);
    auto& poly = eng.scenes().activeScene()->CreateObject("Cone").AddComponent<PolygonCollider2D>();
    poly.SetPoints({{0, 0}, {2, 0}, {2, 1}, {0, 1}});
    Frames(3);
    Log::RemoveSink(sink);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(car.recorder->collisions(), 1);
}

TEST_F(PhysicsScene, ZeroScaleIsNoContentError) {
    std::vector<std::string> warnings;
    const int sink = Log::AddSink([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    Car car;
    SceneObject* target = nullptr;
    Load([&](Scene& s) {
        // A target that grows in from nothing.
        target = &s.CreateObject("Target");
        target->transform().SetLocalScale({0, 0, 1});
        target->AddComponent<BoxCollider2D>().isTrigger = true;
        car = MakeCar(s, {0, 0});
    });
    Frames(3);
    EXPECT_EQ(car.recorder->triggers(), 0);
    target->transform().SetLocalScale({1, 1, 1});
    Frames(3);
    Log::RemoveSink(sink);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(car.recorder->triggers(), 1);
}

}  // namespace
