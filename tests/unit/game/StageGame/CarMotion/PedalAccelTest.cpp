/*
 * Puts fingers on the accelerator of a loaded scene and checks the pedal flag, the sprite, the
 * gear hint and the sound. Every test loads first, because that fills the controls which sound()
 * and the checks read. A touch shows in the flag and the sprite without a wait, while the sound
 * needs simulated time to pass, as its silent start and its fade hold back a new press.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::CarMotionFixture;
using cartest::SpriteName;

namespace {

struct PedalAccelTest : CarMotionFixture {
    Controls controls;

    void LoadControls() {
        Load([&](engine::Scene& s) { controls = MakeControls(s, MakeCanvas(s)); });
        Frame();
    }
    engine::AudioSource& sound() { return *controls.accelSound; }
    // Past the pedal's silent start, so that its sound answers the pedal.
    void LoadControlsPastTheSilentStart() {
        LoadControls();
        Seconds(0.5);
        // A fatal assertion needs a function returning void, and it leaves only this helper.
        ASSERT_FALSE(sound().isPlaying());
    }
};

TEST_F(PedalAccelTest, PressingInParkShowsTheBrakeAndGearHintUntilRelease) {
    // Only the hint depends on the gear; the flag and the sprite must react alike in all three.
    const struct {
        const char* gear;
        bool hint;
    } cases[] = {{"p", true}, {"d", false}, {"r", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gear);
        LoadControls();
        dm().gearPos = c.gear;
        Down(0, kAccelCentre);
        EXPECT_TRUE(dm().accelPedal);
        EXPECT_EQ(controls.hintObject->activeSelf(), c.hint);
        EXPECT_EQ(SpriteName(controls.accelObject), "pedal_accel_on");
        Up(0, kAccelCentre);
        EXPECT_FALSE(dm().accelPedal);
        EXPECT_FALSE(controls.hintObject->activeSelf());
        EXPECT_EQ(SpriteName(controls.accelObject), "pedal_accel_off");
    }
}

TEST_F(PedalAccelTest, ASecondFingerIsIgnoredAndEitherReleaseLetsGo) {
    for (int firstToLift : {0, 1}) {
        SCOPED_TRACE("finger " + std::to_string(firstToLift) + " lifts first");
        LoadControls();
        dm().gearPos = "p";
        Down(0, kAccelCentre);
        controls.hintObject->SetActive(false);  // so a second press that acted would show it again
        Down(1, kAccelCentre + engine::Vec2{20, 20});
        EXPECT_TRUE(dm().accelPedal);
        EXPECT_FALSE(controls.hintObject->activeSelf()) << "the second press does nothing";
        // In the second pass finger 1 lifts, whose press was ignored, and the pedal still lets go
        // with finger 0 down.
        Up(firstToLift, kAccelCentre);
        EXPECT_FALSE(dm().accelPedal);
        EXPECT_EQ(SpriteName(controls.accelObject), "pedal_accel_off");
        Down(firstToLift, kAccelCentre);
        EXPECT_TRUE(dm().accelPedal) << "with the pedal released, a press counts again";
    }
}

TEST_F(PedalAccelTest, APressDuringTheSilentStartIsHeardOnlyAfterIt) {
    LoadControls();
    EXPECT_TRUE(sound().isPlaying());
    EXPECT_EQ(sound().volume(), 0);
    Down(0, kAccelCentre);
    Seconds(0.2);
    EXPECT_TRUE(sound().isPlaying());
    EXPECT_EQ(sound().volume(), 0) << "still the silent run";
    // Now 0.45 s after the press: the silent run has ended and the held pedal is heard without a
    // new touch.
    Seconds(0.25);
    EXPECT_TRUE(sound().isPlaying());
    EXPECT_EQ(sound().volume(), 1);
}

TEST_F(PedalAccelTest, ReleaseFadesTheSoundAndAPressDuringTheFadeWaitsForItsEnd) {
    LoadControlsPastTheSilentStart();
    Down(0, kAccelCentre);
    Frames(2);
    ASSERT_TRUE(sound().isPlaying());
    EXPECT_EQ(sound().volume(), 1);
    Up(0, kAccelCentre);
    Seconds(0.2);
    EXPECT_GT(sound().volume(), 0.2f);
    EXPECT_LT(sound().volume(), 0.8f);
    Down(0, kAccelCentre);
    // A press that cut the fade short would bring the volume back to 1 here.
    const float duringFade = sound().volume();
    EXPECT_LT(duringFade, 0.8f) << "the fade goes on";
    // Makes 0.5 s since the release, enough for the fade to end and the held pedal to sound.
    Seconds(0.3);
    EXPECT_TRUE(sound().isPlaying());
    EXPECT_EQ(sound().volume(), 1) << "heard again once the fade has ended";
}

TEST_F(PedalAccelTest, AfterACrashThePedalLooksReleasedAndItsSoundFadesOnce) {
    LoadControlsPastTheSilentStart();
    Down(0, kAccelCentre);
    Frames(2);
    ASSERT_TRUE(sound().isPlaying());
    dm().isGameOver = true;
    Frames(2);
    EXPECT_EQ(SpriteName(controls.accelObject), "pedal_accel_off");
    Seconds(0.5);
    EXPECT_FALSE(sound().isPlaying());
    // The volume is back at 1 although nothing plays, so only isPlaying() tells that the sound has
    // ended.
    EXPECT_EQ(sound().volume(), 1);
    Seconds(2);
    EXPECT_FALSE(sound().isPlaying()) << "the finger stays on the pedal, but the sound does not come back";

    // The replay shows the pedal afresh, which lets it answer again.
    Up(0, kAccelCentre);
    dm().isGameOver = false;
    controls.accelObject->SetActive(false);
    controls.accelObject->SetActive(true);
    // The same wait as after loading, so that a silent run begun by the showing would be over
    // before the press.
    Seconds(0.5);
    Down(0, kAccelCentre);
    Frames(2);
    EXPECT_TRUE(sound().isPlaying());
    EXPECT_EQ(sound().volume(), 1);
}

}  // namespace
