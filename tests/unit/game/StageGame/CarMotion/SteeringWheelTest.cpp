#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/OnScreenControls.h"
#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::AngleDelta;
using cartest::CarMotionFixture;

namespace {

struct SteeringWheelTest : CarMotionFixture {
    Controls controls;

    void LoadControls() {
        Load([&](engine::Scene& s) { controls = MakeControls(s, MakeCanvas(s)); });
        Frame();
    }
    game::SteeringWheel& wheel() { return *controls.wheel; }
    // A point on a circle round the wheel's centre, `deg` clockwise from the top.
    static engine::Vec2 Rim(float deg, float radius = 120) {
        const float rad = deg * engine::kDegToRad;
        return kWheelCentre + engine::Vec2{std::sin(rad), std::cos(rad)} * radius;
    }
    // Moves a finger that is already down along the rim from `fromDeg` to `toDeg`, a frame per
    // `stepDeg`. Steps stay off the vertical through the centre (see the start angles used).
    void Circle(int finger, float fromDeg, float toDeg, float stepDeg = 10) {
        const int steps = static_cast<int>(std::lround(std::fabs(toDeg - fromDeg) / stepDeg));
        const float step = toDeg > fromDeg ? stepDeg : -stepDeg;
        for (int i = 1; i <= steps; ++i) Move(finger, Rim(fromDeg + step * static_cast<float>(i)));
    }
    float imageRotation() const { return controls.wheelObject->transform().localRotation(); }
    float axisValue() const { return engine::OnScreenControls::Current().GetAxis("Horizontal"); }
};

TEST_F(SteeringWheelTest, TouchDownIsLogged) {
    LoadControls();
    Down(0, Rim(5));
    Up(0, Rim(5));
    Down(1, Rim(45));
    EXPECT_EQ(LogCount("SWDown"), 2);
}

TEST_F(SteeringWheelTest, CirclingKeepsAddingPastTheBottomAndTheTopUpToTheLock) {
    LoadControls();
    Down(0, Rim(5));
    Circle(0, 5, 265);  // past the bottom
    EXPECT_GT(wheel().Angle(), 240);
    EXPECT_LE(wheel().Angle(), 260);
    Circle(0, 265, 365);  // past the top: more than one turn
    EXPECT_GT(wheel().Angle(), 330);
    Circle(0, 365, 755);
    EXPECT_FLOAT_EQ(wheel().Angle(), 520) << "held at the lock";
    EXPECT_FLOAT_EQ(wheel().Value(), 1);
    EXPECT_NEAR(AngleDelta(0, imageRotation()), AngleDelta(0, -520), 1e-3) << "image turned clockwise";
    // The finger's reference followed it beyond the lock: turning back moves the wheel at once.
    Circle(0, 755, 725);
    EXPECT_NEAR(wheel().Angle(), 490, 1e-3);
}

TEST_F(SteeringWheelTest, TheWheelGivesTheFrontWheelAngleAndTheAxis) {
    const struct {
        float toDeg;  // from the top, clockwise; the finger starts at 5 or -5 degrees
        float angle;
        float handleAngle;
    } cases[] = {{5 + 260, 260, -22.5f}, {-5 - 260, -260, 22.5f}, {5 + 725, 520, -45}, {-5 - 725, -520, 45}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.toDeg);
        LoadControls();
        const float from = c.toDeg > 0 ? 5 : -5;
        Down(0, Rim(from));
        // Fine steps: each crossing of the vertical through the centre misses a step or two.
        Circle(0, from, c.toDeg, 1);
        Frame();  // the per-frame step writes handleAngle from the value of the frame before
        EXPECT_NEAR(wheel().Angle(), c.angle, 3);
        EXPECT_NEAR(wheel().Value(), wheel().Angle() / 520, 1e-6);
        EXPECT_NEAR(axisValue(), wheel().Value(), 1e-6);
        EXPECT_NEAR(wheel().conversionAngle, wheel().Value() * 45, 1e-5);
        EXPECT_FLOAT_EQ(dm().handleAngle, -wheel().conversionAngle);
        EXPECT_NEAR(dm().handleAngle, c.handleAngle, 0.3f);
    }
}

TEST_F(SteeringWheelTest, MovesNearTheCentreDoNotTurnTheWheel) {
    const struct {
        float radius;
        float angle;
    } cases[] = {{19, 0}, {21, 40}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        LoadControls();
        Down(0, Rim(5));
        Move(0, Rim(45, c.radius));
        EXPECT_NEAR(wheel().Angle(), c.angle, 1e-3);
    }
    // The reference angle still follows the finger near the centre: the next move out turns the
    // wheel only by what it adds from there.
    LoadControls();
    Down(0, Rim(5));
    Move(0, Rim(90, 10));
    Move(0, Rim(100));
    EXPECT_NEAR(wheel().Angle(), 10, 1e-3);
}

TEST_F(SteeringWheelTest, ReleasedItReturnsFasterTheFasterTheCarGoes) {
    const struct {
        float speed;
        double stillTurnedAt;
        double centredAt;
    } cases[] = {
        {1.0f, 2.8, 3.0},   // 520 degrees at 180 per second: about 2.9 s
        {-1.0f, 2.8, 3.0},  // reversing too
        {2.0f, 1.35, 1.5},  // 360 per second at top speed
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed);
        LoadControls();
        Down(0, Rim(5));
        Circle(0, 5, 725);
        ASSERT_FLOAT_EQ(wheel().Angle(), 520);
        dm().speed = c.speed;
        input.FingerUp(0, Rim(725));
        Seconds(c.stillTurnedAt);
        EXPECT_GT(wheel().Angle(), 0);
        Seconds(c.centredAt - c.stillTurnedAt);
        EXPECT_EQ(wheel().Angle(), 0);
        EXPECT_EQ(wheel().Value(), 0);
        EXPECT_NEAR(AngleDelta(0, imageRotation()), 0, 1e-4);
    }
}

TEST_F(SteeringWheelTest, ReleasedAtAStandstillItStaysTurnedUntilTheCarMoves) {
    LoadControls();
    Down(0, Rim(-5));
    Circle(0, -5, -95);
    Up(0, Rim(-95));
    dm().speed = 0;
    Seconds(3);
    EXPECT_NEAR(wheel().Angle(), -90, 1e-3);
    dm().speed = -1;
    Seconds(0.25);
    EXPECT_NEAR(wheel().Angle(), -90 + 45, 3.1f);
}

TEST_F(SteeringWheelTest, ASecondFingerTakesTheWheelOver) {
    LoadControls();
    dm().speed = 1;
    Down(0, Rim(5));
    Circle(0, 5, 95);
    ASSERT_NEAR(wheel().Angle(), 90, 1e-3);
    Down(1, Rim(185));  // on the other side of the rim; its own reference angle
    Move(0, Rim(135));  // the first finger's drags no longer count
    EXPECT_NEAR(wheel().Angle(), 90, 1e-3);
    Move(1, Rim(205));
    EXPECT_NEAR(wheel().Angle(), 110, 1e-3);
    Up(0, Rim(135));  // nor its release: the wheel stays held and does not return
    Seconds(0.5);
    EXPECT_NEAR(wheel().Angle(), 110, 1e-3);
    Up(1, Rim(205));
    Seconds(0.5);
    EXPECT_LT(wheel().Angle(), 110 - 60);
}

TEST_F(SteeringWheelTest, WhileTheAttemptIsOverTheWheelIsFrozen) {
    LoadControls();
    dm().speed = 1;
    Down(0, Rim(5));
    Circle(0, 5, 95);
    Frame();
    const float value = wheel().Value();
    const float image = imageRotation();
    const float handleAngle = dm().handleAngle;
    ASSERT_NE(handleAngle, 0);
    dm().isGameOver = true;
    Circle(0, 95, 175);
    EXPECT_NEAR(wheel().Angle(), 170, 1e-3) << "touches still turn it";
    Up(0, Rim(175));
    Seconds(1);
    EXPECT_NEAR(wheel().Angle(), 170, 1e-3) << "and it does not return";
    EXPECT_EQ(wheel().Value(), value);
    EXPECT_EQ(imageRotation(), image);
    EXPECT_EQ(dm().handleAngle, handleAngle);
}

TEST_F(SteeringWheelTest, HidingCentresTheWheelAndShowingItAgainRunsItOnce) {
    LoadControls();
    Down(0, Rim(5));
    Circle(0, 5, 185);
    Up(0, Rim(185));
    controls.wheelObject->SetActive(false);
    EXPECT_EQ(wheel().Angle(), 0);
    EXPECT_EQ(wheel().Value(), 0);
    EXPECT_EQ(imageRotation(), 0);
    EXPECT_FALSE(wheel().axis.tracked());
    EXPECT_EQ(axisValue(), 0);
    controls.wheelObject->SetActive(true);
    Frame();
    EXPECT_TRUE(wheel().axis.tracked());
    EXPECT_EQ(dm().handleAngle, 0);

    // Turned again and released at creeping speed: one return step per frame, not two.
    Down(0, Rim(5));
    Circle(0, 5, 95);
    dm().speed = 1;
    Up(0, Rim(95));
    Seconds(0.25);
    EXPECT_NEAR(wheel().Angle(), 90 - 45, 3.1f);
}

}  // namespace
