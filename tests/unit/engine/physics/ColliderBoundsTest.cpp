/*
 * Checks the world-space box that colliders report, and the edge rule of Rect2D. Each bounds test
 * builds a scene through Load, keeps pointers to its colliders and calls bounds() without stepping
 * a frame, so the answer must follow from the current transform, shape and active state. The
 * result is optional: a collider that is off, or has no shape, yields none, which is why tests
 * assert a value before reading it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "PhysicsTestScene.h"
#include "engine/physics/Rect2D.h"

using namespace physics_test;

namespace {

// Size and offset are in the object's own units, before scale and rotation; expected is in world
// units as min and max corners.
struct BoundsCase {
    const char* name;
    Vec2 position;
    float rotationDeg;
    Vec2 scale;
    Vec2 size;
    Vec2 offset;
    Rect2D expected;
    // GoogleTest finds this overload by argument type and prints the case name instead of the raw
    // bytes.
    friend void PrintTo(const BoundsCase& c, std::ostream* os) { *os << c.name; }
};

// PhysicsScene is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second ::testing::Test base.
class BoxBounds : public PhysicsScene, public ::testing::WithParamInterface<BoundsCase> {};

// Read straight after loading, before any physics step: bounds come from the transform.
TEST_P(BoxBounds, EncloseTheShapeAsPlacedNow) {
    const BoundsCase& c = GetParam();
    BoxCollider2D* box = nullptr;
    Load([&](Scene& s) {
        SceneObject& o = s.CreateObject("Box");
        o.transform().SetPosition(Vec3(c.position));
        o.transform().SetRotation(c.rotationDeg);
        o.transform().SetLocalScale({c.scale.x, c.scale.y, 1});
        box = &o.AddComponent<BoxCollider2D>();
        box->size = c.size;
        box->offset = c.offset;
    });
    const std::optional<Rect2D> r = box->bounds();
    ASSERT_TRUE(r.has_value());
    EXPECT_NEAR(r->min.x, c.expected.min.x, 1e-4f);
    EXPECT_NEAR(r->min.y, c.expected.min.y, 1e-4f);
    EXPECT_NEAR(r->max.x, c.expected.max.x, 1e-4f);
    EXPECT_NEAR(r->max.y, c.expected.max.y, 1e-4f);
}

// Half the diagonal of a unit square, sqrt(2) / 2: how far its corners reach along each axis when
// turned by 45 degrees.
constexpr float kHalfDiagonal = 0.70710678f;

// TurnedQuarterSwapsSides: 4 by 2 becomes 2 wide and 4 high around (1, 1), so (0, -1) to (2, 3).
// MirroredByScale: the offset 0.5 times -2 puts the centre at x = -1, and the width is 2, so x
// runs from -2 to 0 with min still below max. OffsetTurnedAndScaled: (1, 0) doubles to (2, 0) and
// turns to (0, 2), with a box 2 wide around it.
INSTANTIATE_TEST_SUITE_P(
    Physics, BoxBounds,
    ::testing::Values(
        BoundsCase{"Upright", {3, 4}, 0, {1, 1}, {2, 1}, {0, 0}, {{2, 3.5f}, {4, 4.5f}}},
        BoundsCase{"Turned45",
                   {0, 0},
                   45,
                   {1, 1},
                   {1, 1},
                   {0, 0},
                   {{-kHalfDiagonal, -kHalfDiagonal}, {kHalfDiagonal, kHalfDiagonal}}},
        BoundsCase{"TurnedQuarterSwapsSides", {1, 1}, 90, {1, 1}, {4, 2}, {0, 0}, {{0, -1}, {2, 3}}},
        BoundsCase{"Scaled", {0, 0}, 0, {2, 3}, {1, 1}, {0, 0}, {{-1, -1.5f}, {1, 1.5f}}},
        BoundsCase{"MirroredByScale", {0, 0}, 0, {-2, 1}, {1, 1}, {0.5f, 0}, {{-2, -0.5f}, {0, 0.5f}}},
        BoundsCase{"Offset", {1, 1}, 0, {1, 1}, {1, 1}, {2, 0}, {{2.5f, 0.5f}, {3.5f, 1.5f}}},
        // The offset is in the object's own space: it turns and scales with it.
        BoundsCase{"OffsetTurnedAndScaled", {0, 0}, 90, {2, 2}, {1, 1}, {1, 0}, {{-1, 1}, {1, 3}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsScene, BoundsFollowTheParentsTransform) {
    BoxCollider2D* box = nullptr;
    SceneObject* parent = nullptr;
    Load([&](Scene& s) {
        parent = &s.CreateObject("Parent");
        parent->transform().SetPosition({10, 0});
        parent->transform().SetLocalScale({2, 2, 1});
        SceneObject& child = s.CreateObject("Child", parent);
        child.transform().SetLocalPosition({1, 0});
        box = &child.AddComponent<BoxCollider2D>();
    });
    auto r = box->bounds();
    ASSERT_TRUE(r);
    // The child's centre is at 10 + 1 * 2 = 12, and the parent's scale makes the unit box 2 wide.
    EXPECT_NEAR(r->min.x, 11, 1e-4f);
    EXPECT_NEAR(r->max.x, 13, 1e-4f);

    parent->transform().SetRotation(90);  // the child swings round the parent: now above it
    // The distance (2, 0) from the parent turns to (0, 2), so the centre is now (10, 2). An
    // earlier result is not updated; bounds() has to be called again.
    r = box->bounds();
    ASSERT_TRUE(r);
    EXPECT_NEAR(r->min.x, 9, 1e-4f);
    EXPECT_NEAR(r->max.x, 11, 1e-4f);
    EXPECT_NEAR(r->min.y, 1, 1e-4f);
    EXPECT_NEAR(r->max.y, 3, 1e-4f);
}

TEST_F(PhysicsScene, PolygonBoundsEncloseEveryCorner) {
    PolygonCollider2D* poly = nullptr;
    Load([&](Scene& s) {
        SceneObject& o = s.CreateObject("Poly");
        o.transform().SetPosition({1, 0});
        poly = &o.AddComponent<PolygonCollider2D>();
        // An L shape spanning 0 to 4 by 0 to 5. Position (1, 0) and offset (0, -1) shift it to (1,
        // -1) and (5, 4), small whole numbers that a float holds exactly.
        poly->SetPoints({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 5}, {0, 5}});
        poly->offset = {0, -1};
    });
    auto r = poly->bounds();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->min, (Vec2{1, -1}));
    EXPECT_EQ(r->max, (Vec2{5, 4}));
}

TEST_F(PhysicsScene, NoBoundsWhileHiddenOrDisabled) {
    BoxCollider2D* onHidden = nullptr;
    BoxCollider2D* underHidden = nullptr;
    BoxCollider2D* disabled = nullptr;
    PolygonCollider2D* empty = nullptr;
    SceneObject* hidden = nullptr;
    Load([&](Scene& s) {
        hidden = &s.CreateObject("Hidden");
        onHidden = &hidden->AddComponent<BoxCollider2D>();
        underHidden = &s.CreateObject("Child", hidden).AddComponent<BoxCollider2D>();
        // Takes the child's collider down too, although the child itself was not switched off.
        hidden->SetActive(false);
        disabled = &s.CreateObject("Disabled").AddComponent<BoxCollider2D>();
        disabled->SetEnabled(false);
        empty = &s.CreateObject("Empty").AddComponent<PolygonCollider2D>();
    });
    EXPECT_FALSE(onHidden->bounds());
    EXPECT_FALSE(underHidden->bounds());
    EXPECT_FALSE(disabled->bounds());
    // Active and enabled, but no points were ever set, so there is nothing to enclose.
    EXPECT_FALSE(empty->bounds());

    // The bounds return at once, with no frame needed.
    hidden->SetActive(true);
    disabled->SetEnabled(true);
    EXPECT_TRUE(onHidden->bounds());
    EXPECT_TRUE(underHidden->bounds());
    EXPECT_TRUE(disabled->bounds());
}

struct ContainsCase {
    Vec2 p;
    bool inside;
    friend void PrintTo(const ContainsCase& c, std::ostream* os) {
        *os << "(" << c.p.x << ", " << c.p.y << ") " << (c.inside ? "inside" : "outside");
    }
};

class RectContains : public ::testing::TestWithParam<ContainsCase> {};

TEST_P(RectContains, CountsEdgesAsInside) {
    const Rect2D r{{-1, 2}, {3, 4}};
    EXPECT_EQ(r.Contains(GetParam().p), GetParam().inside);
}

// Both corners and a point on the right edge count as inside; a point 0.001 beyond each of the
// four sides does not.
INSTANTIATE_TEST_SUITE_P(Physics, RectContains,
                         ::testing::Values(ContainsCase{{0, 3}, true}, ContainsCase{{-1, 2}, true},
                                           ContainsCase{{3, 4}, true}, ContainsCase{{3, 2.5f}, true},
                                           ContainsCase{{3.001f, 3}, false}, ContainsCase{{0, 1.999f}, false},
                                           ContainsCase{{-1.001f, 4}, false},
                                           ContainsCase{{0, 4.001f}, false}));

}  // namespace
