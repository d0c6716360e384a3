/*
 * Runs the 3-2-1 hold countdown and the hint pointers by setting game state and object visibility
 * by hand, then stepping frames. Both fixtures build their objects during SetUp and leave the
 * tested one hidden, so a test begins by activating it and then reads sprites, positions and
 * flags. Checks made with no frame in between pin what activation or deactivation does by itself;
 * checks after Frames or Seconds pin the per-frame step. Those around the 3-second limit sit at
 * 2.9 s and 3.1 s, so rounding to whole frames cannot tip them.
 */
#include <gtest/gtest.h>

#include "game/StageGame/CountDown.h"
#include "game/StageGame/PointerBreakAndP.h"
#include "tests/unit/game/StageGame/Flow/FlowFixture.h"

using namespace flowtest;

namespace {

// The object must carry a RectTransform, since the lookup result is dereferenced unchecked;
// whatever MakeUi builds has one.
engine::Vec2 AnchoredPosition(engine::SceneObject* o) {
    return o->GetComponent<engine::RectTransform>()->anchoredPosition();
}

// The countdown on its own; the test plays the hold box's part by setting countDownNow and
// showing or hiding the countdown object.
struct CountDownTest : FlowFixture {
    Countdown countdown;

    void SetUp() override {
        FlowFixture::SetUp();
        // The builder runs inside Load, so countdown is filled in by the time Load returns; the
        // extra frame after it lets Start run before a test shows anything.
        Load([this](engine::Scene& s) { countdown = MakeCountdown(s, MakeCanvas(s)); });
        Frames(1);
    }
    void Enter() {
        // The flag goes up before the object is shown, because a shown countdown that finds it
        // cleared hides itself on its next step.
        dm().countDownNow = true;
        countdown.object->SetActive(true);
    }
    void Leave() {
        dm().countDownNow = false;
        countdown.object->SetActive(false);
    }
};

TEST_F(CountDownTest, ShowsThreeTwoOneASecondEachThenEndsAtOnceWithTheGearInP) {
    dm().gearPos = "p";
    Enter();
    // No frame has run since Enter, so the first digit has to be set by the activation itself.
    EXPECT_EQ(SpriteName(countdown.object), "digit_3");
    // Sixty frames make a second: 59 must still show the old digit and the 60th must change it,
    // which pins the switch to the exact frame.
    Frames(59);
    EXPECT_EQ(SpriteName(countdown.object), "digit_3");
    Frames(1);  // 1 s
    EXPECT_EQ(SpriteName(countdown.object), "digit_2");
    Frames(59);
    EXPECT_EQ(SpriteName(countdown.object), "digit_2");
    Frames(1);  // 2 s
    EXPECT_EQ(SpriteName(countdown.object), "digit_1");
    // 2.9 s in total, just short of the end, so the digit 1 also gets its full second.
    Seconds(0.9);
    EXPECT_FALSE(dm().countDownEnd);
    EXPECT_TRUE(countdown.object->activeSelf());

    Seconds(0.2);  // past 3 s
    EXPECT_TRUE(dm().countDownEnd);
    EXPECT_FALSE(countdown.object->activeSelf());
    EXPECT_FALSE(countdown.pointerP->activeSelf());
    // With the gear already in P there is nothing to point at, so the pointer may not even flash
    // up between two checks; the log would show it.
    EXPECT_EQ(LogCount("pointer p on"), 0);
}

TEST_F(CountDownTest, GearInDShowsThePointerOnceBesideTheGearOnTheWheelSideUntilPIsTaken) {
    struct Case {
        const char* side;
        const char* sprite;
        engine::Vec2 position;
    };
    for (const Case& c :
         {Case{"left", "pointer_p_left", kPointerPLeft}, Case{"right", "pointer_p_right", kPointerPRight}}) {
        SCOPED_TRACE(c.side);
        dm().SetSteeringWheelPosition(c.side);
        // The first pass ends with this flag true; without the reset the second pass would fail
        // its check that no end is reported while waiting for P.
        dm().countDownEnd = false;
        dm().gearPos = "d";
        // The captured log runs on through both passes, so the check compares against the count at
        // the start of the pass: 0 then 1, and 1 then 2.
        const int logsBefore = LogCount("pointer p on");
        Enter();
        Seconds(2.9);
        EXPECT_FALSE(countdown.pointerP->activeSelf());
        Seconds(0.2);
        ASSERT_TRUE(countdown.pointerP->activeSelf());
        EXPECT_EQ(SpriteName(countdown.pointerP), c.sprite);
        EXPECT_NEAR(AnchoredPosition(countdown.pointerP).x, c.position.x, 1e-3);
        EXPECT_NEAR(AnchoredPosition(countdown.pointerP).y, c.position.y, 1e-3);
        Seconds(2);  // still waiting for P: the same pointer, no more log lines
        EXPECT_EQ(LogCount("pointer p on"), logsBefore + 1);
        EXPECT_TRUE(countdown.object->activeSelf());
        EXPECT_EQ(SpriteName(countdown.object), "digit_1");
        EXPECT_FALSE(dm().countDownEnd);

        // The 3 seconds are long over, so taking P must finish the countdown within a single
        // frame, with no second count.
        dm().gearPos = "p";
        Frames(1);
        EXPECT_FALSE(countdown.pointerP->activeSelf());
        EXPECT_FALSE(countdown.object->activeSelf());
        EXPECT_TRUE(dm().countDownEnd);
    }
}

TEST_F(CountDownTest, ClearedHoldFlagStopsTheCountAndTakesThePointerDownWithIt) {
    // While counting: the object hides itself on its next step and never reports an end.
    dm().gearPos = "p";
    Enter();
    Seconds(1.5);
    dm().countDownNow = false;
    Frames(1);
    EXPECT_FALSE(countdown.object->activeSelf());
    // 4.5 s have now passed since Enter with the gear in P, a state in which a count still running
    // would have reported its end.
    Seconds(3);
    EXPECT_FALSE(dm().countDownEnd);

    // While the P pointer is up.
    dm().gearPos = "d";
    Enter();
    Seconds(3.1);
    ASSERT_TRUE(countdown.pointerP->activeSelf());
    // Hiding the countdown must take the pointer down at once, as no frame runs before the check.
    Leave();
    EXPECT_FALSE(countdown.pointerP->activeSelf());
    dm().gearPos = "p";
    // P would have ended a countdown still waiting for it; after Leave it must have no effect.
    Seconds(1);
    EXPECT_FALSE(dm().countDownEnd);
}

// Leaves the first showing at its furthest point, with the count finished and the pointer up, so
// that anything carried over into the second showing would be seen.
TEST_F(CountDownTest, EachShowingStartsAfreshFromThree) {
    dm().gearPos = "d";
    Enter();
    Seconds(3.1);
    ASSERT_TRUE(countdown.pointerP->activeSelf());
    Leave();
    Enter();
    EXPECT_EQ(SpriteName(countdown.object), "digit_3");
    Seconds(2.9);
    EXPECT_FALSE(countdown.pointerP->activeSelf()) << "the pointer flag and the count were not cleared";
    EXPECT_EQ(SpriteName(countdown.object), "digit_1");
    Seconds(0.2);
    EXPECT_TRUE(countdown.pointerP->activeSelf());
    // One line for each of the two showings: the once-only logging has to start afresh as well.
    EXPECT_EQ(LogCount("pointer p on"), 2);
}

// The hint pointers beside the gear lever's P place and above the brake pedal.
struct PointerBreakAndPTest : FlowFixture {
    engine::SceneObject* hint = nullptr;
    engine::SceneObject* pointerP = nullptr;
    engine::SceneObject* pointerBreak = nullptr;

    void SetUp() override {
        FlowFixture::SetUp();
        Load([this](engine::Scene& s) {
            auto& canvas = MakeCanvas(s);
            auto& gear = MakeUi(s, canvas, "Gear", {350, 740}, {200, 400}, false);
            // Corners from (1345, 105) to (1555, 235).
            auto& pedal = MakeUi(s, canvas, "PedalBreak", {1450, 170}, {210, 130}, false);
            pointerP = &MakeUi(s, canvas, "PointerPWithAccel", {0, 0}, {80, 80});
            pointerBreak = &MakeUi(s, canvas, "PointerBreakWithAccel", {0, 0}, {80, 80});
            pointerP->SetActive(false);
            pointerBreak->SetActive(false);
            hint = &s.CreateObject("PointerBreakAndP", &canvas);
            auto& c = hint->AddComponent<game::PointerBreakAndP>();
            c.PointerPWithAccelObject = pointerP;
            c.PointerBreakWithAccelObject = pointerBreak;
            c.gearObject = &gear;
            c.breakPedalObject = &pedal;
            // Left comes first and right second, the same order as in MakeCountdown.
            c.pointerPGearImage = {MakeSprite("pointer_p_left"), MakeSprite("pointer_p_right")};
            hint->SetActive(false);
        });
    }
};

TEST_F(PointerBreakAndPTest, ShowingPlacesBothPointersForTheWheelSideAndHidingTakesThemDown) {
    struct Case {
        const char* side;
        const char* sprite;
        engine::Vec2 position;
    };
    for (const Case& c :
         {Case{"left", "pointer_p_left", kPointerPLeft}, Case{"right", "pointer_p_right", kPointerPRight}}) {
        SCOPED_TRACE(c.side);
        dm().SetSteeringWheelPosition(c.side);
        // Placement belongs to the activation: the checks below follow without a frame. The second
        // pass starts with the pointers where the first left them, so a P pointer that was not
        // moved again would be caught.
        hint->SetActive(true);
        ASSERT_TRUE(pointerP->activeSelf());
        ASSERT_TRUE(pointerBreak->activeSelf());
        EXPECT_EQ(SpriteName(pointerP), c.sprite);
        EXPECT_NEAR(AnchoredPosition(pointerP).x, c.position.x, 1e-3);
        EXPECT_NEAR(AnchoredPosition(pointerP).y, c.position.y, 1e-3);
        // The middle of the pedal, 100 above its top edge, whatever the side.
        EXPECT_NEAR(AnchoredPosition(pointerBreak).x, 1450, 1e-3);
        // The pedal's top edge is at 170 + 130 / 2 = 235, and 100 more gives 335.
        EXPECT_NEAR(AnchoredPosition(pointerBreak).y, 335, 1e-3);

        hint->SetActive(false);
        EXPECT_FALSE(pointerP->activeSelf());
        EXPECT_FALSE(pointerBreak->activeSelf());
    }
}

TEST_F(PointerBreakAndPTest, AnUnknownWheelSideLeavesThePointersWhereTheyWere) {
    // A showing with a known side comes first to give the pointers a sprite and position to keep;
    // from their starting place at (0, 0) there would be nothing to compare.
    dm().SetSteeringWheelPosition("right");
    hint->SetActive(true);
    hint->SetActive(false);
    dm().SetSteeringWheelPosition("middle");
    hint->SetActive(true);
    EXPECT_TRUE(pointerP->activeSelf());
    EXPECT_TRUE(pointerBreak->activeSelf());
    EXPECT_EQ(SpriteName(pointerP), "pointer_p_right");
    EXPECT_NEAR(AnchoredPosition(pointerP).x, kPointerPRight.x, 1e-3);
    EXPECT_NEAR(AnchoredPosition(pointerBreak).y, 335, 1e-3);
}

}  // namespace
