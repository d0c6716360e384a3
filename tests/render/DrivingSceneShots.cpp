#include <filesystem>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

struct DrivingShots : scenario::Session {
    std::string Shot(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;
        return path;
    }
    Color Pixel(Vec2 p) {
        return game->render().renderer().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static bool IsGrass(Color c) { return c.g > c.r + 0.15f && c.g > c.b + 0.15f; }
    static bool IsDark(Color c) { return c.r < 0.3f && c.g < 0.3f && c.b < 0.35f; }
};

struct ShotCase {
    std::pair<int, int> size;
    const char* side;
};

// The controls stand where the layout puts them, drawn over the course; the car is where the
// camera follows it, a little below the middle of the screen.
TEST_F(DrivingShots, ControlsAndCarWhereTheLayoutPutsThem) {
    for (const ShotCase& c : {ShotCase{{2636, 1080}, "left"}, ShotCase{{2636, 1080}, "right"},
                              ShotCase{{1318, 540}, "left"}, ShotCase{{1318, 540}, "right"}}) {
        const std::string name = std::string("playcar_") + std::to_string(c.size.first) + "x" +
                                 std::to_string(c.size.second) + "_" + c.side;
        SCOPED_TRACE(name);
        Launch("PlayCar", "2_2", c.size, std::string(R"({"steeringwheel_position": ")") + c.side + "\"}");
        ShiftToDrive();
        Seconds(3);
        Shot(name);
        const float k = c.size.second / 1080.0f;
        const float w = static_cast<float>(c.size.first);
        const bool left = std::string(c.side) == "left";
        // The wheel's rim, left of its hub, is dark; so are the lever's track and the pedals.
        const Vec2 wheel{left ? 420 * k : w - 420 * k, 300 * k};
        EXPECT_TRUE(IsDark(Pixel(wheel + Vec2{-140 * k, 0}))) << "wheel rim";
        const Vec2 gear{left ? 350 * k : w - 350 * k, 740 * k};
        EXPECT_TRUE(IsDark(Pixel(gear + Vec2{0, -150 * k}))) << "gear track";
        const Vec2 brake{left ? w - 550 * k : 300 * k, 170 * k};
        EXPECT_FALSE(IsGrass(Pixel(brake))) << "brake pedal";
        const Vec2 accel{left ? w - 300 * k : 550 * k, 230 * k};
        EXPECT_FALSE(IsGrass(Pixel(accel))) << "accelerator";
        // Driving forward the camera looks ahead of the car, so the white car body's middle (5.15
        // ahead of the rear axle) sits below the screen's middle.
        auto& camera = Comp<engine::Camera>("Camera");
        const float unit = c.size.second / (2 * camera.orthographicSize);  // pixels per world unit
        const float axleY = camera.WorldToScreenPoint(Get("CarImage").transform().position()).y;
        EXPECT_NEAR(camera.WorldToScreenPoint(Get("CarImage").transform().position()).x, w / 2, 1.0f);
        const Color body = Pixel({w / 2, axleY + 3.5f * unit});  // the roof
        EXPECT_GT(body.r + body.g + body.b, 2.2f) << "car body";
        EXPECT_LT(axleY + 5.15f * unit, c.size.second / 2.0f);
        // Tyre tracks behind the car: darker than the bare asphalt beside them.
        const Color track = Pixel({w / 2 - 2.45f * unit, axleY - 6 * unit});
        const Color asphalt = Pixel({w / 2 - 6.0f * unit, axleY - 6 * unit});
        EXPECT_LT(track.r + track.g + track.b, asphalt.r + asphalt.g + asphalt.b - 0.15f) << "tyre track";
    }
}

// Every lesson at its start and, where it has one, with the car standing in its hold box, at the
// reference size and at 1280 x 720: asphalt under and beside the car, the box's edge green.
TEST_F(DrivingShots, EveryLessonAtItsStartAndInItsHoldBox) {
    for (const std::pair<int, int>& size : {std::pair{2636, 1080}, std::pair{1280, 720}}) {
        const Vec2 screen{static_cast<float>(size.first), static_cast<float>(size.second)};
        const std::string px = std::to_string(size.first) + "x" + std::to_string(size.second);
        for (const char* stage : {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5",
                                  "3_6", "free_parking"}) {
            SCOPED_TRACE(std::string(stage) + " " + px);
            Launch("PlayCar", stage, size);
            Frames(2);
            Shot(std::string("lesson_") + stage + "_" + px + "_start");
            EXPECT_FALSE(dm().isGameOver);
            // Beside the car, both sides, wherever the camera puts it.
            auto& camera = Comp<engine::Camera>("Camera");
            const float unit = screen.y / (2 * camera.orthographicSize);  // pixels per world unit
            const float axleY = camera.WorldToScreenPoint(Get("CarImage").transform().position()).y;
            for (float side : {-5.5f, 5.5f}) {
                EXPECT_FALSE(IsGrass(Pixel({screen.x / 2 + side * unit, axleY + 4 * unit}))) << side;
            }
            const std::string s = stage;
            if (s == "free_parking" || s[0] == '1' || s == "2_1" || s == "2_2" || s == "2_4") continue;
            const std::string box = "Stage" + s + (s == "2_3" ? "/TargetFinal" : "/TargetFirst") + s;
            engine::Transform& t = Get(box).transform();
            const Vec2 boxSize = Comp<engine::BoxCollider2D>(box).size;
            const float heading = t.rotation() + (boxSize.x > boxSize.y ? 90.0f : 0.0f);
            const Vec2 at = t.position().xy() - engine::Rotate({0, 5.15f}, heading);
            Get("CarImage").transform().SetPosition({at.x, at.y, 0});
            Get("CarImage").transform().SetRotation(heading);
            Get("Camera").transform().SetRotation(heading);
            Frames(40);
            Shot("lesson_" + s + "_" + px + "_hold");
            EXPECT_TRUE(dm().countDownNow);
            // The box's edge beside the car's middle, green while the car is inside.
            const float half = std::min(boxSize.x, boxSize.y) / 2 - 0.35f;
            const float inBoxAxleY = camera.WorldToScreenPoint(Get("CarImage").transform().position()).y;
            const Color edge = Pixel({screen.x / 2 + half * unit, inBoxAxleY + 5.15f * unit});
            EXPECT_TRUE(edge.g > 0.65f && edge.r < 0.4f) << edge.r << " " << edge.g << " " << edge.b;
        }
    }
}

// Each course from above as a whole, without the controls: the ground, the kerbs, the markings
// and the targets, for a person to look at.
TEST_F(DrivingShots, EveryCourseSeenWhole) {
    for (const char* stage : {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5",
                              "3_6", "free_parking"}) {
        SCOPED_TRACE(stage);
        Launch("PlayCar", stage, {1600, 1200});
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        const std::string root =
            std::string("Stage") + (std::string(stage) == "free_parking" ? "FreeParking" : stage);
        for (engine::SceneObject* o : Get(root).children()) {
            if (!o->activeSelf()) continue;
            const Vec2 p = o->transform().position().xy();
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        Get("Canvas").SetActive(false);
        auto& camera = Comp<engine::Camera>("Camera");
        camera.orthographicSize = std::max((hi.y - lo.y) / 2, (hi.x - lo.x) / 2 * 1200 / 1600) + 12;
        Get("Camera").transform().SetPosition({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, 0});
        Get("Camera").transform().SetRotation(0);
        Shot(std::string("course_whole_") + stage);
    }
}

}  // namespace
