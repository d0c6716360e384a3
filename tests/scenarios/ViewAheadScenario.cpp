#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "tests/scenarios/ScenarioRunner.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Vec2;

// The car's collision outline reaches 13.3 units ahead of its origin (the rear axle) and 3 behind.
constexpr float kFront = 13.3f;
constexpr float kRear = -3.0f;
constexpr float kCarLength = kFront - kRear;
constexpr float kCarHalfWidth = 3.25f;

const char* const kStages[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",         "3_1",
                               "3_2", "3_3", "3_4", "3_5", "3_6", "free_parking"};
const char* const kControls[] = {"Canvas/SteeringWheel", "Canvas/Gear", "Canvas/PedalBreak",
                                 "Canvas/PedalAccel"};

// The road a driver sees straight ahead of the front bumper and straight behind the rear bumper,
// in world units: from the bumper to the edge of the view (the camera's view rectangle, in the
// camera's own frame) or to the first on-screen control that hides the car's width of road.
struct Sight {
    float ahead = 0, behind = 0;
};

struct ViewAheadSession : scenario::Session {
    // The camera's view as the state dump gives it: its position plus and minus half the view's
    // width and height, rotation left out.
    std::array<float, 4> ViewRect(Vec2 screen) {
        auto& camera = Comp<engine::Camera>("Camera");
        const engine::Camera::View v = camera.ViewFor(screen);
        const Vec2 half = screen / (2 * v.pixelsPerUnit);
        return {v.position.x - half.x, v.position.y - half.y, v.position.x + half.x, v.position.y + half.y};
    }

    // The car's rear axle along the screen's height, in world units from the view's middle.
    float AxlePlace(Vec2 screen) {
        const std::array<float, 4> rect = ViewRect(screen);
        const Vec2 centre{(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2};
        return engine::Rotate(Get("CarImage").transform().position().xy() - centre,
                              -Get("Camera").transform().rotation())
            .y;
    }

    Sight Measure(Vec2 screen) {
        const std::array<float, 4> rect = ViewRect(screen);
        const Vec2 centre{(rect[0] + rect[2]) / 2, (rect[1] + rect[3]) / 2};
        const float halfHeight = (rect[3] - rect[1]) / 2;
        const float unitsPerPixel = (rect[3] - rect[1]) / screen.y;
        engine::Transform& car = Get("CarImage").transform();
        // The car's rear axle in the camera's frame; the camera turns with the car, so the car
        // faces straight up the screen.
        const Vec2 axle = engine::Rotate(car.position().xy() - centre, -Get("Camera").transform().rotation());
        const float front = axle.y + kFront, rear = axle.y + kRear;
        float top = halfHeight, bottom = -halfHeight;
        for (const char* control : kControls) {
            const auto c = Corners(control);
            float lo = 1e9f, hi = -1e9f, left = 1e9f, right = -1e9f;
            for (Vec2 p : c) {
                lo = std::min(lo, (p.y - screen.y / 2) * unitsPerPixel);
                hi = std::max(hi, (p.y - screen.y / 2) * unitsPerPixel);
                left = std::min(left, (p.x - screen.x / 2) * unitsPerPixel);
                right = std::max(right, (p.x - screen.x / 2) * unitsPerPixel);
            }
            if (right < axle.x - kCarHalfWidth || left > axle.x + kCarHalfWidth) continue;
            if (lo >= front) top = std::min(top, lo);
            if (hi <= rear) bottom = std::max(bottom, hi);
        }
        return {top - front, rear - bottom};
    }
};

struct ViewAhead : ViewAheadSession, ::testing::WithParamInterface<std::pair<int, int>> {};

// Driving forward the player sees at least three car lengths of road before the front bumper, in
// reverse at least two behind the rear bumper, at every size and in every lesson as the autopilot
// drives it; a car standing in a hold box still has its narrowest margin at least 10 pixels wide
// at 1080 lines; the car's place on the screen never jumps. While the car creeps off its first
// unit of travel the view may still be on its way (it moves with the gear lever).
TEST_P(ViewAhead, ThreeCarLengthsAheadTwoBehindAndHoldBoxMarginsStayVisible) {
    const auto size = GetParam();
    const Vec2 screen{static_cast<float>(size.first), static_cast<float>(size.second)};
    for (const char* stage : kStages) {
        SCOPED_TRACE(std::string(stage) + " at " + std::to_string(size.first) + "x" +
                     std::to_string(size.second));
        Launch("PlayCar", stage, size, "{}", /*autopilot=*/true);
        const std::string s = stage;
        std::optional<std::string> boxPath;
        if (s == "2_3") boxPath = "Stage2_3/TargetFinal2_3";
        if (s[0] == '3') boxPath = "Stage" + s + "/TargetFirst" + s;
        float travelSinceStop = 0;
        Vec2 last = Get("CarImage").transform().position().xy();
        float minAhead = 1e9f, minBehind = 1e9f, minMarginPx = 1e9f;
        int forwardFrames = 0, reverseFrames = 0, boxFrames = 0;
        float place = AxlePlace(screen), maxStep = 0;
        for (int frame = 0; frame < 200 * 60; ++frame) {
            Frames(1);
            if (SceneName() != "PlayCar" || dm().isGameOver) break;
            const Vec2 at = Get("CarImage").transform().position().xy();
            travelSinceStop = dm().speed == 0 ? 0 : travelSinceStop + (at - last).Length();
            last = at;
            // The car's place on the screen glides with the gear: never a jump.
            const float placeNow = AxlePlace(screen);
            maxStep = std::max(maxStep, std::abs(placeNow - place));
            ASSERT_LE(std::abs(placeNow - place), 2.5f)
                << "frame " << frame << ": the car jumps on the screen";
            place = placeNow;
            if (boxPath && dm().countDownNow) {
                const Vec2 box = Comp<engine::BoxCollider2D>(*boxPath).size;
                const float margin = std::min((std::min(box.x, box.y) - 2 * kCarHalfWidth) / 2,
                                              (std::max(box.x, box.y) - kCarLength) / 2);
                const auto rect = ViewRect(screen);
                const float pixelsPerUnitAt1080 = 1080 / (rect[3] - rect[1]);
                minMarginPx = std::min(minMarginPx, margin * pixelsPerUnitAt1080);
                ++boxFrames;
            }
            if (travelSinceStop < 1.0f) continue;
            const Sight sight = Measure(screen);
            if (dm().speed > 0) {
                ++forwardFrames;
                minAhead = std::min(minAhead, sight.ahead);
                ASSERT_GE(sight.ahead, 3 * kCarLength) << "frame " << frame << " driving forward";
            } else if (dm().speed < 0) {
                ++reverseFrames;
                minBehind = std::min(minBehind, sight.behind);
                ASSERT_GE(sight.behind, 2 * kCarLength) << "frame " << frame << " reversing";
            }
        }
        EXPECT_FALSE(dm().isGameOver);
        EXPECT_GT(forwardFrames, 60);
        if (boxPath) {
            EXPECT_GT(boxFrames, 60);
            EXPECT_GE(minMarginPx, 10.0f);
        }
        std::cout << stage << " " << size.first << "x" << size.second
                  << ": ahead >= " << minAhead / kCarLength << " car lengths over " << forwardFrames
                  << " frames, behind >= " << (reverseFrames ? minBehind / kCarLength : 0) << " over "
                  << reverseFrames << " frames"
                  << (boxPath ? ", hold box margin >= " + std::to_string(minMarginPx) + " px at 1080 lines"
                              : "")
                  << ", the car's place moves at most " << maxStep << " units a frame\n";
    }
}

// The car's place follows the gear: in the middle in P, high in reverse, low driving forward;
// after a crash in reverse, the replay puts it straight back in the middle, with no glide from
// where the last try ended.
TEST_F(ViewAheadSession, TheCarsPlaceFollowsTheGearAndAReplayStartsAfresh) {
    const Vec2 screen{1920, 1080};
    Launch("PlayCar", "free_parking", {1920, 1080});
    // The rear axle's place, as a share of the view's height from its middle: the car's middle
    // (5.15 units ahead of the axle) stands in the screen's middle.
    const float standing = -5.15f;
    EXPECT_NEAR(AxlePlace(screen), standing, 0.01f);
    Shift("r");
    Seconds(3);
    ASSERT_LT(dm().speed, 0);
    EXPECT_GT(AxlePlace(screen), 0) << "reversing, the car stands in the upper half";
    EXPECT_GE(Measure(screen).behind, 2 * kCarLength);
    // Backwards into whatever stands behind, then a new try from the panel.
    for (int i = 0; i < 30 * 60 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver);
    Seconds(1.2);
    ASSERT_TRUE(Get("Canvas/GameOverPannel").activeSelf());
    Tap("Canvas/GameOverPannel/ClickReplayButton");
    ASSERT_FALSE(dm().isGameOver);
    EXPECT_NEAR(AxlePlace(screen), standing, 0.01f);
    ShiftToDrive();
    Seconds(3);
    ASSERT_GT(dm().speed, 0);
    EXPECT_LT(AxlePlace(screen), -20) << "driving forward, the car stands low";
    EXPECT_GE(Measure(screen).ahead, 3 * kCarLength);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ViewAhead,
                         ::testing::Values(std::pair{2636, 1080}, std::pair{1920, 1080}, std::pair{1280, 720},
                                           std::pair{1600, 500}),
                         [](const auto& info) {
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

using ViewAheadProgram = scenario::Run;

// The state dump gives the camera's view rectangle: its position plus and minus half the view's
// width and height, in world units, as wide as the window is.
TEST_F(ViewAheadProgram, TheDumpGivesTheCamerasViewRectangle) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, std::pair{1600, 500}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        WriteFile("drive.json", R"([{"t":2,"dump":")" + Path("mid.json") + R"("}])");
        auto r = Headless("--scene PlayCar --stage 1_1 --autopilot --seconds 2.5 --size " +
                          std::to_string(w) + "x" + std::to_string(h) + " --script " + Path("drive.json"));
        ASSERT_EQ(r.status, 0) << r.output;
        const auto dump = ReadJson("mid.json");
        const auto camera = Object(dump, "Camera");
        ASSERT_TRUE(camera.is_object()) << dump.dump().substr(0, 500);
        ASSERT_TRUE(camera["view"].is_array());
        const auto view = camera["view"].get<std::vector<float>>();
        ASSERT_EQ(view.size(), 4u);
        const float cx = camera["position"][0], cy = camera["position"][1];
        EXPECT_NEAR((view[0] + view[2]) / 2, cx, 1e-3);
        EXPECT_NEAR((view[1] + view[3]) / 2, cy, 1e-3);
        EXPECT_NEAR((view[2] - view[0]) / (view[3] - view[1]), static_cast<float>(w) / h, 1e-3);
        // Driving forward up the first straight: the car stands low in the view, the road ahead.
        const auto car = Object(dump, "CarImage");
        const float carY = car["position"][1];
        EXPECT_GE(view[3] - (carY + kFront), 3 * kCarLength);
    }
}

}  // namespace
