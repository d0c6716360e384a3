/*
 * Checks the conversion between local and world transforms, and the angle conventions, on objects
 * in a loaded scene. Angles are in degrees and turn counterclockwise, with heading 0 facing up the
 * y axis. Results are read back straight after each setter, with no frame in between.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Leaves z uncompared.
void ExpectNear(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4);
    EXPECT_NEAR(a.y, b.y, 1e-4);
}

TEST(Transform, ComposesPositionRotationAndScaleThroughParents) {
    Engine eng;
    SceneObject *parent = nullptr, *child = nullptr;
    eng.scenes().Register("S", [&](Scene& s) {
        parent = &s.CreateObject("P");
        child = &s.CreateObject("C", parent);
    });
    eng.scenes().LoadSceneNow("S");
    parent->transform().SetLocalPosition({10, 0, 0});
    parent->transform().SetLocalRotation(90);
    parent->transform().SetLocalScale({2, 2, 1});
    child->transform().SetLocalPosition({1, 0, 0});
    // Scale, then rotation, then position: (1, 0) doubles to (2, 0), turns to (0, 2) and moves to
    // (10, 2).
    ExpectNear(child->transform().position(), {10, 2, 0});
    EXPECT_NEAR(child->transform().rotation(), 90, 1e-4);

    child->transform().SetPosition({0, 0, 0});
    ExpectNear(child->transform().position(), {0, 0, 0});
    child->transform().SetRotation(45);
    // 45 in the world minus the parent's 90. The local angle keeps its sign, unlike rotation().
    EXPECT_NEAR(child->transform().localRotation(), -45, 1e-4);
}

TEST(Transform, TranslateInSelfSpaceMovesAlongTheObjectsUpAxis) {
    Engine eng;
    SceneObject* car = nullptr;
    eng.scenes().Register("S", [&](Scene& s) { car = &s.CreateObject("Car"); });
    eng.scenes().LoadSceneNow("S");
    struct Case {
        float heading;
        Vec3 expected;
    };
    for (Case c : {Case{0, {0, 6, 0}}, Case{90, {-6, 0, 0}}, Case{-90, {6, 0, 0}}, Case{180, {0, -6, 0}}}) {
        // Translate adds to the position, so each case must start from the origin again.
        car->transform().SetPosition({0, 0, 0});
        car->transform().SetRotation(c.heading);
        car->transform().Translate({0, 6, 0});
        SCOPED_TRACE(c.heading);
        ExpectNear(car->transform().position(), c.expected);
    }
}

TEST(Transform, RotationIsReportedFrom0To360) {
    Engine eng;
    SceneObject* o = nullptr;
    eng.scenes().Register("S", [&](Scene& s) { o = &s.CreateObject("O"); });
    eng.scenes().LoadSceneNow("S");
    o->transform().SetRotation(-30);
    EXPECT_NEAR(o->transform().rotation(), 330, 1e-4);
    // Two full turns drop out: 725 - 720 = 5.
    o->transform().SetRotation(725);
    EXPECT_NEAR(o->transform().rotation(), 5, 1e-3);
}

}  // namespace
