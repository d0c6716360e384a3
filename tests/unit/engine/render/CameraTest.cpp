/*
 * Checks how a camera maps world points to screen pixels and back, and which camera counts as the
 * main one. Each test places cameras in the engine's persistent scene and compares the mapping
 * with results worked out by hand. The scale is the screen height divided by twice
 * orthographicSize, and screen y grows upwards from the bottom edge. Most checks pass the screen
 * size explicitly, so the expected pixels don't depend on a window.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Camera;
using engine::Vec2;
using engine::Vec3;

class CameraTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so cameras made in one test are gone before
    // the next asks for Camera::main().
    engine::Engine engine;

    // The returned reference belongs to a component of a scene object, so use it only while that
    // object exists. Position and rotation are set on the object, the size on the camera itself.
    Camera& MakeCamera(const char* name, Vec3 position, float rotation, float orthographicSize = 60) {
        engine::SceneObject& o = engine.scenes().persistentScene().CreateObject(name);
        o.transform().SetPosition(position);
        o.transform().SetRotation(rotation);
        Camera& c = o.AddComponent<Camera>();
        c.orthographicSize = orthographicSize;
        return c;
    }
};

TEST_F(CameraTest, CameraPositionIsTheScreenCentreAndScaleFollowsTheHeight) {
    Camera& cam = MakeCamera("cam", {10, -4}, 0, 50);
    const Vec2 screen{1000, 500};  // 500 px for 100 units: 5 px per unit
    EXPECT_EQ(cam.WorldToScreenPoint({10, -4}, screen), (Vec2{500, 250}));
    // The point is (2, 3) from the camera, so at 5 px per unit it lands (10, 15) from the centre
    // at (500, 250).
    const Vec2 p = cam.WorldToScreenPoint({12, -1}, screen);
    EXPECT_NEAR(p.x, 510, 1e-3);
    EXPECT_NEAR(p.y, 265, 1e-3);
    // The top edge of the screen is orthographicSize above the camera.
    EXPECT_NEAR(cam.WorldToScreenPoint({10, 46}, screen).y, 500, 1e-3);
}

TEST_F(CameraTest, TurnedCameraShowsTheWorldTurnedTheOtherWay) {
    struct Case {
        float cameraDeg;
        Vec3 world;      // relative to the camera
        Vec2 screenDir;  // where it appears from the screen centre
    };
    const Case cases[] = {
        {0, {1, 0}, {1, 0}},         {90, {1, 0}, {0, -1}},  // east is down when the camera turns left
        {90, {0, 1}, {1, 0}},        {-90, {1, 0}, {0, 1}},  {180, {1, 0}, {-1, 0}},
        {45, {1, 1}, {1.41421f, 0}}, {270, {0, -1}, {1, 0}},  // facing east, south is to the right
    };
    for (const Case& c : cases) {
        Camera& cam = MakeCamera("cam", {3, 7}, c.cameraDeg, 10);
        const Vec2 screen{400, 200};  // 10 px per unit
        // For the 45 degree case, the offset (1, 1) has length 1.41421 and turns onto the screen's
        // x axis, giving about (214.14, 100).
        const Vec2 at = cam.WorldToScreenPoint(Vec3{3, 7} + c.world, screen);
        EXPECT_NEAR(at.x, 200 + c.screenDir.x * 10, 1e-3) << "camera at " << c.cameraDeg;
        EXPECT_NEAR(at.y, 100 + c.screenDir.y * 10, 1e-3) << "camera at " << c.cameraDeg;
        // The camera just made is the scene's last object; switching it off leaves no earlier
        // camera active when the next case adds its own.
        engine.scenes().persistentScene().objects().back()->SetActive(false);
    }
}

TEST_F(CameraTest, ScreenToWorldUndoesWorldToScreen) {
    struct Case {
        Vec3 position;
        float deg;
        float size;
        Vec2 screen;
    };
    const Case cases[] = {
        {{0, 0}, 0, 60, {1318, 540}},
        {{-35, 12}, 33, 60, {1318, 540}},
        {{100, -100}, 271, 5, {2636, 1080}},
        {{0.5f, 0.25f}, -170, 200, {200, 100}},
    };
    // With the smaller views, (-400, 250) falls far off the screen, so the round trip also fails
    // if either direction clamps to the screen.
    const Vec3 points[] = {{0, 0}, {12.5f, -3}, {-400, 250}, {1, 1}};
    for (const Case& c : cases) {
        Camera& cam = MakeCamera("cam", c.position, c.deg, c.size);
        for (Vec3 p : points) {
            const Vec2 s = cam.WorldToScreenPoint(p, c.screen);
            const Vec3 back = cam.ScreenToWorldPoint(s, c.screen);
            // The tolerance grows with the coordinate because float error does: 0.001 at 0, but
            // 0.401 at -400.
            EXPECT_NEAR(back.x, p.x, 1e-3f * (1 + std::abs(p.x)));
            EXPECT_NEAR(back.y, p.y, 1e-3f * (1 + std::abs(p.y)));
            EXPECT_EQ(back.z, 0);
        }
        // And the other way: the screen's corners.
        for (Vec2 s : {Vec2{0, 0}, c.screen, Vec2{c.screen.x, 0}}) {
            const Vec2 again = cam.WorldToScreenPoint(cam.ScreenToWorldPoint(s, c.screen), c.screen);
            EXPECT_NEAR(again.x, s.x, 1e-2);
            EXPECT_NEAR(again.y, s.y, 1e-2);
        }
    }
}

TEST_F(CameraTest, ChildCameraUsesItsWorldTransform) {
    engine::SceneObject& car = engine.scenes().persistentScene().CreateObject("car");
    car.transform().SetPosition({20, 0});
    car.transform().SetRotation(90);
    engine::SceneObject& mount = engine.scenes().persistentScene().CreateObject("mount", &car);
    // Turned by the car's 90 degrees, the local offset (0, 10) becomes (-10, 0), which is added to
    // (20, 0).
    mount.transform().SetLocalPosition({0, 10});  // 10 ahead of the car: world (10, 0)
    Camera& cam = mount.AddComponent<Camera>();
    cam.orthographicSize = 10;
    const Vec2 centre = cam.WorldToScreenPoint({10, 0}, {400, 200});
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, 100, 1e-3);
    // The car's forward (world -x) points up the screen.
    const Vec2 ahead = cam.WorldToScreenPoint({9, 0}, {400, 200});
    EXPECT_NEAR(ahead.x, 200, 1e-3);
    EXPECT_NEAR(ahead.y, 110, 1e-3);
}

TEST_F(CameraTest, MainIsTheFirstActiveEnabledCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera("first", {}, 0);
    Camera& second = MakeCamera("second", {}, 0);
    EXPECT_EQ(Camera::main(), &first);
    first.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &second);
    second.SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Coming back, scene order decides, not the order of enabling.
    second.SetEnabled(true);
    // The second camera is already enabled again here, so a rule of "first enabled wins" would
    // fail the next check.
    first.sceneObject().SetActive(true);
    EXPECT_EQ(Camera::main(), &first);
}

TEST_F(CameraTest, NonPositiveSizeWarnsOnceAndUsesTheDefault) {
    rendertest::LogCapture log;
    Camera& cam = MakeCamera("flat", {}, 0, 0);
    const Vec2 screen{1200, 600};  // default 60: 5 px per unit
    // Repeating the call shows that the warning isn't logged per conversion. Ten units at 5 px
    // each put x at 600 + 50.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(cam.WorldToScreenPoint({10, 0}, screen).x, 650, 1e-3);
    EXPECT_EQ(log.CountWith("orthographicSize"), 1u);
}

TEST_F(CameraTest, WithoutARendererTheReferenceSizeIsUsed) {
    Camera& cam = MakeCamera("cam", {}, 0, 60);
    // No screen size is passed. The point lies orthographicSize above the camera, so its y equals
    // the full fallback height, 540, while x is half of 1318.
    const Vec2 p = cam.WorldToScreenPoint(Vec3{0, 60});
    EXPECT_NEAR(p.x, 1318 / 2.0f, 1e-3);
    EXPECT_NEAR(p.y, 540, 1e-3);
}

}  // namespace
