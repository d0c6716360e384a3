/*
 * Checks DataManager::SetSpeed, which turns the gear, the two pedals and the frame time into a new
 * speed. Tests set the public fields directly, then advance the clock and call the model through
 * Step or RunFor. Speed carries over from one call to the next, so a test that wants a known start
 * must assign it.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "game/GameManager/DataManager.h"
#include "tests/unit/game/GameFixture.h"

using game::DataManager;

namespace {

// The speed model on a bare state object, one SetSpeed per simulated frame.
struct SpeedModel : gametest::EngineFixture {
    // Filled in when the scene's builder runs, so it is valid only after LoadSceneNow. The scene
    // owns the component.
    DataManager* dm = nullptr;
    // The base SetUp comes first because it creates the engine. No engine frame is run, so the
    // speed changes only through the explicit SetSpeed calls.
    void SetUp() override {
        EngineFixture::SetUp();
        eng->scenes().Register(
            "S", [&](engine::Scene& s) { dm = &s.CreateObject("DM").AddComponent<DataManager>(); });
        eng->scenes().LoadSceneNow("S");
    }
    // Advances the clock by dt and runs the model once, as the car does each frame.
    void Step(float dt = 1.0f / 60) {
        // SetSpeed takes no argument and reads the frame time from the clock, so the clock must
        // move first.
        engine::Time::BeginFrame(dt);
        dm->SetSpeed();
    }
    // Half a frame is added before truncating, so that a quotient such as 113.9999 for 1.9 s still
    // gives 114 frames.
    float RunFor(float seconds, float dt = 1.0f / 60) {
        const int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) Step(dt);
        return dm->speed;
    }
};

struct LawCase {
    const char* gear;
    bool accel;
    bool brake;
    float start;
    float expectedAfterOneFrame;  // dt = 0.1 s
};

// The rows imply these rates per second: accelerator 2, brake 6, creep and rolling drag 0.5. With
// dt = 0.1, braking from 2.0 gives 1.4, and coasting in "d" from 1.5 gives 1.45, heading for the
// creep speed 1.0. An unknown gear such as "x" leaves the speed as it was.
TEST_F(SpeedModel, EachLawOfTheTableForOneFrame) {
    const float dt = 0.1f;
    const LawCase cases[] = {
        {"p", true, true, 1.5f, 0.0f},      {"p", false, false, -1.0f, 0.0f},
        {"d", true, false, 0.0f, 0.2f},     {"d", true, true, 0.0f, 0.2f},  // below top: brake not looked at
        {"d", true, false, 2.0f, 2.0f},     {"d", true, true, 2.0f, 1.4f},
        {"d", false, true, 1.0f, 0.4f},     {"d", false, false, 0.0f, 0.05f},
        {"d", false, false, 1.5f, 1.45f},   {"d", false, false, 1.0f, 1.0f},
        {"r", true, false, 0.0f, -0.2f},    {"r", true, false, -2.0f, -2.0f},
        {"r", true, true, -2.0f, -1.4f},    {"r", false, true, -1.0f, -0.4f},
        {"r", false, false, 0.0f, -0.05f},  {"r", false, false, -1.5f, -1.45f},
        {"n", true, true, 1.0f, 0.4f},      {"n", true, false, 1.3f, 1.3f},
        {"n", true, false, -1.3f, -1.3f},   {"n", false, false, 1.0f, 0.95f},
        {"n", false, false, -1.0f, -0.95f}, {"n", false, false, 0.0f, 0.0f},
        {"x", true, false, 0.7f, 0.7f},
    };
    for (const LawCase& c : cases) {
        dm->gearPos = c.gear;
        dm->accelPedal = c.accel;
        dm->breakPedal = c.brake;
        dm->speed = c.start;
        Step(dt);
        SCOPED_TRACE(std::string(c.gear) + " accel=" + std::to_string(c.accel) +
                     " brake=" + std::to_string(c.brake) + " from " + std::to_string(c.start));
        EXPECT_NEAR(dm->speed, c.expectedAfterOneFrame, 1e-5);
    }
}

TEST_F(SpeedModel, FiguresAtSixtyFramesPerSecond) {
    dm->gearPos = "d";
    dm->accelPedal = true;
    EXPECT_NEAR(RunFor(1.0f), 2.0f, 1e-5);  // top speed in 1 s
    dm->speed = 0;
    dm->accelPedal = false;
    // Creep adds 0.5 per second, so 1.9 s gives 0.95; the next 0.1 s continues from there to 1.0.
    EXPECT_LT(RunFor(1.9f), 1.0f);
    EXPECT_NEAR(RunFor(0.1f), 1.0f, 1e-5);  // creep reached in 2 s
    dm->speed = 2.0f;
    dm->breakPedal = true;
    EXPECT_NEAR(RunFor(1.0f / 3), 0.0f, 1e-5);  // stops from top speed in 1/3 s
    dm->breakPedal = false;
    dm->gearPos = "n";
    dm->speed = 2.0f;
    EXPECT_GT(RunFor(3.9f), 0.0f);
    EXPECT_NEAR(RunFor(0.1f), 0.0f, 1e-4);  // rolls to rest in 4 s
    dm->gearPos = "r";
    dm->accelPedal = true;
    dm->speed = 0;
    EXPECT_NEAR(RunFor(1.0f), -2.0f, 1e-5);
}

// At dt = 0.05 one brake step is 0.3, more than the start of 0.05, so without a stop at zero the
// car would jump to -0.25. From 2.0 it takes seven steps, well inside the 30 run here.
TEST_F(SpeedModel, BrakeNeverChangesTheSign) {
    for (const char* gear : {"d", "r", "n"}) {
        for (float start : {0.05f, -0.05f, 2.0f, -2.0f}) {
            dm->gearPos = gear;
            dm->accelPedal = false;
            dm->breakPedal = true;
            dm->speed = start;
            for (int i = 0; i < 30; ++i) {
                Step(0.05f);
                ASSERT_GE(dm->speed * start, 0.0f) << gear << " from " << start;
            }
            EXPECT_EQ(dm->speed, 0.0f);
        }
    }
}

// At 2.0 the brake applies and gives 1.9; below the top the accelerator wins and gives about
// 1.933. Holding both pedals therefore makes the speed swing just under the top.
TEST_F(SpeedModel, SawToothAtTopSpeedWithBothPedals) {
    dm->gearPos = "d";
    dm->accelPedal = true;
    dm->breakPedal = true;
    dm->speed = 2.0f;
    const float dt = 1.0f / 60;
    Step(dt);
    EXPECT_NEAR(dm->speed, 2.0f - 6.0f * dt, 1e-5);  // brake rule at top speed
    Step(dt);
    EXPECT_NEAR(dm->speed, 2.0f - 6.0f * dt + 2.0f * dt, 1e-5);  // then the accelerator again
}

TEST_F(SpeedModel, RollingBackInDriveCreepsForwardAgain) {
    dm->gearPos = "d";
    dm->speed = -1.0f;
    RunFor(1.0f);
    EXPECT_NEAR(dm->speed, -0.5f, 1e-4);
    // From -0.5 the creep needs 3 s to reach 1.0; the fourth second shows that it holds there.
    RunFor(4.0f);
    EXPECT_NEAR(dm->speed, 1.0f, 1e-5);
    dm->gearPos = "p";
    Step();
    EXPECT_EQ(dm->speed, 0.0f);  // P stops at once
}

}  // namespace
