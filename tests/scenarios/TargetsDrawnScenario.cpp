#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/Renderer.h"
#include "game/StageGame/CarMotion/CarMove.h"
#include "game/scenes/PlayCar/WorldOrder.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

bool IsAreaBlue(Color c) {
    return c.b > 0.85f && c.g > 0.7f && c.r < 0.7f;
}
bool IsBoxYellow(Color c) {
    return c.r > 0.85f && c.g > 0.7f && c.b < 0.35f;
}
// The next target's mark: magenta, at any point of its pulse, over asphalt or grass.
bool IsMark(Color c) {
    return c.r > c.g + 0.15f && c.b > c.g + 0.1f;
}
std::string Rgb(Color c) {
    return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
}

struct TargetsDrawn : scenario::Session {
    // Holds the camera still over `at`: the car no longer moves it.
    void LookAt(Vec2 at) {
        Comp<game::CarMove>("CarImage").SetEnabled(false);
        Get("Camera").transform().SetPosition({at.x, at.y, Get("Camera").transform().position().z});
        Get("Camera").transform().SetRotation(0);
        Frames(1);
        game->render().RenderNow();  // headless runs draw only when asked
    }
    Color PixelAt(Vec2 world) {
        const Vec2 p = Comp<engine::Camera>("Camera").WorldToScreenPoint({world.x, world.y, 0}, screen);
        return game->render().renderer().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Points in the middle of each side of the target at `inset` units inside its edge (negative:
    // outside), in world units.
    std::vector<Vec2> SidePoints(const std::string& path, float inset) {
        engine::Transform& t = Get(path).transform();
        const Vec2 h = Comp<engine::BoxCollider2D>(path).size * 0.5f;
        std::vector<Vec2> points;
        for (Vec2 local :
             {Vec2{0, -h.y + inset}, Vec2{0, h.y - inset}, Vec2{-h.x + inset, 0}, Vec2{h.x - inset, 0}})
            points.push_back(t.TransformPoint({local.x, local.y, 0}).xy());
        return points;
    }
    Vec2 screen{1920, 1080};
};

// What a target is to the driver at a moment of the lesson.
enum class State { Upcoming, Next, Reached };

struct StageTargetsCase {
    const char* stage;
    bool firstIsBox;
    bool hasFirst;
};

// Every target of a lesson is drawn while driving, before it is live, while it is live and after
// it has been reached; the one to reach next has a pulsing magenta band around it, the others none.
TEST_F(TargetsDrawn, EveryTargetIsDrawnAndOnlyTheNextOneIsMarked) {
    const StageTargetsCase cases[] = {
        {"1_1", false, true},  {"1_2", false, true}, {"2_1", false, false}, {"2_2", false, false},
        {"2_3", false, false}, {"2_4", false, true}, {"3_1", true, true},   {"3_2", true, true},
        {"3_3", true, true},   {"3_4", true, true},  {"3_5", true, true},   {"3_6", true, true},
    };
    for (const auto& size : {std::pair{1920, 1080}, std::pair{1280, 720}}) {
        screen = {static_cast<float>(size.first), static_cast<float>(size.second)};
        for (const StageTargetsCase& c : cases) {
            const std::string stage = c.stage;
            SCOPED_TRACE(stage + " at " + std::to_string(size.first));
            Launch("PlayCar", stage, size);
            const std::string first = "Stage" + stage + "/TargetFirst" + stage;
            const std::string final = "Stage" + stage + "/TargetFinal" + stage;
            const bool finalIsBox = stage == "2_3";
            // How a target must look: its own colour along its edge, the mark outside it or not.
            // Each point is read with and without the target's drawing, so that paint on the
            // ground under it (a yellow kerb line) or an obstacle over it is told apart.
            auto expect = [&](const std::string& path, bool box, State state) {
                SCOPED_TRACE(path);
                LookAt(Get(path).transform().position().xy());
                const std::vector<Vec2> edge = SidePoints(path, 0.3f),
                                        mark = SidePoints(path, -(0.5f + 0.35f));
                std::vector<Color> edgePx, markPx, edgeBare;
                for (Vec2 p : edge) edgePx.push_back(PixelAt(p));
                for (Vec2 p : mark) markPx.push_back(PixelAt(p));
                std::vector<engine::QuadRenderer*> targetQuads;
                for (engine::QuadRenderer* q : engine::QuadRenderer::allEnabled())
                    if (q->sortingOrder >= game::WorldOrder::kTarget &&
                        q->sortingOrder < game::WorldOrder::kTrack)
                        targetQuads.push_back(q);
                for (engine::QuadRenderer* q : targetQuads) q->SetEnabled(false);
                game->render().RenderNow();
                for (Vec2 p : edge) edgeBare.push_back(PixelAt(p));
                for (engine::QuadRenderer* q : targetQuads) q->SetEnabled(true);
                auto ownColour = [&](Color c) { return box ? IsBoxYellow(c) : IsAreaBlue(c); };
                int checked = 0, marked = 0;
                for (size_t i = 0; i < edge.size(); ++i) {
                    const Color px = edgePx[i];
                    if (ownColour(edgeBare[i])) continue;
                    ++checked;
                    if (state == State::Reached) {
                        // Faded: no longer in its full colour, but still tinted by it.
                        EXPECT_FALSE(ownColour(px)) << Rgb(px);
                        EXPECT_GT(std::abs(px.r - edgeBare[i].r) + std::abs(px.g - edgeBare[i].g) +
                                      std::abs(px.b - edgeBare[i].b),
                                  0.15f)
                            << Rgb(px) << " over " << Rgb(edgeBare[i]);
                    } else {
                        EXPECT_TRUE(ownColour(px)) << Rgb(px);
                    }
                }
                EXPECT_GE(checked, 3);
                for (const Color& px : markPx) marked += IsMark(px) ? 1 : 0;
                if (state == State::Next) {
                    EXPECT_GE(marked, 2);  // an obstacle beside the target may stand over the rest
                } else {
                    EXPECT_EQ(marked, 0);
                }
            };
            if (c.hasFirst) {
                expect(first, c.firstIsBox, State::Next);
                expect(final, finalIsBox, State::Upcoming);
                // The first target reached, as its stage hands over: the final one is next.
                if (c.firstIsBox) {
                    dm().countDownEnd = true;
                    Frames(1);
                } else {
                    Get(first).SetActive(false);
                    Get(final).SetActive(true);
                }
                ASSERT_FALSE(Get(first).activeSelf());
                ASSERT_TRUE(Get(final).activeSelf());
                expect(first, c.firstIsBox, State::Reached);
            }
            expect(final, finalIsBox, State::Next);
        }
    }
}

// While the autopilot drives every lesson, the arrow at the screen's edge, whenever it shows,
// points towards the target to reach next, never back at one already reached.
TEST_F(TargetsDrawn, TheArrowPointsOnlyAtTheNextTarget) {
    for (const char* stage :
         {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
        const std::string s = stage;
        SCOPED_TRACE(s);
        Launch("PlayCar", s, {1920, 1080}, "{}", /*autopilot=*/true);
        const std::string first = "Stage" + s + "/TargetFirst" + s;
        const std::string final = "Stage" + s + "/TargetFinal" + s;
        int shown = 0;
        for (int frame = 0; frame < 200 * 60; ++frame) {
            Frames(1);
            if (SceneName() != "PlayCar" || dm().isGameOver || dm().clearStage) break;
            engine::SceneObject& guide = Get("Canvas/Hints/TargetGuide");
            if (!guide.activeInHierarchy()) continue;
            ++shown;
            auto& camera = Comp<engine::Camera>("Camera");
            const Vec2 car =
                camera.WorldToScreenPoint(Get("CarImage").transform().TransformPoint({0, 5, 0}), screen);
            const Vec2 pointing = engine::Rotate({0, 1}, guide.transform().rotation());
            auto towards = [&](const std::string& path) {
                const Vec2 d = camera.WorldToScreenPoint(Get(path).transform().position(), screen) - car;
                return Vec2::Dot(pointing, d / d.Length());
            };
            const bool firstLive =
                Find(first)->activeInHierarchy() && Find(first)->GetComponent<engine::BoxCollider2D>();
            const std::string next = firstLive ? first : final;
            // Reached targets are hidden from the flow: the next one is the only one live.
            ASSERT_GT(towards(next), std::cos(20 * engine::kDegToRad)) << "frame " << frame;
        }
        std::cout << s << ": arrow shown " << shown << " frames\n";
        EXPECT_FALSE(dm().isGameOver);
    }
}

bool Overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Wherever the car stands and whichever way it faces, the arrow to a target off the screen stands
// over none of the controls, the home button, the key list or the signs, and none of it under
// them, on wide, ordinary, small and short screens with the wheel on either side; it still points
// at the target. The countdown and the pop-up arrow stand clear of the controls as well.
TEST_F(TargetsDrawn, TheArrowAndTheSignsStandClearOfEveryControl) {
    const char* const controls[] = {"Canvas/SteeringWheel", "Canvas/Gear",     "Canvas/PedalBreak",
                                    "Canvas/PedalAccel",    "Canvas/ClickHomeButton", "Canvas/KeyLegend"};
    const char* const signs[] = {"Canvas/CountDown", "Canvas/GamePopup"};
    for (const auto& size : {std::pair{2636, 1080}, std::pair{1920, 1080}, std::pair{1280, 720}, std::pair{1600, 500}}) {
        screen = {static_cast<float>(size.first), static_cast<float>(size.second)};
        for (const char* side : {"left", "right"}) {
            for (const char* stage :
                 {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
                const std::string s = stage;
                SCOPED_TRACE(s + " at " + std::to_string(size.first) + "x" + std::to_string(size.second) + ", wheel " +
                             side);
                // A first drive: the key list is shown.
                std::filesystem::remove(dir / "prefs.settings.json");
                Launch("PlayCar", s, size, std::string(R"({"steeringwheel_position": ")") + side + "\"}");
                ASSERT_TRUE(Get("Canvas/KeyLegend").activeInHierarchy());
                auto rectOf = [&](const char* path) { return Comp<engine::RectTransform>(path).screenRect(); };
                for (const char* sign : signs) {
                    for (const char* control : controls) {
                        if (std::string(control) == "Canvas/KeyLegend") continue;  // checked by its own test
                        EXPECT_FALSE(Overlap(rectOf(sign), rectOf(control))) << sign << " over " << control;
                    }
                }
                Comp<game::CarMove>("CarImage").SetEnabled(false);
                const std::string first = "Stage" + s + "/TargetFirst" + s;
                const std::string next = Find(first)->activeInHierarchy() &&
                                                 Find(first)->GetComponent<engine::BoxCollider2D>()
                                             ? first
                                             : "Stage" + s + "/TargetFinal" + s;
                const Vec2 target = Get(next).transform().position().xy();
                int shown = 0;
                for (int a = 0; a < 360; a += 20) {
                    for (int heading = 0; heading < 360; heading += 45) {
                        const Vec2 car = target + engine::Rotate({0, 160}, static_cast<float>(a));
                        Get("CarImage").transform().SetPosition({car.x, car.y, 0});
                        Get("CarImage").transform().SetRotation(static_cast<float>(heading));
                        const Vec2 cam = car + engine::Rotate({0, 26}, static_cast<float>(heading));
                        Get("Camera").transform().SetPosition({cam.x, cam.y, Get("Camera").transform().position().z});
                        Get("Camera").transform().SetRotation(static_cast<float>(heading));
                        Frames(1);
                        engine::SceneObject& guide = Get("Canvas/Hints/TargetGuide");
                        if (!guide.activeInHierarchy()) continue;
                        ++shown;
                        const engine::Rect arrow = rectOf("Canvas/Hints/TargetGuide");
                        for (const char* control : controls) {
                            if (!Get(control).activeInHierarchy()) continue;
                            ASSERT_FALSE(Overlap(arrow, rectOf(control)))
                                << "the arrow at " << arrow.x << "," << arrow.y << " over " << control << " (from "
                                << a << " deg, heading " << heading << ")";
                        }
                        EXPECT_GE(arrow.x, 0);
                        EXPECT_GE(arrow.y, 0);
                        EXPECT_LE(arrow.x + arrow.width, screen.x);
                        EXPECT_LE(arrow.y + arrow.height, screen.y);
                        // Turned towards the target, as seen from where it stands.
                        auto& camera = Comp<engine::Camera>("Camera");
                        const Vec2 at = arrow.center();
                        const Vec2 d = camera.WorldToScreenPoint({target.x, target.y, 0}, screen) - at;
                        const Vec2 pointing = engine::Rotate({0, 1}, guide.transform().rotation());
                        EXPECT_GT(Vec2::Dot(pointing, d / d.Length()), std::cos(30 * engine::kDegToRad))
                            << "from " << a << " deg, heading " << heading;
                    }
                }
                EXPECT_GT(shown, 100);
            }
        }
    }
}

}  // namespace
