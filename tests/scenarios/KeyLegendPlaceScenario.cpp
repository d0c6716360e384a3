// Where the desktop key list stands on the driving screen: never over the road straight ahead of
// the car or over a target, at the window sizes a player uses, with the wheel on either side.

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/TextLabel.h"
#include "game/Main/GameTexts.h"
#include "game/StageGame/CarMotion/CarGeometry.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Rect;
using engine::Vec2;

const char* const kLessons[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",
                                "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"};
constexpr std::pair<int, int> kSizes[] = {{2636, 1080}, {1920, 1080}, {1280, 720}, {1600, 500}};

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

std::string Describe(const Rect& r) {
    return std::to_string(static_cast<int>(r.x)) + "," + std::to_string(static_cast<int>(r.y)) + " " +
           std::to_string(static_cast<int>(r.width)) + "x" + std::to_string(static_cast<int>(r.height));
}

struct KeyLegendPlace : scenario::Session {
    Vec2 screen;

    Rect Bounds(const std::vector<Vec2>& points) {
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vec2 p : points) {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
        }
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    Vec2 OnScreen(engine::Vec3 world) { return Comp<engine::Camera>("Camera").WorldToScreenPoint(world, screen); }
    // A target as drawn, in screen pixels.
    Rect TargetRect(const std::string& path) {
        engine::Transform& t = Get(path).transform();
        const Vec2 h = Comp<engine::BoxCollider2D>(path).size * 0.5f;
        std::vector<Vec2> corners;
        for (Vec2 c : {Vec2{-h.x, -h.y}, Vec2{-h.x, h.y}, Vec2{h.x, h.y}, Vec2{h.x, -h.y}})
            corners.push_back(OnScreen(t.TransformPoint({c.x, c.y, 0})));
        return Bounds(corners);
    }
    // The road straight ahead of the car, a unit wider than the car each side, from its front
    // bumper to the edge of the screen (the view turns with the car: ahead is up the screen).
    Rect Ahead() {
        engine::Transform& car = Get("CarImage").transform();
        const float w = 3.25f + 1.0f;
        const Rect bumper = Bounds({OnScreen(car.TransformPoint({-w, game::CarGeometry::kOutline[4].y, 0})),
                                    OnScreen(car.TransformPoint({w, game::CarGeometry::kOutline[4].y, 0}))});
        return {bumper.x, bumper.y, bumper.width, screen.y - bumper.y};
    }
    Rect LegendRect() { return Comp<engine::RectTransform>("Canvas/KeyLegend").screenRect(); }
};

// At the start of every lesson, standing in P and once in D with the view ahead, the list covers
// neither the road ahead of the car nor any of the lesson's targets.
TEST_F(KeyLegendPlace, TheListCoversNoRoadAheadAndNoTarget) {
    for (auto size : kSizes) {
        screen = {static_cast<float>(size.first), static_cast<float>(size.second)};
        for (const char* side : {"left", "right"}) {
            for (const char* stage : kLessons) {
                const std::string s = stage;
                SCOPED_TRACE(s + " at " + std::to_string(size.first) + "x" + std::to_string(size.second) + ", wheel " +
                             side);
                std::filesystem::remove(dir / "prefs.settings.json");  // a first drive shows the list
                Launch("PlayCar", s, size, std::string(R"({"steeringwheel_position": ")") + side + "\"}");
                ASSERT_TRUE(Get("Canvas/KeyLegend").activeInHierarchy());
                for (const char* gear : {"p", "d"}) {
                    SCOPED_TRACE(gear);
                    if (std::string(gear) == "d") {
                        ShiftToDrive();
                        Seconds(1);  // the view has glided ahead
                        ASSERT_TRUE(Get("Canvas/KeyLegend").activeInHierarchy());
                    }
                    const Rect legend = LegendRect();
                    EXPECT_FALSE(Overlap(legend, Ahead()))
                        << "the list " << Describe(legend) << " over the road ahead " << Describe(Ahead());
                    for (const std::string& target : {"Stage" + s + "/TargetFirst" + s, "Stage" + s + "/TargetFinal" + s}) {
                        if (!Find(target) || !Find(target)->GetComponent<engine::BoxCollider2D>()) continue;
                        EXPECT_FALSE(Overlap(legend, TargetRect(target)))
                            << "the list " << Describe(legend) << " over " << target << " "
                            << Describe(TargetRect(target));
                    }
                }
            }
        }
    }
}

// While the lessons are driven (by the autopilot, through the player's own controls), whatever
// the list shows stays off the road ahead of the car and off the target to reach next.
TEST_F(KeyLegendPlace, WhileDrivingTheListKeepsOffTheRoadAheadAndTheNextTarget) {
    for (auto size : kSizes) {
        screen = {static_cast<float>(size.first), static_cast<float>(size.second)};
        for (const char* stage : kLessons) {
            const std::string s = stage;
            SCOPED_TRACE(s + " at " + std::to_string(size.first) + "x" + std::to_string(size.second));
            std::filesystem::remove(dir / "prefs.settings.json");
            Launch("PlayCar", s, size, "{}", /*autopilot=*/true);
            const std::string first = "Stage" + s + "/TargetFirst" + s;
            const std::string final = "Stage" + s + "/TargetFinal" + s;
            int covered = 0, frames = 0;
            std::string what;
            for (int frame = 0; frame < 200 * 60; ++frame) {
                Frames(1);
                if (SceneName() != "PlayCar" || dm().isGameOver || dm().clearStage) break;
                if (!Get("Canvas/KeyLegend").activeInHierarchy()) continue;
                ++frames;
                const Rect legend = LegendRect();
                const bool firstLive =
                    Find(first)->activeInHierarchy() && Find(first)->GetComponent<engine::BoxCollider2D>();
                const std::string next = firstLive ? first : final;
                const bool overAhead = Overlap(legend, Ahead());
                const bool overTarget = Find(next)->activeInHierarchy() && Overlap(legend, TargetRect(next));
                if (overAhead || overTarget) {
                    if (covered++ == 0)
                        what = std::string(overAhead ? "the road ahead" : next) + " at frame " + std::to_string(frame) +
                               ", the list " + Describe(legend);
                }
            }
            EXPECT_EQ(covered, 0) << "covers " << what << " (" << covered << " of " << frames << " frames)";
        }
    }
}

// The list is there while a beginner sets off, folds into its one-line tab after the first
// seconds of driving, opens again with H and hides with the next H: hidden, it stays hidden on the
// next drive, as the player left it.
TEST_F(KeyLegendPlace, TheListFoldsOnceDrivenAndTheKeyStillOpensAndHidesIt) {
    screen = {1280, 720};
    std::filesystem::remove(dir / "prefs.settings.json");
    Launch("PlayCar", "1_1", {1280, 720});
    auto body = [&] { return Comp<engine::TextLabel>("Canvas/KeyLegend/KeyLegendText").text; };
    auto shown = [&] { return Get("Canvas/KeyLegend").activeInHierarchy(); };
    const std::string full = body();
    ASSERT_TRUE(shown());
    const Rect open = LegendRect();
    ShiftToDrive();
    Seconds(1);
    EXPECT_EQ(body(), full) << "still open while setting off";
    Seconds(4);
    ASSERT_TRUE(shown());
    EXPECT_EQ(body(), game::GameText("keys_toggle")) << "folded after the first seconds";
    EXPECT_FALSE(Get("Canvas/KeyLegend/KeyLegendTitle").activeInHierarchy());
    const Rect tab = LegendRect();
    EXPECT_LT(tab.height * 3, open.height);
    EXPECT_GT(tab.y, screen.y * 0.9f) << "along the top edge";
    Key(engine::Key::H);
    EXPECT_TRUE(shown());
    EXPECT_EQ(body(), full) << "H opens the tab";
    Seconds(5);
    EXPECT_EQ(body(), full) << "opened by the player, it stays open";
    Key(engine::Key::F1);
    EXPECT_FALSE(shown());
    Launch("PlayCar", "1_1", {1280, 720});
    EXPECT_FALSE(shown()) << "hidden, as the player left it";
}

// The folded tab stands clear of the controls and the home button on every screen, with the
// wheel on either side.
TEST_F(KeyLegendPlace, TheFoldedTabCoversNoControl) {
    for (auto size : kSizes) {
        screen = {static_cast<float>(size.first), static_cast<float>(size.second)};
        for (const char* side : {"left", "right"}) {
            SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second) + ", wheel " + side);
            std::filesystem::remove(dir / "prefs.settings.json");
            Launch("PlayCar", "1_1", size, std::string(R"({"steeringwheel_position": ")") + side + "\"}");
            ShiftToDrive();
            Seconds(5);
            ASSERT_TRUE(Get("Canvas/KeyLegend").activeInHierarchy());
            ASSERT_FALSE(Get("Canvas/KeyLegend/KeyLegendTitle").activeInHierarchy()) << "not folded";
            const Rect tab = LegendRect();
            EXPECT_GE(tab.x, 0);
            EXPECT_LE(tab.x + tab.width, screen.x);
            EXPECT_LE(tab.y + tab.height, screen.y);
            for (const char* control : {"Canvas/SteeringWheel", "Canvas/Gear", "Canvas/PedalBreak", "Canvas/PedalAccel",
                                        "Canvas/ClickHomeButton", "Canvas/GamePopup", "Canvas/CountDown"}) {
                EXPECT_FALSE(Overlap(tab, Comp<engine::RectTransform>(control).screenRect())) << control;
            }
        }
    }
}

}  // namespace
