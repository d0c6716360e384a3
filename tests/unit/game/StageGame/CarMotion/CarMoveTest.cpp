/*
 * Puts the car alone into a scene, writes gear, pedals, speed and steering angle straight into the
 * game state, lets simulated time run and checks where the car, camera, tyres, lights and sounds
 * end up. LoadCar has to come first, because it builds the scene that the car pointers lead into;
 * tests with a table of cases call it again for each case. Drive then sets the input, and nothing
 * reacts until Frame, Frames or Seconds runs the loop. Tests that leave the scene take their last
 * facts from a static record filled while it unloads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::AngleDelta;
using cartest::CarMotionFixture;

namespace {

// Writes down, when the scene unloads, what the two sounds were doing at that moment. Made before
// the sources, so it is switched off before they are; the record outlives the scene.
struct SoundsRecord {
    // Stays false until OnDisable has run, which tells a real record from untouched defaults.
    bool seen = false;
    // The defaults are the opposite of what the tests expect at unload (stopped, volume 1), so a
    // record that was not filled in makes them fail.
    bool idlePlaying = true, backgroundPlaying = true;
    float idleVolume = -1, backgroundVolume = -1;
};
class SoundsAtUnload : public engine::Component {
public:
    static inline SoundsRecord record;

    // Not owned. OnDisable reads both pointers without a null check, so LoadCar sets them in the
    // same load that creates the component.
    engine::AudioSource* idle = nullptr;
    engine::AudioSource* background = nullptr;
    void OnDisable() override {
        record = {true, idle->isPlaying(), background->isPlaying(), idle->volume(), background->volume()};
    }
};

// The car alone on the reference screen; the test writes the driver's input into the game state.
struct CarMoveTest : CarMotionFixture {
    Car car;
    engine::SceneObject* probe = nullptr;

    void LoadCar(const std::function<void(engine::Scene&)>& more = {}) {
        Load([&](engine::Scene& s) {
            // Only the object has to be older than the car. Its component is added after MakeCar,
            // once there are sources to hand to it.
            probe = &s.CreateObject("Probe");
            car = MakeCar(s);
            auto& sounds = probe->AddComponent<SoundsAtUnload>();
            sounds.idle = car.idle;
            sounds.background = car.background;
            // Runs last but still inside the load, so a wall added here exists before the first
            // frame. The empty default is skipped.
            if (more) more(s);
        });
        // Cleared after the load, not before it: a previous scene that goes away during the load
        // would write its own sounds into the record.
        SoundsAtUnload::record = {};
    }
    // Runs no frame itself; the values take effect with the next one and stay until something
    // writes them again. The game-over and clear flags are left alone.
    void Drive(const char* gear, bool accel, bool brake, float speed, float handleAngle) {
        dm().gearPos = gear;
        dm().accelPedal = accel;
        dm().breakPedal = brake;
        dm().speed = speed;
        dm().handleAngle = handleAngle;
    }
    engine::Vec3 position() const { return car.object->transform().position(); }
    // In degrees. The tests compare it through AngleDelta, so that a full turn more or less makes
    // no difference.
    float heading() const { return car.object->transform().rotation(); }
};

TEST_F(CarMoveTest, RunsStraightAtSixWorldUnitsPerSecondPerUnitOfSpeed) {
    struct Case {
        const char* gear;
        bool accel;
        float speed;  // held there by the speed model
        // Speed times 6 after one second: 2.0 gives 12 and -1.0 gives -6. The sign comes from the
        // speed, and the pedal makes no difference to the distance.
        float expectedY;
    };
    const Case cases[] = {
        {"d", true, 2.0f, 12.0f},   {"d", false, 1.0f, 6.0f}, {"r", false, -1.0f, -6.0f},
        {"r", true, -2.0f, -12.0f}, {"p", true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gear) + " at " + std::to_string(c.speed));
        LoadCar();
        Drive(c.gear, c.accel, false, c.speed, 0);
        Seconds(1);
        EXPECT_NEAR(position().x, 0, 1e-4);
        EXPECT_NEAR(position().y, c.expectedY, 1e-3);
        EXPECT_NEAR(AngleDelta(0, heading()), 0, 1e-4);
    }
}

TEST_F(CarMoveTest, TurnsByTheSquareOfTheSteeringAngleAndTheSpeedOnAFixedRadius) {
    struct Case {
        const char* gear;
        bool accel;
        float speed;
        float handleAngle;
        // Equals speed * angle * |angle| * 2 / 225. Full lock at speed 2 gives 2 * 2025 * 2 / 225
        // = 36, and 22.5 degrees at speed 1 gives 4.5.
        float degPerSec;  // positive counter-clockwise
        // Road speed divided by turn rate in radians: 12 / 0.628 = 19.1. Both grow with the speed,
        // so it cancels out and the circle depends on the steering angle alone.
        float radius;
    };
    const Case cases[] = {
        {"d", true, 2.0f, 45, 36, 19.1f},     // full lock at top speed
        {"d", false, 1.0f, 45, 18, 19.1f},    // the same circle at creeping speed
        {"d", false, 1.0f, -45, -18, 19.1f},  // a negative angle turns clockwise
        {"r", false, -1.0f, 45, -18, 19.1f},  // reversing with a positive angle turns clockwise
        {"r", true, -2.0f, 45, -36, 19.1f},
        {"d", false, 1.0f, 22.5f, 4.5f, 76.4f},  // half the angle, a quarter of the turn
    };
    // Two seconds keep the largest turn at 72 degrees, well below the 180 at which a signed
    // difference would change sign.
    const float seconds = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gear) + " speed " + std::to_string(c.speed) + " angle " +
                     std::to_string(c.handleAngle));
        LoadCar();
        Drive(c.gear, c.accel, false, c.speed, c.handleAngle);
        Seconds(seconds);
        const float turned = AngleDelta(0, heading());
        EXPECT_NEAR(turned, c.degPerSec * seconds, 0.01f);
        // The car starts at the origin, so its distance from there is the chord of the arc it
        // drove.
        const float chord = position().Length();
        // A chord is 2 * r * sin(turn / 2), solved here for r. The absolute value keeps the radius
        // positive for clockwise turns.
        const float radius = chord / (2 * std::sin(std::fabs(turned) * engine::kDegToRad / 2));
        EXPECT_NEAR(radius, c.radius, 0.1f);
    }
}

TEST_F(CarMoveTest, StandingStillDoesNotTurnWhateverTheWheel) {
    LoadCar();
    // P with a leftover speed of 1.5. One frame at that speed would move the car 0.15 units, so
    // the position check below also shows that the speed is cleared before the car moves.
    Drive("p", true, false, 1.5f, 45);
    Seconds(1);
    EXPECT_EQ(dm().speed, 0);
    EXPECT_NEAR(AngleDelta(0, heading()), 0, 1e-5);
    EXPECT_NEAR(position().Length(), 0, 1e-5);
}

TEST_F(CarMoveTest, CameraTurnsWithTheCarAndStaysOnIt) {
    LoadCar();
    Drive("d", true, false, 2.0f, 45);
    // Turns the car by 36 * 1.5 = 54 degrees, enough for a camera that kept its own rotation to
    // show up.
    Seconds(1.5);
    const engine::Transform& camera = car.camera->transform();
    EXPECT_NEAR(AngleDelta(heading(), camera.rotation()), 0, 1e-4);
    EXPECT_NEAR(camera.position().x, position().x, 1e-4);
    EXPECT_NEAR(camera.position().y, position().y, 1e-4);
    EXPECT_EQ(camera.position().z, -10) << "the camera keeps its depth";
}

TEST_F(CarMoveTest, TyresTakeTheDeflectionOfTheFrameInWhichTheAngleChanged) {
    LoadCar();
    Drive("d", false, false, 1.0f, 0);
    // One frame with the wheel straight, so that the first step is a real change of angle.
    Frame();
    // At 60 frames per second the deflection is handleAngle * 45 / 60 relative to the car.
    const struct {
        float handleAngle;
        float tyreLocal;
    } steps[] = {{30, 22.5f}, {30, 22.5f}, {-20, -15}, {0, 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.handleAngle);
        dm().handleAngle = step.handleAngle;
        // The angle is constant over these five frames. The deflection must hold, neither adding
        // up from frame to frame nor falling back; the repeated 30 checks the same across two
        // writes.
        Frames(5);
        EXPECT_NEAR(AngleDelta(0, car.tireLeft->transform().localRotation()), step.tyreLocal, 1e-3);
        EXPECT_NEAR(AngleDelta(0, car.tireRight->transform().localRotation()), step.tyreLocal, 1e-3);
    }
}

TEST_F(CarMoveTest, CarBodyShowsTheChosenColour) {
    const struct {
        int stored;
        const char* sprite;
        bool warned;
    } cases[] = {{0, "car_body_0", false},
                 {7, "car_body_7", false},
                 {12, "car_body_0", true},
                 {-1, "car_body_0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        LoadCar();
        // Stored after the load but before the first frame, which is when the car picks its
        // sprite.
        dm().SetCarColor(c.stored);
        Frame();
        const auto* renderer = car.body->GetComponent<engine::SpriteRenderer>();
        ASSERT_TRUE(renderer->sprite);
        EXPECT_EQ(renderer->sprite->name, c.sprite);
        // Counts log lines that carry this case's number. No stored value in the table is the
        // start of another, so one case's warning does not count for the next.
        int warnings = 0;
        for (const std::string& line : logLines)
            warnings += line.find("car_color " + std::to_string(c.stored)) != std::string::npos;
        EXPECT_EQ(warnings, c.warned ? 1 : 0);
    }
}

TEST_F(CarMoveTest, HittingAnObstacleEndsTheAttemptOnlyBeforeTheClear) {
    struct Case {
        const char* tag;
        bool clearStage;
        bool crash;
    };
    // A crash needs both the tag and a stage not yet cleared; the second and third cases each take
    // one of the two away.
    const Case cases[] = {{"Respawn", false, true}, {"Respawn", true, false}, {"Untagged", false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tag) + (c.clearStage ? " after the clear" : ""));
        // A wall across the road 9 units ahead: the car's nose meets it after 7 units. The car
        // creeps, so the idle sound plays until a crash fades it.
        LoadCar([&](engine::Scene& s) { MakeBlock(s, "Wall", c.tag, {0, 10}, {20, 2}); });
        Drive("d", false, false, 1.0f, 0);
        dm().clearStage = c.clearStage;
        // At 6 units a second the wall is reached after about 1.2 s, which leaves time for the
        // crash fade. A car that is not stopped gets to 24, hence the limit of 20 below.
        Seconds(4);
        EXPECT_EQ(dm().isGameOver, c.crash);
        EXPECT_EQ(car.crashEffect->activeSelf(), c.crash);
        if (c.crash) {
            EXPECT_LT(position().y, 7.3f) << "the car stops where it hit";
            EXPECT_FALSE(car.idle->isPlaying()) << "the idle sound faded out in 0.6 s";
            EXPECT_EQ(car.idle->volume(), 1);
        } else {
            EXPECT_GT(position().y, 20) << "the car drives on";
            EXPECT_TRUE(car.idle->isPlaying());
        }
    }
}

TEST_F(CarMoveTest, AfterACrashTheBackKeyIsIgnored) {
    LoadCar([&](engine::Scene& s) { MakeBlock(s, "Wall", "Respawn", {0, 10}, {20, 2}); });
    Drive("d", true, false, 2.0f, 0);
    Seconds(2);
    ASSERT_TRUE(dm().isGameOver);
    // Read after the crash, so that only the key press could change it.
    const int adCount = dm().GetAdCount();
    input.KeyDown(engine::Key::Escape);
    Frame();
    input.KeyUp(engine::Key::Escape);
    // Longer than the 0.4 s fade, so a scene change started by the key would have happened by now.
    Seconds(1);
    EXPECT_EQ(dm().GetAdCount(), adCount);
    EXPECT_EQ(sceneName(), "PlayCar");
}

TEST_F(CarMoveTest, BackKeyFadesBothSoundsAndGoesToTheSelectionScreen) {
    LoadCar();
    Frame();
    car.background->Play();
    const int adCount = dm().GetAdCount();
    input.KeyDown(engine::Key::Escape);
    Frame();
    input.KeyUp(engine::Key::Escape);
    EXPECT_EQ(dm().GetAdCount(), adCount + 1);
    // With the key's own frame this is about halfway through the 0.4 s fade, so the volume is near
    // 0.5.
    Seconds(0.2);
    EXPECT_GT(car.idle->volume(), 0.3f);
    EXPECT_LT(car.idle->volume(), 0.7f);
    EXPECT_FLOAT_EQ(car.background->volume(), car.idle->volume());
    EXPECT_EQ(sceneName(), "PlayCar");
    Seconds(0.25);
    EXPECT_EQ(sceneName(), "SelectStage");
    // The car's scene has been left, so from here the static record is read and no longer the
    // car's pointers.
    ASSERT_TRUE(SoundsAtUnload::record.seen);
    EXPECT_FALSE(SoundsAtUnload::record.idlePlaying);
    EXPECT_FALSE(SoundsAtUnload::record.backgroundPlaying);
    EXPECT_EQ(SoundsAtUnload::record.idleVolume, 1);
    EXPECT_EQ(SoundsAtUnload::record.backgroundVolume, 1);
}

TEST_F(CarMoveTest, BackKeyPressedAgainDuringTheFadeCountsAgainAndTheFirstFadeLeaves) {
    LoadCar();
    Frame();
    const int adCount = dm().GetAdCount();
    for (int press = 0; press < 2; ++press) {
        input.KeyDown(engine::Key::Escape);
        Frame();
        input.KeyUp(engine::Key::Escape);
        // Each round takes a frame plus 0.2 s. After two rounds 0.43 s have passed since the first
        // press but 0.22 s since the second, so a fade that started over would still be in
        // PlayCar.
        Seconds(0.2);
    }
    EXPECT_EQ(dm().GetAdCount(), adCount + 2);
    EXPECT_EQ(sceneName(), "SelectStage") << "0.4 s after the first press";
}

TEST_F(CarMoveTest, HomeButtonFadesAndGoesToTheMainMenuWithoutCounting) {
    LoadCar();
    Frame();
    const int adCount = dm().GetAdCount();
    car.background->Play();
    car.move->ClickHomeButton();
    Seconds(0.3);
    EXPECT_EQ(sceneName(), "PlayCar") << "the fade takes 0.4 s";
    Seconds(0.15);
    EXPECT_EQ(sceneName(), "MainMenu");
    EXPECT_EQ(dm().GetAdCount(), adCount);
    EXPECT_FALSE(SoundsAtUnload::record.backgroundPlaying);
    EXPECT_EQ(SoundsAtUnload::record.backgroundVolume, 1);
}

TEST_F(CarMoveTest, LightsFollowGearAndBrakeAtTheFixedStepAndAreSwitchedOncePerChange) {
    LoadCar();
    auto& reverse = car.reverseLight->AddComponent<cartest::ActivityCounter>();
    auto& brake = car.breakLight->AddComponent<cartest::ActivityCounter>();
    Frame();
    struct Step {
        const char* gear;
        bool brake;
        bool hideLightsFirst;  // someone else (the scene's reset) hides the lights meanwhile
        bool reverseOn;
        bool brakeOn;
    };
    // In the fourth step the brake is still held but its light stays off: the pedal has not
    // changed since the outside hide, so nothing switches the light back on until it is released
    // and pressed again.
    const Step steps[] = {
        {"r", false, false, true, false},  {"r", true, false, true, true},
        {"r", true, true, false, false},  // same gear and brake: the car does not switch them again
        {"n", true, false, false, false},  {"d", false, false, false, false},
        {"r", true, false, true, true},    {"p", false, false, false, false},
        {"p", false, false, false, false},
    };
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& st = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + " gear " + st.gear);
        // Goes around the car, which reacts to changes of gear and pedal and not to the state of
        // the lights.
        if (st.hideLightsFirst) {
            car.reverseLight->SetActive(false);
            car.breakLight->SetActive(false);
        }
        dm().gearPos = st.gear;
        dm().breakPedal = st.brake;
        Frames(3);  // at least one fixed step
        EXPECT_EQ(car.reverseLight->activeSelf(), st.reverseOn);
        EXPECT_EQ(car.breakLight->activeSelf(), st.brakeOn);
    }
    // Two shifts into R, two out of it (one of them the outside hide); the same for the brake.
    EXPECT_EQ(reverse.enables, 2);
    EXPECT_EQ(reverse.disables, 2);
    EXPECT_EQ(brake.enables, 2);
    EXPECT_EQ(brake.disables, 2);
}

TEST_F(CarMoveTest, IdleSoundGivesWayToTheAcceleratorAndComesBackAtFullVolume) {
    LoadCar();
    Frame();
    ASSERT_TRUE(car.idle->isPlaying());
    EXPECT_EQ(car.idle->volume(), 1);
    dm().accelPedal = true;
    Seconds(0.2);
    // Half of the 0.4 s fade. One frame is worth about 0.04 of volume, so the tolerance allows for
    // a frame either way.
    EXPECT_NEAR(car.idle->volume(), 0.5f, 0.06f);
    Seconds(0.3);
    EXPECT_FALSE(car.idle->isPlaying());
    EXPECT_EQ(car.idle->volume(), 1) << "the fade leaves the volume at 1";
    Seconds(1);
    EXPECT_FALSE(car.idle->isPlaying()) << "not while the accelerator is held";
    dm().accelPedal = false;
    Frames(2);
    EXPECT_TRUE(car.idle->isPlaying());
    EXPECT_EQ(car.idle->volume(), 1);
}

TEST_F(CarMoveTest, AfterACrashAndAReplayTheIdleSoundNoLongerGivesWay) {
    LoadCar([&](engine::Scene& s) { MakeBlock(s, "Wall", "Respawn", {0, 10}, {20, 2}); });
    Drive("d", true, false, 2.0f, 0);
    Seconds(2);
    ASSERT_TRUE(dm().isGameOver);
    dm().accelPedal = false;
    Seconds(1);
    EXPECT_FALSE(car.idle->isPlaying()) << "never restarted while the attempt is over";

    // The replay as the scene set-up does it: car back at the start in P, idle started by hand.
    car.object->transform().SetPosition({0, 0, 0});
    car.object->transform().SetRotation(0);
    // P also holds the car at a standstill while the accelerator is pressed below, whatever speed
    // is left over.
    dm().gearPos = "p";
    dm().isGameOver = false;
    car.idle->Play();
    Frame();
    dm().accelPedal = true;
    // Twice the time in which the idle sound fell silent in the test without a crash.
    Seconds(1);
    EXPECT_TRUE(car.idle->isPlaying());
    EXPECT_EQ(car.idle->volume(), 1);
}

}  // namespace
