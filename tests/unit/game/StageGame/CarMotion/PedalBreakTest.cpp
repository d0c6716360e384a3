/*
 * Presses and releases the brake in a loaded scene and checks that the pedal flag, the brake
 * lights and the sprite change together, with no frames run between touch and check.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::CarMotionFixture;
using cartest::SpriteName;

namespace {

struct PedalBreakTest : CarMotionFixture {
    Controls controls;

    void LoadControls() {
        Load([&](engine::Scene& s) { controls = MakeControls(s, MakeCanvas(s)); });
        Frame();
    }
};

TEST_F(PedalBreakTest, BrakeLightsFollowThePedalAtOnce) {
    LoadControls();
    Down(0, kBrakeCentre);
    EXPECT_TRUE(dm().breakPedal);
    EXPECT_TRUE(controls.breakLightObject->activeSelf());
    EXPECT_EQ(SpriteName(controls.brakeObject), "pedal_break_on");
    Up(0, kBrakeCentre);
    EXPECT_FALSE(dm().breakPedal);
    EXPECT_FALSE(controls.breakLightObject->activeSelf());
    EXPECT_EQ(SpriteName(controls.brakeObject), "pedal_break_off");
}

TEST_F(PedalBreakTest, ASecondFingerIsIgnoredAndEitherReleaseLetsGo) {
    for (int firstToLift : {0, 1}) {
        SCOPED_TRACE("finger " + std::to_string(firstToLift) + " lifts first");
        // The first pass ends with finger 1 still down, so the next one builds new controls
        // instead of going on with these.
        LoadControls();
        Down(0, kBrakeCentre);
        controls.breakLightObject->SetActive(false);  // so a second press that acted would show it
        Down(1, kBrakeCentre + engine::Vec2{30, 10});
        EXPECT_TRUE(dm().breakPedal);
        EXPECT_FALSE(controls.breakLightObject->activeSelf()) << "the second press does nothing";
        // Lit again by hand, since the light was switched off above: otherwise the check after the
        // release would pass even if the release left the light alone.
        controls.breakLightObject->SetActive(true);
        Up(firstToLift, kBrakeCentre);
        EXPECT_FALSE(dm().breakPedal);
        EXPECT_FALSE(controls.breakLightObject->activeSelf());
        EXPECT_EQ(SpriteName(controls.brakeObject), "pedal_break_off");
    }
}

}  // namespace
