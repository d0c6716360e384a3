// The stage flow played through the whole driving scene: the hold countdown and its P pointer,
// the brake-and-gear hint, the targets' hand-over, the clear and the crash, and the replay.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "game/StageGame/StartSetUp.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Vec2;

// A hold box as the course placed it, with the two ways of asking whether a point is in it.
struct Box {
    Vec2 centre;
    Vec2 size;
    float rotation = 0;  // degrees, counter-clockwise

    // Half the size of the smallest upright rectangle around the box as drawn.
    Vec2 UprightHalf() const {
        const float c = std::abs(std::cos(rotation * engine::kDegToRad));
        const float s = std::abs(std::sin(rotation * engine::kDegToRad));
        return {(c * size.x + s * size.y) / 2, (s * size.x + c * size.y) / 2};
    }
    bool InUpright(Vec2 p) const {
        const Vec2 h = UprightHalf();
        return std::abs(p.x - centre.x) <= h.x && std::abs(p.y - centre.y) <= h.y;
    }
    bool InDrawn(Vec2 p) const {
        const Vec2 local = engine::Rotate(p - centre, -rotation);
        return std::abs(local.x) <= size.x / 2 && std::abs(local.y) <= size.y / 2;
    }
};

struct StageFlow : scenario::Session {
    std::vector<std::string> logLines;
    int sinkId = -1;

    void SetUp() override {
        Session::SetUp();
        sinkId = engine::Log::AddSink(
            [this](engine::Log::Level, std::string_view line) { logLines.emplace_back(line); });
    }
    void TearDown() override {
        engine::Log::RemoveSink(sinkId);
        Session::TearDown();
    }
    int TimesLogged(std::string_view line) const {
        return static_cast<int>(std::count(logLines.begin(), logLines.end(), line));
    }

    static std::string Root(const std::string& stage) { return "Stage" + stage; }
    static std::string First(const std::string& stage) { return Root(stage) + "/TargetFirst" + stage; }
    static std::string Final(const std::string& stage) { return Root(stage) + "/TargetFinal" + stage; }
    bool Shown(const std::string& path) { return Get(path).activeSelf(); }
    std::string SpriteOf(const std::string& path) {
        const auto& sprite = Comp<engine::Image>(path).sprite;
        return sprite ? sprite->name : "";
    }
    engine::AudioSource& Source(const std::string& path) { return Comp<engine::AudioSource>(path); }

    // The car stands where it is put while the speed is 0. Its heading is kept by the camera,
    // so both turn.
    void Place(Vec2 at, float headingDeg) {
        Get("CarImage").transform().SetPosition({at.x, at.y, 0});
        Get("CarImage").transform().SetRotation(headingDeg);
        Get("Camera").transform().SetRotation(headingDeg);
    }
    Box BoxOf(const std::string& path) {
        engine::Transform& t = Get(path).transform();
        return {t.position().xy(), Comp<engine::BoxCollider2D>(path).size, t.rotation()};
    }
    // The car's collision outline in the world, as it stands now.
    std::vector<Vec2> CarOutline() {
        engine::Transform& t = Get("CarImage").transform();
        std::vector<Vec2> out;
        for (Vec2 v : Comp<engine::PolygonCollider2D>("CarImage").points())
            out.push_back(t.TransformPoint({v.x, v.y, 0}).xy());
        return out;
    }
    int OutsideUpright(const Box& box) {
        int n = 0;
        for (Vec2 p : CarOutline()) n += box.InUpright(p) ? 0 : 1;
        return n;
    }
    int OutsideDrawn(const Box& box) {
        int n = 0;
        for (Vec2 p : CarOutline()) n += box.InDrawn(p) ? 0 : 1;
        return n;
    }
    // The car's outline centred in the box, lengthwise along its longer side, moved by `shift`.
    void PlaceInBox(const Box& box, Vec2 shift = {}, float turnDeg = 0) {
        Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
        for (Vec2 v : Comp<engine::PolygonCollider2D>("CarImage").points()) {
            lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)};
            hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
        }
        const float heading = box.rotation + (box.size.x > box.size.y ? 90.0f : 0.0f) + turnDeg;
        Place(box.centre + shift - engine::Rotate((lo + hi) * 0.5f, heading), heading);
    }

    void Shot(const std::string& name) {
        const char* dirEnv = std::getenv("DS_SCREENSHOT_DIR");
        if (!dirEnv || !*dirEnv) return;
        std::filesystem::create_directories(dirEnv);
        EXPECT_TRUE(game->SaveScreenshot((std::filesystem::path(dirEnv) / name).string())) << name;
    }

    // The state every attempt starts from, checked after a replay.
    void ExpectFreshAttempt(const std::string& stage, bool firstTargetLive) {
        EXPECT_EQ(Get("CarImage").transform().position().xy(), Vec2(0, 0));
        EXPECT_NEAR(Get("CarImage").transform().rotation(), 0.0f, 1e-4f);
        EXPECT_EQ(dm().gearPos, "p");
        Frames(1);
        EXPECT_FALSE(dm().countDownNow);
        EXPECT_FALSE(Shown("Canvas/CountDown"));
        EXPECT_FALSE(Shown("Canvas/Hints/PointerP"));
        EXPECT_FALSE(dm().countDownEnd);
        EXPECT_FALSE(dm().clearStage);
        EXPECT_FALSE(dm().isGameOver);
        EXPECT_FALSE(Shown("Canvas/GameOverPannel"));
        EXPECT_TRUE(Shown(Root(stage)));
        EXPECT_EQ(Shown(First(stage)), firstTargetLive);
        EXPECT_EQ(Shown(Final(stage)), !firstTargetLive);
        // The car stands at the start, outside every box: nothing counts down.
        for (int i = 0; i < 4 * 60; ++i) {
            Frames(1);
            ASSERT_FALSE(dm().countDownNow) << "frame " << i;
            ASSERT_FALSE(Shown("Canvas/CountDown")) << "frame " << i;
        }
    }
};

constexpr float kScreenHeight = 1080;
constexpr float kClearTop = 0.45f * kScreenHeight;

struct LessonCase {
    const char* stage;
    bool firstTargetLive;  // false: the first target hands over as the stage starts
    bool holdBox;          // a box the car must be held in, first or final
};

// Every lesson, driven by the autopilot through the real controls, from the start to the
// selection screen.
TEST_F(StageFlow, EveryLessonRunsFromTheStartThroughTheClearToTheSelection) {
    const LessonCase cases[] = {
        {"1_1", true, false}, {"1_2", true, false}, {"2_1", false, false}, {"2_2", false, false},
        {"2_3", false, true}, {"2_4", true, false}, {"3_1", true, true},   {"3_2", true, true},
        {"3_3", true, true},  {"3_4", true, true},  {"3_5", true, true},   {"3_6", true, true},
    };
    for (const LessonCase& c : cases) {
        const std::string stage = c.stage;
        SCOPED_TRACE("stage " + stage);
        Launch("PlayCar", stage, {2636, 1080}, "{}", /*autopilot=*/true);
        const std::string first = First(stage), final = Final(stage);
        EXPECT_EQ(Shown(first), c.firstTargetLive);
        EXPECT_EQ(Shown(final), !c.firstTargetLive);

        std::optional<int> handOver, countdownEnd, clear, top, loadSelect, selection;
        int runStart = -1, lastCounting = -1, heldFrames = 0;
        bool prevCounting = false, firstLive = Shown(first), crashed = false;
        std::string gearAtEnd;
        std::vector<float> rise;  // the clear image's height, frame by frame
        bool midShot = false;
        for (int frame = 1; frame <= 180 * 60; ++frame) {
            Frames(1);
            if (SceneName() != "PlayCar") {
                selection = frame;
                break;
            }
            if (dm().isGameOver) {
                crashed = true;
                break;
            }
            const bool counting = dm().countDownNow;
            if (counting && !prevCounting) runStart = frame;
            if (counting) lastCounting = frame;
            prevCounting = counting;
            if (dm().countDownEnd && !countdownEnd) {
                countdownEnd = frame;
                gearAtEnd = dm().gearPos;
                heldFrames = runStart < 0 ? 0 : lastCounting - runStart + 1;
            }
            if (firstLive && !Shown(first)) {
                firstLive = false;
                handOver = frame;
                EXPECT_TRUE(Shown(final)) << "the final target is not shown at the hand-over";
                EXPECT_FALSE(clear) << "the first target went after the clear";
            } else if (firstLive && Shown(final)) {
                ADD_FAILURE() << "both targets are shown at frame " << frame;
                firstLive = false;
            }
            if (dm().clearStage && !clear) {
                clear = frame;
                EXPECT_TRUE(Shown("Canvas/ClearEffect")) << "no clear effect at the clear";
            }
            if (clear && Shown("Canvas/ClearEffect")) {
                const Vec2 at = Comp<engine::RectTransform>("Canvas/ClearEffect").anchoredPosition();
                EXPECT_NEAR(at.x, 0.0f, 1e-3f);
                if (!rise.empty()) {
                    EXPECT_GE(at.y, rise.back() - 1e-3f) << "the clear image went down";
                }
                rise.push_back(at.y);
                if (!top && at.y >= kClearTop - 0.01f) top = frame;
                if (!midShot && stage == "2_3" && frame - *clear == 45) {
                    midShot = true;
                    Shot("clear_effect_rising.png");
                }
            }
            if (clear && !loadSelect && Shown("LoadSelectScene")) {
                loadSelect = frame;
                for (const char* path : {"CarImage/IdleAudio", "BackGroudAudio"}) {
                    EXPECT_FALSE(Source(path).isPlaying()) << path;
                    EXPECT_FLOAT_EQ(Source(path).volume(), 1.0f) << path;
                }
                EXPECT_FALSE(Shown("Canvas/ClearEffect")) << "the return component leaves the clear image up";
            }
        }
        EXPECT_FALSE(crashed) << "the autopilot crashed";
        if (crashed) continue;
        ASSERT_TRUE(clear) << "never cleared";
        if (c.firstTargetLive) {
            EXPECT_TRUE(handOver) << "the first target never handed over";
            if (handOver) {
                EXPECT_LT(*handOver, *clear);
            }
        }
        if (c.holdBox) {
            ASSERT_TRUE(countdownEnd) << "the hold countdown never ended";
            EXPECT_LE(*countdownEnd, *clear);
            EXPECT_GE(heldFrames, 3.0 / kDt - 0.5) << "held " << heldFrames * kDt << " s";
            EXPECT_EQ(gearAtEnd, "p");
            if (c.firstTargetLive && handOver) {
                EXPECT_LE(*handOver - *countdownEnd, 1);
            }
        } else {
            EXPECT_FALSE(countdownEnd);
        }
        ASSERT_FALSE(rise.empty());
        EXPECT_NEAR(rise.front(), -220.0f, 1.0f);
        EXPECT_NEAR(rise.back(), kClearTop, 1e-2f);
        ASSERT_TRUE(top) << "the clear image never reached its height";
        EXPECT_NEAR((*top - *clear) * kDt, 1.5, 2.5 * kDt);
        ASSERT_TRUE(loadSelect);
        EXPECT_NEAR((*loadSelect - *clear) * kDt, 1.8, 3.5 * kDt);
        ASSERT_TRUE(selection) << "still in PlayCar after 180 s";
        EXPECT_EQ(SceneName(), "SelectStage");
        EXPECT_LE(*selection - *loadSelect, 2);
    }
}

// Stage 2_3's box: counted only while the whole car lies in it.
TEST_F(StageFlow, TheCountdownRunsOnlyWhileTheWholeCarIsInTheBox) {
    Launch("PlayCar", "2_3");
    const Box box = BoxOf(Final("2_3"));
    // Turned a little, one front corner rises above the others: that one alone over the edge.
    const float turn = 2;
    PlaceInBox(box, {}, turn);
    const float poke = box.centre.y + box.UprightHalf().y + 0.05f;
    float highest = -1e9f;
    for (Vec2 p : CarOutline()) highest = std::max(highest, p.y);
    const Vec2 oneOut = Get("CarImage").transform().position().xy() + Vec2{0, poke - highest};
    const Vec2 allIn = Get("CarImage").transform().position().xy();
    Place(oneOut, turn);
    ASSERT_EQ(OutsideUpright(box), 1);
    for (int i = 0; i < 4 * 60; ++i) {
        Frames(1);
        ASSERT_FALSE(dm().countDownNow) << "frame " << i;
        ASSERT_FALSE(Shown("Canvas/CountDown")) << "frame " << i;
    }

    Place(allIn, turn);
    ASSERT_EQ(OutsideUpright(box), 0);
    Frames(1);
    EXPECT_TRUE(dm().countDownNow);
    ASSERT_TRUE(Shown("Canvas/CountDown"));
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_3");
    Seconds(0.9);
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_3");
    Seconds(0.2);
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_2");
    Shot("countdown_2.png");

    // One corner backs out while "2" shows.
    Place(oneOut, turn);
    Frames(1);
    EXPECT_FALSE(dm().countDownNow);
    EXPECT_FALSE(Shown("Canvas/CountDown"));
    Seconds(1.5);
    EXPECT_FALSE(Shown("Canvas/CountDown"));
    EXPECT_FALSE(dm().countDownEnd);

    // Back in: the count starts over.
    Place(allIn, turn);
    Frames(1);
    ASSERT_TRUE(Shown("Canvas/CountDown"));
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_3");
    Seconds(0.9);
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_3");
    Seconds(1.0);
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_2");
    Seconds(1.0);
    EXPECT_EQ(SpriteOf("Canvas/CountDown"), "countdown_1");
    // The gear is in P throughout: the count ends without a pointer and the stage clears.
    Seconds(0.2);
    EXPECT_TRUE(dm().countDownEnd);
    EXPECT_TRUE(dm().clearStage);
    EXPECT_EQ(TimesLogged("pointer p on"), 0);
    EXPECT_FALSE(Shown("Canvas/Hints/PointerP"));
}

// A screen rectangle, min and max corners.
struct ScreenBox {
    Vec2 lo{1e9f, 1e9f}, hi{-1e9f, -1e9f};
    void Add(Vec2 p) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    bool Overlaps(const ScreenBox& o) const {
        return lo.x < o.hi.x && o.lo.x < hi.x && lo.y < o.hi.y && o.lo.y < hi.y;
    }
};
std::ostream& operator<<(std::ostream& os, const ScreenBox& b) {
    return os << "[" << b.lo.x << ", " << b.lo.y << " .. " << b.hi.x << ", " << b.hi.y << "]";
}

// The count is for the driver to watch the car in its box: the digits never cover either, nor the
// arrow pop-up, at any screen size, wherever in the box the car stands.
TEST_F(StageFlow, TheCountdownCoversNeitherTheCarNorItsBox) {
    const std::pair<int, int> sizes[] = {{2636, 1080}, {1280, 720}, {1920, 1080}, {2340, 1000},
                                         {1318, 540},  {1024, 768}, {3440, 1440}};
    struct Stand {
        Vec2 shift;
        float turnDeg;
    };
    const Stand stands[] = {
        {{0, 0}, 0}, {{0, 1.4f}, 0}, {{0, -1.4f}, 0}, {{0.6f, 0.8f}, 3}, {{-0.6f, -0.8f}, -3}};
    for (const auto& size : sizes) {
        for (const char* stage : {"2_3", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
            SCOPED_TRACE(std::string(stage) + " at " + std::to_string(size.first) + "x" +
                         std::to_string(size.second));
            Launch("PlayCar", stage, size);
            const std::string boxPath = std::string(stage) == "2_3" ? Final(stage) : First(stage);
            const Box box = BoxOf(boxPath);
            const Vec2 screen{static_cast<float>(size.first), static_cast<float>(size.second)};
            ScreenBox popup;
            for (Vec2 p : Corners("Canvas/GamePopup")) popup.Add(p);
            for (const Stand& at : stands) {
                PlaceInBox(box, at.shift, at.turnDeg);
                if (OutsideUpright(box) != 0) continue;  // this stand is not in this box
                Frames(2);
                ASSERT_TRUE(Shown("Canvas/CountDown"));
                auto& camera = Comp<engine::Camera>("Camera");
                ScreenBox car, drawnBox, digits;
                for (Vec2 p : CarOutline()) car.Add(camera.WorldToScreenPoint({p.x, p.y, 0}, screen));
                engine::Transform& t = Get(boxPath).transform();
                for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0.5f, -0.5f}}) {
                    const Vec2 w = t.TransformPoint({c.x * box.size.x, c.y * box.size.y, 0}).xy();
                    drawnBox.Add(camera.WorldToScreenPoint({w.x, w.y, 0}, screen));
                }
                for (Vec2 p : Corners("Canvas/CountDown")) digits.Add(p);
                EXPECT_FALSE(digits.Overlaps(car)) << "digits " << digits << " car " << car;
                EXPECT_FALSE(digits.Overlaps(drawnBox)) << "digits " << digits << " box " << drawnBox;
                EXPECT_FALSE(digits.Overlaps(popup)) << "digits " << digits << " pop-up " << popup;
                EXPECT_GE(digits.lo.y, 0.0f);
                EXPECT_LE(digits.hi.y, screen.y);
                // The whole box is on the screen, so the driver can judge it.
                EXPECT_GE(drawnBox.lo.y, 0.0f);
                EXPECT_LE(drawnBox.hi.y, screen.y);
            }
        }
    }
}

// The same, as the autopilot stops in each box on a small screen: whenever the digits show, they
// are clear of the car, of its box and of the arrow pop-up.
TEST_F(StageFlow, TheCountdownStaysClearOfTheCarAsTheBoxesAreDriven) {
    const Vec2 screen{1280, 720};
    for (const char* stage : {"2_3", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
        SCOPED_TRACE(stage);
        Launch("PlayCar", stage, {1280, 720}, "{}", /*autopilot=*/true);
        const std::string boxPath = std::string(stage) == "2_3" ? Final(stage) : First(stage);
        const Box box = BoxOf(boxPath);
        ScreenBox popup;
        for (Vec2 p : Corners("Canvas/GamePopup")) popup.Add(p);
        int shown = 0;
        for (int frame = 0; frame < 120 * 60 && !dm().countDownEnd && !dm().isGameOver; ++frame) {
            Frames(1);
            if (!Shown("Canvas/CountDown")) continue;
            ++shown;
            auto& camera = Comp<engine::Camera>("Camera");
            ScreenBox car, drawnBox, digits;
            for (Vec2 p : CarOutline()) car.Add(camera.WorldToScreenPoint({p.x, p.y, 0}, screen));
            for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0.5f, -0.5f}}) {
                const Vec2 w =
                    Get(boxPath).transform().TransformPoint({c.x * box.size.x, c.y * box.size.y, 0}).xy();
                drawnBox.Add(camera.WorldToScreenPoint({w.x, w.y, 0}, screen));
            }
            for (Vec2 p : Corners("Canvas/CountDown")) digits.Add(p);
            ASSERT_FALSE(digits.Overlaps(car)) << "frame " << frame << " digits " << digits << " car " << car;
            ASSERT_FALSE(digits.Overlaps(drawnBox)) << "frame " << frame << " box " << drawnBox;
            ASSERT_FALSE(digits.Overlaps(popup)) << "frame " << frame;
        }
        EXPECT_FALSE(dm().isGameOver);
        EXPECT_TRUE(dm().countDownEnd);
        EXPECT_GE(shown, 3.0 / kDt - 0.5);
    }
}

// The box answers the driver: its edge is yellow while the car is not in it, green while the whole
// car is, drawn so on the screen, on the same judgement as the count; while the car is partly in,
// the side it sticks out over is red and the others green.
TEST_F(StageFlow, TheHoldBoxEdgesShowWhichSideTheCarIsOver) {
    const std::pair<int, int> sizes[] = {{2636, 1080}, {1280, 720}};
    for (const auto& size : sizes) {
        for (const char* stage : {"2_3", "3_1", "3_4"}) {
            const std::string tag =
                std::string(stage) + "_" + std::to_string(size.first) + "x" + std::to_string(size.second);
            SCOPED_TRACE(tag);
            Launch("PlayCar", stage, size);
            const std::string boxPath = std::string(stage) == "2_3" ? Final(stage) : First(stage);
            const Box box = BoxOf(boxPath);
            const Vec2 screen{static_cast<float>(size.first), static_cast<float>(size.second)};
            // A point of the outline in the box's frame, as drawn on the screen.
            auto pixelAt = [&](Vec2 local) {
                auto& camera = Comp<engine::Camera>("Camera");
                const Vec2 w = Get(boxPath).transform().TransformPoint({local.x, local.y, 0}).xy();
                const Vec2 p = camera.WorldToScreenPoint({w.x, w.y, 0}, screen);
                game->render().RenderNow();  // headless runs draw only when asked
                return game->render().renderer().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
            };
            // The middle of the right side, and the top and bottom sides near their right ends (clear
            // of a car standing over them).
            const Vec2 right{box.size.x / 2 - 0.35f, 0};
            const Vec2 top{box.size.x / 2 - 0.3f, box.size.y / 2 - 0.35f};
            const Vec2 bottom{box.size.x / 2 - 0.3f, -(box.size.y / 2 - 0.35f)};
            auto isGreen = [](engine::Color c) { return c.g > 0.65f && c.r < 0.4f && c.b < 0.6f; };
            auto isRed = [](engine::Color c) { return c.r > 0.8f && c.g < 0.35f && c.b < 0.35f; };
            auto rgb = [](engine::Color c) {
                return std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b);
            };

            struct Step {
                const char* what;
                Vec2 shift;
                bool inside;
                bool topRed, bottomRed;
            };
            const float over = box.UprightHalf().y;  // far enough to put the nose over the edge
            for (const Step& step : {Step{"over the top", {0, over}, false, true, false},
                                     Step{"inside", {0, 0}, true, false, false},
                                     Step{"over the bottom", {0, -over}, false, false, true},
                                     Step{"inside", {0, 0}, true, false, false}}) {
                SCOPED_TRACE(step.what);
                PlaceInBox(box, step.shift);
                ASSERT_EQ(OutsideUpright(box) == 0, step.inside);
                Frames(2);
                EXPECT_EQ(dm().countDownNow, step.inside);
                EXPECT_TRUE(isGreen(pixelAt(right))) << "a side the car is not over: " << rgb(pixelAt(right));
                const engine::Color t = pixelAt(top), b = pixelAt(bottom);
                EXPECT_EQ(isRed(t), step.topRed) << rgb(t);
                EXPECT_EQ(isGreen(t), !step.topRed) << rgb(t);
                EXPECT_EQ(isRed(b), step.bottomRed) << rgb(b);
                EXPECT_EQ(isGreen(b), !step.bottomRed) << rgb(b);
                Shot(std::string("box_edge_") + tag + "_" + (step.inside ? "inside" : step.topRed ? "top" : "bottom") +
                     ".png");
            }
        }
    }
}

// The next target, off the screen, is signalled by an arrow towards it that keeps clear of the
// controls; once the target is in view the arrow goes.
TEST_F(StageFlow, AnArrowShowsTheWayToANextTargetOffTheScreen) {
    const std::pair<int, int> sizes[] = {{2636, 1080}, {1280, 720}};
    const char* guide = "Canvas/Hints/TargetGuide";
    for (const auto& size : sizes) {
        const Vec2 screen{static_cast<float>(size.first), static_cast<float>(size.second)};
        // Every lesson at its start: shown exactly when the live target is wholly off the screen,
        // pointing from the car towards it.
        for (const char* stage : {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5",
                                  "3_6", "free_parking"}) {
            SCOPED_TRACE(std::string(stage) + " at " + std::to_string(size.first));
            Launch("PlayCar", stage, size);
            Frames(2);
            if (std::string(stage) == "free_parking") {
                EXPECT_FALSE(Shown(guide)) << "no target, yet an arrow";
                continue;
            }
            const std::string target =
                Shown(First(stage)) && Find(First(stage))->GetComponent<engine::BoxCollider2D>()
                    ? First(stage)
                    : Final(stage);
            auto* collider = Find(target) ? Find(target)->GetComponent<engine::BoxCollider2D>() : nullptr;
            if (!collider || !Shown(target)) {
                EXPECT_FALSE(Shown(guide)) << "no target, yet an arrow";
                continue;
            }
            auto& camera = Comp<engine::Camera>("Camera");
            ScreenBox onScreen;
            const Box box = BoxOf(target);
            for (Vec2 c : {Vec2{-0.5f, -0.5f}, Vec2{-0.5f, 0.5f}, Vec2{0.5f, 0.5f}, Vec2{0.5f, -0.5f}}) {
                const Vec2 w =
                    Get(target).transform().TransformPoint({c.x * box.size.x, c.y * box.size.y, 0}).xy();
                onScreen.Add(camera.WorldToScreenPoint({w.x, w.y, 0}, screen));
            }
            ScreenBox whole;
            whole.Add({0, 0});
            whole.Add(screen);
            const bool inView = onScreen.Overlaps(whole);
            ASSERT_EQ(Shown(guide), !inView) << "target " << onScreen;
            if (inView) continue;
            const Vec2 car =
                camera.WorldToScreenPoint(Get("CarImage").transform().TransformPoint({0, 5, 0}), screen);
            const Vec2 towards = (onScreen.lo + onScreen.hi) * 0.5f - car;
            const float expected = std::atan2(-towards.x, towards.y) * engine::kRadToDeg;
            float off = Get(guide).transform().localRotation() - expected;
            off = std::remainder(off, 360.0f);
            EXPECT_NEAR(off, 0.0f, 1.0f);
            ScreenBox arrow;
            for (Vec2 p : Corners(guide)) arrow.Add(p);
            EXPECT_TRUE(arrow.lo.x >= 0 && arrow.lo.y >= 0 && arrow.hi.x <= screen.x &&
                        arrow.hi.y <= screen.y)
                << arrow;
            for (const char* control : {"Canvas/SteeringWheel", "Canvas/Gear", "Canvas/PedalBreak",
                                        "Canvas/PedalAccel", "Canvas/ClickHomeButton", "Canvas/CountDown"}) {
                ScreenBox c;
                for (Vec2 p : Corners(control)) c.Add(p);
                EXPECT_FALSE(arrow.Overlaps(c)) << control << " " << c << " arrow " << arrow;
            }
        }
    }
    // Lesson 1_1: ahead at the start, gone once the area comes into view, behind after the hand-over.
    Launch("PlayCar", "1_1", {1280, 720});
    Frames(2);
    ASSERT_TRUE(Shown(guide));
    EXPECT_NEAR(std::remainder(Get(guide).transform().localRotation(), 360.0f), 0.0f, 1.0f);
    Place({0, 75}, 0);
    Frames(2);
    EXPECT_FALSE(Shown(guide));
    Place({0, 100}, 0);
    for (int i = 0; i < 10 && Shown(First("1_1")); ++i) Frames(1);
    ASSERT_TRUE(Shown(Final("1_1")));
    Frames(2);
    ASSERT_TRUE(Shown(guide));
    EXPECT_NEAR(std::abs(std::remainder(Get(guide).transform().localRotation(), 360.0f)), 180.0f, 1.0f);
    Shot("target_guide_1_1_behind.png");
}

// A turned box is judged by the upright rectangle around it.
TEST_F(StageFlow, ATurnedBoxHoldsWhatItsUprightRectangleHolds) {
    struct Case {
        const char* what;
        Vec2 shift;  // from the box's centre
        bool inside;
    };
    const Case cases[] = {
        {"centred, poking out of the drawn box", {0, 0}, true},
        {"beside where the unturned box was", {5, 0}, true},
        {"over the rectangle's top edge", {0, 2.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Launch("PlayCar", "2_3");
        Get(Final("2_3")).transform().SetRotation(45);
        const Box box = BoxOf(Final("2_3"));
        ASSERT_NEAR(box.rotation, 45.0f, 1e-3f);
        // The car stands upright, lengthwise as the unturned box would have it.
        PlaceInBox(Box{box.centre, box.size, 0}, c.shift);
        ASSERT_GT(OutsideDrawn(box), 0) << "the car should poke out of the drawn box";
        ASSERT_EQ(OutsideUpright(box) == 0, c.inside);
        Seconds(0.5);
        EXPECT_FALSE(dm().isGameOver);
        EXPECT_EQ(dm().countDownNow, c.inside);
        EXPECT_EQ(Shown("Canvas/CountDown"), c.inside);
    }
}

// The count over with the gear in D: the pointer to P, placed beside the lever on the side away
// from the wheel, until the gear is in P.
TEST_F(StageFlow, AfterTheCountThePointerShowsTheWayToPark) {
    struct Case {
        const char* side;
        const char* sprite;
    };
    const Case cases[] = {{"left", "pointer_p_left"}, {"right", "pointer_p_right"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        logLines.clear();
        Launch("PlayCar", "2_3", {2636, 1080},
               std::string(R"({"steeringwheel_position": ")") + c.side + "\"}");
        const Vec2 brake = Centre("Canvas/PedalBreak");
        Down(41, brake);
        Shift("r", false);
        Shift("n", false);
        Shift("d", false);
        ASSERT_EQ(dm().gearPos, "d");
        PlaceInBox(BoxOf(Final("2_3")));
        Frames(1);
        ASSERT_TRUE(dm().countDownNow);
        const Vec2 standing = Get("CarImage").transform().position().xy();
        Seconds(2.9);
        EXPECT_EQ(TimesLogged("pointer p on"), 0);
        EXPECT_FALSE(Shown("Canvas/Hints/PointerP"));
        Seconds(0.2);
        EXPECT_EQ(TimesLogged("pointer p on"), 1);
        ASSERT_TRUE(Get("Canvas/Hints/PointerP").activeInHierarchy());
        EXPECT_EQ(SpriteOf("Canvas/Hints/PointerP"), c.sprite);
        const auto gear = Corners("Canvas/Gear");
        const float x = std::string(c.side) == "left" ? gear[3].x + 100 : gear[0].x - 100;
        const float y = gear[0].y + (gear[1].y - gear[0].y) * 0.87f;
        const Vec2 anchored = Comp<engine::RectTransform>("Canvas/Hints/PointerP").anchoredPosition();
        EXPECT_NEAR(anchored.x, x, 1e-2f);
        EXPECT_NEAR(anchored.y, y, 1e-2f);
        // And it is drawn there.
        const Vec2 drawn = Centre("Canvas/Hints/PointerP");
        EXPECT_NEAR(drawn.x, x, 0.5f);
        EXPECT_NEAR(drawn.y, y, 0.5f);
        Seconds(1);
        EXPECT_EQ(TimesLogged("pointer p on"), 1);
        EXPECT_TRUE(Shown("Canvas/Hints/PointerP"));
        EXPECT_FALSE(dm().countDownEnd);
        EXPECT_EQ(Get("CarImage").transform().position().xy(), standing);

        Shift("p", false);
        ASSERT_EQ(dm().gearPos, "p");
        EXPECT_FALSE(Shown("Canvas/Hints/PointerP"));
        EXPECT_TRUE(dm().countDownEnd);
        EXPECT_TRUE(dm().clearStage);
        EXPECT_EQ(TimesLogged("pointer p on"), 1);
        Up(41, brake);
    }
}

// The accelerator in P points at the brake and the lever; in D it just drives.
TEST_F(StageFlow, TheAcceleratorInParkShowsTheBrakeAndGearHint) {
    struct Case {
        const char* side;
        const char* sprite;
    };
    const Case cases[] = {{"left", "pointer_p_left"}, {"right", "pointer_p_right"}};
    const char* hint = "Canvas/Hints/PointerBreakAndGear";
    const std::string pointerP = std::string(hint) + "/PointerPWithAccel";
    const std::string pointerBrake = std::string(hint) + "/PointerBreakWithAccel";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Launch("PlayCar", "1_1", {2636, 1080},
               std::string(R"({"steeringwheel_position": ")") + c.side + "\"}");
        ASSERT_FALSE(Shown(hint));
        const Vec2 accel = Centre("Canvas/PedalAccel");
        Down(45, accel);
        ASSERT_TRUE(Shown(hint));
        EXPECT_TRUE(Get(pointerP).activeInHierarchy());
        EXPECT_TRUE(Get(pointerBrake).activeInHierarchy());
        EXPECT_EQ(SpriteOf(pointerP), c.sprite);
        const auto gear = Corners("Canvas/Gear");
        const auto brake = Corners("Canvas/PedalBreak");
        const Vec2 atP{std::string(c.side) == "left" ? gear[3].x + 100 : gear[0].x - 100,
                       gear[0].y + (gear[1].y - gear[0].y) * 0.87f};
        const Vec2 aboveBrake{(brake[0].x + brake[2].x) / 2, brake[2].y + 100};
        EXPECT_NEAR(Centre(pointerP).x, atP.x, 0.5f);
        EXPECT_NEAR(Centre(pointerP).y, atP.y, 0.5f);
        EXPECT_NEAR(Centre(pointerBrake).x, aboveBrake.x, 0.5f);
        EXPECT_NEAR(Centre(pointerBrake).y, aboveBrake.y, 0.5f);
        Up(45, accel);
        EXPECT_FALSE(Shown(hint));
        EXPECT_FALSE(Shown(pointerP));
        EXPECT_FALSE(Shown(pointerBrake));

        ShiftToDrive();
        ASSERT_EQ(dm().gearPos, "d");
        Down(45, accel);
        EXPECT_TRUE(dm().accelPedal);
        EXPECT_FALSE(Shown(hint));
        Frames(10);
        EXPECT_FALSE(Shown(hint));
        Up(45, accel);
    }
}

// A crash with no banner to load: the panel after the crash image's second, the controls gone,
// the music faded out, the lever back at P.
TEST_F(StageFlow, ACrashWithoutABannerEndsInThePanelAfterOneSecond) {
    Launch("PlayCar", "free_parking");
    engine::AudioSource& music = Source("BackGroudAudio");
    ASSERT_TRUE(music.isPlaying()) << "free parking plays music";
    ShiftToDrive();
    auto& indicator = Comp<engine::RectTransform>("Canvas/Gear/GearPos");
    ASSERT_NE(indicator.anchorMin(), Vec2(0.07f, 0.77f));
    Down(45, Centre("Canvas/PedalAccel"));
    for (int i = 0; i < 60 * 60 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver) << "drove a minute without hitting anything";
    // Counted in frames from the one that saw the crash.
    std::optional<int> panel;
    for (int frame = 0; frame <= 90; ++frame) {
        if (Shown("Canvas/GameOverPannel")) {
            panel = frame;
            break;
        }
        Frames(1);
    }
    ASSERT_TRUE(panel) << "no panel 1.5 s after the crash";
    EXPECT_GE(*panel * kDt, 0.95);
    EXPECT_LE(*panel * kDt, 1.0 + 2 * kDt);
    Shot("game_over_panel.png");
    for (const char* control : {"Canvas/SteeringWheel", "Canvas/PedalBreak", "Canvas/PedalAccel",
                                "Canvas/Gear", "Canvas/ClickHomeButton", "Canvas/CrashEffect"}) {
        EXPECT_FALSE(Shown(control)) << control;
    }
    Seconds(0.2);
    EXPECT_GT(music.volume(), 0.0f);
    EXPECT_LT(music.volume(), 1.0f);
    Seconds(0.3);
    EXPECT_FALSE(music.isPlaying());
    EXPECT_FLOAT_EQ(music.volume(), 1.0f);
    EXPECT_EQ(dm().gearPos, "p");
    EXPECT_EQ(indicator.anchorMin(), Vec2(0.07f, 0.77f));
    EXPECT_EQ(indicator.anchorMax(), Vec2(0.44f, 0.98f));
    EXPECT_TRUE(Shown("Canvas/GameOverPannel"));
}

// A replay in the middle of a hold countdown puts the stage back as it started.
TEST_F(StageFlow, ReplayDuringAHoldCountdownStartsAfresh) {
    Launch("PlayCar", "2_3");
    PlaceInBox(BoxOf(Final("2_3")));
    Seconds(1.5);
    ASSERT_TRUE(dm().countDownNow);
    ASSERT_EQ(SpriteOf("Canvas/CountDown"), "countdown_2");
    Comp<game::StartSetUp>("StartSetUp").ClickReplayButton();
    ExpectFreshAttempt("2_3", /*firstTargetLive=*/false);
}

// A crash after a stage-3 box has handed over: the replay gives the box back.
TEST_F(StageFlow, ReplayAfterACrashPastTheBoxGivesTheBoxBack) {
    Launch("PlayCar", "3_1");
    PlaceInBox(BoxOf(First("3_1")));
    for (int i = 0; i < 4 * 60 && !dm().countDownEnd; ++i) Frames(1);
    ASSERT_TRUE(dm().countDownEnd);
    Frames(1);
    ASSERT_FALSE(Shown(First("3_1")));
    ASSERT_TRUE(Shown(Final("3_1")));
    // Backwards out of the bay, across the lane, into the kerb.
    Shift("r");
    for (int i = 0; i < 20 * 60 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver);
    Seconds(1.2);
    ASSERT_TRUE(Shown("Canvas/GameOverPannel"));
    Tap("Canvas/GameOverPannel/ClickReplayButton");
    ExpectFreshAttempt("3_1", /*firstTargetLive=*/true);
}

// Puts one of the course's obstacles where the car stands, as if the car had just touched it.
void CrashIntoTheCar(StageFlow& t, const std::string& stage) {
    engine::SceneObject* obstacle = nullptr;
    for (engine::SceneObject* o : t.Get(StageFlow::Root(stage)).children()) {
        if (o->CompareTag("Respawn")) {
            obstacle = o;
            break;
        }
    }
    ASSERT_NE(obstacle, nullptr) << "no obstacle in " << stage;
    engine::Transform& car = t.Get("CarImage").transform();
    const engine::Vec3 was = obstacle->transform().position();
    obstacle->transform().SetPosition(car.TransformPoint({0, 12, 0}));
    for (int i = 0; i < 10 && !t.dm().isGameOver; ++i) t.Frames(1);
    // Back where the course has it, so that the replay's start is clear.
    obstacle->transform().SetPosition(was);
    ASSERT_TRUE(t.dm().isGameOver) << "the obstacle did not crash the car";
}

// A crash ends the attempt, even with the whole car in a hold box: neither the count nor the lever
// that the crash puts back in P may clear the stage or hand over, and the replay starts afresh.
TEST_F(StageFlow, ACrashInsideAHoldBoxNeverCountsAsReachingIt) {
    struct Case {
        const char* stage;
        bool inDrive;        // the count waits for P when the crash comes
        double beforeCrash;  // seconds in the box
    };
    const Case cases[] = {
        {"2_3", false, 1.5}, {"2_3", true, 3.3}, {"3_1", false, 1.5}, {"3_1", true, 3.3}, {"3_4", true, 3.3},
    };
    for (const Case& c : cases) {
        const std::string stage = c.stage;
        SCOPED_TRACE(stage + (c.inDrive ? " waiting for P" : " counting"));
        Launch("PlayCar", stage);
        const bool boxIsFirst = stage != "2_3";
        const std::string boxPath = boxIsFirst ? First(stage) : Final(stage);
        const Vec2 brake = Centre("Canvas/PedalBreak");
        if (c.inDrive) {
            Down(41, brake);
            Shift("r", false);
            Shift("n", false);
            Shift("d", false);
            ASSERT_EQ(dm().gearPos, "d");
        }
        PlaceInBox(BoxOf(boxPath));
        Seconds(c.beforeCrash);
        ASSERT_TRUE(dm().countDownNow);
        ASSERT_FALSE(dm().countDownEnd);
        EXPECT_EQ(Shown("Canvas/Hints/PointerP"), c.inDrive);
        CrashIntoTheCar(*this, stage);
        EXPECT_EQ(dm().gearPos, "p");  // the crash effect puts the lever back
        for (int i = 0; i < 6 * 60; ++i) {
            Frames(1);
            ASSERT_FALSE(dm().countDownEnd) << "frame " << i;
            ASSERT_FALSE(dm().clearStage) << "frame " << i;
            ASSERT_FALSE(Shown("Canvas/ClearEffect")) << "frame " << i;
            ASSERT_FALSE(Shown("LoadSelectScene")) << "frame " << i;
            if (boxIsFirst) {
                ASSERT_TRUE(Shown(boxPath)) << "handed over after the crash, frame " << i;
                ASSERT_FALSE(Shown(Final(stage))) << "frame " << i;
            }
        }
        EXPECT_FALSE(Shown("Canvas/CountDown"));
        EXPECT_FALSE(Shown("Canvas/Hints/PointerP"));
        EXPECT_TRUE(Shown("Canvas/GameOverPannel"));
        EXPECT_EQ(SceneName(), "PlayCar");
        if (c.inDrive) Up(41, brake);
        Tap("Canvas/GameOverPannel/ClickReplayButton");
        ExpectFreshAttempt(stage, boxIsFirst);
    }
}

// The replay puts the lever back in P; a count that was waiting for P must not take that for the
// driver parking.
TEST_F(StageFlow, ReplayWhileTheCountWaitsForParkStartsAfresh) {
    for (const char* stage : {"2_3", "3_2"}) {
        SCOPED_TRACE(stage);
        Launch("PlayCar", stage);
        const bool boxIsFirst = std::string(stage) != "2_3";
        const Vec2 brake = Centre("Canvas/PedalBreak");
        Down(41, brake);
        Shift("r", false);
        Shift("n", false);
        Shift("d", false);
        PlaceInBox(BoxOf(boxIsFirst ? First(stage) : Final(stage)));
        Seconds(3.3);
        ASSERT_TRUE(Shown("Canvas/Hints/PointerP"));
        Comp<game::StartSetUp>("StartSetUp").ClickReplayButton();
        Up(41, brake);
        ExpectFreshAttempt(stage, boxIsFirst);
    }
}

// An entry area reached in the step that crashed the car does not clear the stage either.
TEST_F(StageFlow, AnAreaReachedAfterTheCrashDoesNotClear) {
    Launch("PlayCar", "2_1");
    CrashIntoTheCar(*this, "2_1");
    const Box area = BoxOf(Final("2_1"));
    Place(area.centre, 0);
    Seconds(3);
    EXPECT_FALSE(dm().clearStage);
    EXPECT_FALSE(Shown("Canvas/ClearEffect"));
    EXPECT_TRUE(Shown("Canvas/GameOverPannel"));
}

// The pop-up's arrow tells the driver where the course goes once the first target is reached:
// ahead or back (the way the car sets off), then the side of its first turn, as the driver sees it
// from the car at that moment. Each course is driven by the autopilot and its path read back.
TEST_F(StageFlow, ThePopupArrowShowsWhereEachCourseGoesNext) {
    for (const char* stage : {"1_1", "1_2", "2_4", "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
        SCOPED_TRACE(stage);
        Launch("PlayCar", stage, {2636, 1080}, "{}", /*autopilot=*/true);
        std::string shown;
        engine::Vec3 origin;
        float heading = 0;
        std::vector<Vec2> path;  // in the car's frame at the hand-over
        bool setOff = false;     // the car has stood still since the hand-over
        for (int frame = 0; frame < 180 * 60 && !dm().clearStage && !dm().isGameOver; ++frame) {
            Frames(1);
            engine::Transform& car = Get("CarImage").transform();
            if (shown.empty() && Shown("Canvas/GamePopup")) {
                shown = SpriteOf("Canvas/GamePopup");
                Shot(std::string("popup_arrow_") + stage + ".png");
                origin = car.position();
                heading = car.rotation();
            }
            // An entry area is crossed on the move: the way on starts where the car has stopped.
            if (!shown.empty() && !setOff && dm().speed == 0) {
                setOff = true;
                path.push_back(engine::Rotate((car.position() - origin).xy(), -heading));
            }
            if (setOff) path.push_back(engine::Rotate((car.position() - origin).xy(), -heading));
        }
        ASSERT_FALSE(dm().isGameOver);
        ASSERT_FALSE(shown.empty()) << "no pop-up";
        // The way it sets off: the first unit of travel.
        std::optional<Vec2> start;
        ASSERT_FALSE(path.empty()) << "the car never stopped after the pop-up";
        Vec2 at = path.front();
        std::string side;
        for (Vec2 p : path) {
            const Vec2 step = p - at;
            if (step.Length() < 1.0f) continue;  // direction from whole units of travel
            const Vec2 dir = step / step.Length();
            at = p;
            if (!start) {
                start = dir;
                continue;
            }
            // The first turn: the travel direction 20 degrees off the way it set off (pulling out of
            // a parallel space turns about 25).
            if (dir.x * start->x + dir.y * start->y < std::cos(20 * engine::kDegToRad)) {
                side = dir.x > 0 ? "_right" : "_left";
                break;
            }
        }
        ASSERT_TRUE(start) << "the car never moved after the pop-up";
        const std::string expected = std::string("arrow_") + (start->y > 0 ? "ahead" : "down") + side;
        EXPECT_EQ(shown, expected);
    }
}

// After a stage-3 box: the final target with its pop-up, no clear, and no second count although
// the car still stands where the box was.
TEST_F(StageFlow, AStageThreeBoxHandsOverOnceAndForAll) {
    for (const char* stage : {"3_1", "3_2", "3_3", "3_4", "3_5", "3_6"}) {
        SCOPED_TRACE(stage);
        logLines.clear();
        Launch("PlayCar", stage);
        const Box box = BoxOf(First(stage));
        PlaceInBox(box);
        ASSERT_EQ(OutsideUpright(box), 0);
        int frames = 0;
        for (; frames < 4 * 60 && !dm().countDownEnd; ++frames) Frames(1);
        ASSERT_TRUE(dm().countDownEnd);
        ASSERT_FALSE(dm().isGameOver);
        EXPECT_GE(frames, 3.0 / kDt - 0.5);
        Frames(1);
        EXPECT_FALSE(Shown(First(stage)));
        ASSERT_TRUE(Shown(Final(stage)));
        ASSERT_TRUE(Shown("Canvas/GamePopup"));
        EXPECT_EQ(SpriteOf("Canvas/GamePopup").rfind("arrow_ahead", 0), 0u);
        auto& popup = Comp<engine::RectTransform>("Canvas/GamePopup");
        EXPECT_NEAR(popup.anchorMin().x, 0.45f, 1e-6f);
        EXPECT_NEAR(popup.anchorMin().y, 0.80f, 1e-6f);
        EXPECT_NEAR(popup.anchorMax().x, 0.55f, 1e-6f);
        EXPECT_NEAR(popup.anchorMax().y, 0.90f, 1e-6f);
        EXPECT_EQ(TimesLogged("pointer p on"), 0);
        for (int i = 0; i < 4 * 60; ++i) {
            Frames(1);
            ASSERT_FALSE(dm().clearStage) << "frame " << i;
            ASSERT_FALSE(dm().countDownNow) << "frame " << i;
            ASSERT_FALSE(Shown("Canvas/CountDown")) << "frame " << i;
            if (i == 170) {
                EXPECT_TRUE(Shown("Canvas/GamePopup"));
            }
            if (i == 190) {
                EXPECT_FALSE(Shown("Canvas/GamePopup"));
            }
        }
        EXPECT_EQ(OutsideUpright(box), 0) << "the car has moved out of the old box";
        EXPECT_TRUE(dm().countDownEnd);
        EXPECT_TRUE(Shown(Final(stage)));
    }
}

}  // namespace
