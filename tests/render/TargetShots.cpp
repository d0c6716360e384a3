#include <filesystem>
#include <string>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

// The courses' target colours along an edge: entry areas light blue, hold boxes yellow, green or
// red by the car's place.
bool IsTargetColour(Color c) {
    const bool blue = c.b > 0.85f && c.g > 0.7f && c.r < 0.7f;
    const bool yellow = c.r > 0.85f && c.g > 0.7f && c.b < 0.35f;
    const bool green = c.g > 0.65f && c.r < 0.4f && c.b < 0.6f;
    const bool red = c.r > 0.8f && c.g < 0.35f && c.b < 0.35f;
    return blue || yellow || green || red;
}

struct TargetShots : scenario::Session {};

// 1-1 and 3-6 as the autopilot drives them at four screen sizes: one picture driving forward and
// one in reverse, each at the first moment the target to reach stands wholly in the view once the
// car is under way, for a person to look at; each shows that target's edge in the course's colours.
TEST_F(TargetShots, DrivingForwardAndInReverseWithTheTargetsInView) {
    std::filesystem::create_directories(DS_SCREENSHOT_DIR);
    for (const auto& size :
         {std::pair{2636, 1080}, std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{1600, 500}}) {
        const Vec2 screen{static_cast<float>(size.first), static_cast<float>(size.second)};
        for (const std::string stage : {"1_1", "3_6"}) {
            const std::string tag =
                stage + "_" + std::to_string(size.first) + "x" + std::to_string(size.second);
            SCOPED_TRACE(tag);
            Launch("PlayCar", stage, size, "{}", /*autopilot=*/true);
            bool forwardShot = false, reverseShot = false;
            float travel = 0;  // since the car last stood
            Vec2 last = Get("CarImage").transform().position().xy();
            for (int frame = 0; frame < 200 * 60 && !(forwardShot && reverseShot); ++frame) {
                Frames(1);
                if (SceneName() != "PlayCar" || dm().isGameOver) break;
                const float speed = dm().speed;
                const Vec2 at = Get("CarImage").transform().position().xy();
                travel = speed == 0 ? 0 : travel + (at - last).Length();
                last = at;
                if (travel < 4 || (speed > 0 && forwardShot) || (speed < 0 && reverseShot)) continue;
                auto& camera = Comp<engine::Camera>("Camera");
                for (const std::string which : {"/TargetFirst", "/TargetFinal"}) {
                    const std::string path = "Stage" + stage + which + stage;
                    auto* box = Find(path) ? Find(path)->GetComponent<engine::BoxCollider2D>() : nullptr;
                    if (!box || !Find(path)->activeInHierarchy()) continue;
                    // Wholly on the screen, clear of its bottom fifth (the pedals and the wheel).
                    engine::Transform& t = Get(path).transform();
                    bool inView = true;
                    std::vector<Vec2> edge;
                    for (Vec2 c : {Vec2{-0.5f, 0}, Vec2{0.5f, 0}, Vec2{0, -0.5f}, Vec2{0, 0.5f}}) {
                        const Vec2 inset{c.x == 0 ? 0 : (c.x < 0 ? 0.3f : -0.3f),
                                         c.y == 0 ? 0 : (c.y < 0 ? 0.3f : -0.3f)};
                        const Vec2 w =
                            t.TransformPoint({c.x * box->size.x + inset.x, c.y * box->size.y + inset.y, 0})
                                .xy();
                        const Vec2 p = camera.WorldToScreenPoint({w.x, w.y, 0}, screen);
                        inView =
                            inView && p.x > 0 && p.x < screen.x && p.y > screen.y * 0.2f && p.y < screen.y;
                        edge.push_back(p);
                    }
                    if (!inView) continue;
                    game->render().RenderNow();
                    int coloured = 0;
                    for (Vec2 p : edge)
                        coloured += IsTargetColour(game->render().renderer().ReadPixel(
                            static_cast<int>(p.x), static_cast<int>(p.y)));
                    EXPECT_GE(coloured, 2) << path << " frame " << frame;
                    const std::string name =
                        "targets_" + tag + (speed > 0 ? "_forward" : "_reverse") + ".png";
                    EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/" + name));
                    (speed > 0 ? forwardShot : reverseShot) = true;
                    break;
                }
            }
            EXPECT_TRUE(forwardShot);
            EXPECT_TRUE(reverseShot);
        }
    }
}

}  // namespace
