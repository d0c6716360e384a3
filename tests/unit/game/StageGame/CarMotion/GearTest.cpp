/*
 * Drags fingers over the gear lever in a scene without a car and checks which shifts are accepted.
 * A finger's height on the track names a zone, and the gear, the brake and the speed decide
 * whether that zone is taken; the height counts only while a second finger is down. LoadControls
 * must run before StartIn, because the first frame puts the lever into P and would overwrite the
 * gear under test. The drag helpers leave their fingers down, so a test can go on with the same
 * gesture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::CarMotionFixture;

namespace {

// The controls without a car: the speed stays where the test puts it.
struct GearTest : CarMotionFixture {
    Controls controls;

    // These numbers name fingers, not their order. The touch index follows the order in which they
    // go down, so the lever finger can be touch 0.
    static constexpr int kBrakeFinger = 0;
    static constexpr int kLeverFinger = 1;
    static constexpr int kOtherFinger = 2;
    // Lever drags stay in the pivot's column, so height is the only thing that varies.
    static constexpr float kLeverX = kGearPivot.x;

    // Middles of the zones and of the strips between them, in screen pixels.
    static float MiddleOf(char zone) {
        switch (zone) {
            case 'p':
                return TrackHeight(91);
            case 'r':
                return TrackHeight(62.5f);
            case 'n':
                return TrackHeight(37.5f);
            case 'd':
                return TrackHeight(12.5f);
            case '1':
                return TrackHeight(27.5f);  // between D and N
            case '2':
                return TrackHeight(47.5f);  // between N and R
            case '3':
                return TrackHeight(78.5f);  // between R and P
        }
        // Reached only by a letter that is not in the table.
        return -1;
    }

    void LoadControls() {
        Load([&](engine::Scene& s) { controls = MakeControls(s, MakeCanvas(s)); });
        Frame();  // the lever measures its zones on its first frame
    }
    // Writes the state directly, so no shifting rule is applied and any gear can be combined with
    // any speed.
    void StartIn(const std::string& gear, float speed = 0) {
        dm().gearPos = gear;
        dm().speed = speed;
    }
    // A second finger on the brake pedal, or somewhere below its top edge that is no control.
    void HoldBrake() { Down(kBrakeFinger, kBrakeCentre); }
    // Gives the lever its second finger without pressing the brake. Without it the no-brake cases
    // would fall under the lone-finger rule and say nothing about the brake.
    void HoldLowFingerOffThePedal() { Down(kBrakeFinger, kEmptyLow); }
    // The lever finger goes down at `fromY` and drags to `toY`.
    void DragLever(float fromY, float toY) {
        Down(kLeverFinger, {kLeverX, fromY});
        Move(kLeverFinger, {kLeverX, toY});
    }
    // Packs the lower and upper anchor into one vector: x holds the minimum and y the maximum.
    engine::Vec2 indicatorAnchorsY() const {
        const auto* rt = controls.gearPosObject->GetComponent<engine::RectTransform>();
        return {rt->anchorMin().y, rt->anchorMax().y};
    }
};

TEST_F(GearTest, FirstFrameParksTheLeverAndItsIndicator) {
    // Loads without LoadControls, because the gear has to be set to D before the first frame, not
    // after it.
    Load([&](engine::Scene& s) { controls = MakeControls(s, MakeCanvas(s)); });
    dm().gearPos = "d";
    Frame();
    EXPECT_EQ(dm().gearPos, "p");
    const auto* rt = controls.gearPosObject->GetComponent<engine::RectTransform>();
    EXPECT_FLOAT_EQ(rt->anchorMin().x, 0.07f);
    EXPECT_FLOAT_EQ(rt->anchorMax().x, 0.44f);
    EXPECT_FLOAT_EQ(rt->anchorMin().y, 0.77f);
    EXPECT_FLOAT_EQ(rt->anchorMax().y, 0.98f);
}

TEST_F(GearTest, ShiftingRules) {
    struct Case {
        const char* from;
        bool brake;
        float speed;
        char zone;
        const char* expected;
        const char* why;
    };
    const Case cases[] = {
        {"p", true, 0, 'r', "r", "P to R with the brake"},
        {"p", false, 0, 'r', "p", "R needs the brake"},
        {"p", true, 0, 'n', "p", "N only from R or D"},
        {"p", true, 0, 'd', "p", "D only from N"},
        {"r", false, -0.5f, 'n', "n", "N needs nothing"},
        {"r", true, 0, 'd', "r", "D only from N"},
        {"n", false, 0, 'd', "d", "N to D"},
        {"n", true, 0, 'r', "r", "N to R with the brake"},
        {"d", false, 1.5f, 'n', "n", "D to N while moving"},
        {"d", true, 1.5f, 'r', "r", "D to R with the brake, whatever the speed"},
        {"d", true, 0.01f, 'p', "d", "P needs a standstill, even at a crawl"},
        {"d", true, 0, 'p', "p", "P at a standstill with the brake"},
        {"r", false, 0, 'p', "r", "P needs the brake"},
        {"n", true, 0, '1', "n", "strip between D and N"},
        {"d", true, 0, '2', "d", "strip between N and R"},
        {"r", true, 0, '3', "r", "strip between R and P"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.why) + ": from " + c.from + " into zone " + c.zone);
        LoadControls();
        StartIn(c.from, c.speed);
        if (c.brake) {
            HoldBrake();
        } else {
            HoldLowFingerOffThePedal();
        }
        // Makes sure the finger really landed on the pedal or missed it; otherwise the case would
        // test another rule than the one it names.
        ASSERT_EQ(dm().breakPedal, c.brake);
        // One move jumps straight to the target, so the zones in between are not visited. That is
        // why P to N is refused here although R lies on the way.
        DragLever(MiddleOf(c.from[0]), MiddleOf(c.zone));
        EXPECT_EQ(dm().gearPos, c.expected);
        const bool changed = std::string(c.expected) != c.from;
        EXPECT_EQ(controls.gearClick->isPlaying(), changed) << "the click plays exactly for a change";
    }
}

TEST_F(GearTest, ParkIsTakenAtTheFirstDragAfterTheCarHasStopped) {
    LoadControls();
    StartIn("d", 0.2f);
    HoldBrake();
    DragLever(MiddleOf('d'), MiddleOf('p'));
    EXPECT_EQ(dm().gearPos, "d");
    dm().speed = 0;
    Frames(3);
    EXPECT_EQ(dm().gearPos, "d") << "nothing happens without a drag event";
    // Two pixels further, still inside P: just enough to cause a drag event now that the speed is
    // 0.
    Move(kLeverFinger, {kLeverX, MiddleOf('p') + 2});
    EXPECT_EQ(dm().gearPos, "p");
}

TEST_F(GearTest, OneDragWithTheBrakeHeldWalksThroughEveryGearAndMovesTheIndicator) {
    LoadControls();
    HoldBrake();
    // Pressed once and not lifted between the steps. Each move enters the neighbouring zone, so
    // each shift starts from a gear that allows it.
    Down(kLeverFinger, {kLeverX, MiddleOf('p')});
    const struct {
        char zone;
        const char* gear;
        float anchorYMin, anchorYMax;
    } steps[] = {{'r', "r", 0.52f, 0.73f}, {'n', "n", 0.27f, 0.48f}, {'d', "d", 0.02f, 0.23f}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.gear);
        Move(kLeverFinger, {kLeverX, MiddleOf(step.zone)});
        EXPECT_EQ(dm().gearPos, step.gear);
        EXPECT_FLOAT_EQ(indicatorAnchorsY().x, step.anchorYMin);
        EXPECT_FLOAT_EQ(indicatorAnchorsY().y, step.anchorYMax);
    }
}

TEST_F(GearTest, ALoneFingerOnTheLeverOnlyTakesNeutralToDrive) {
    const struct {
        const char* from;
        const char* expected;
    } cases[] = {{"p", "p"}, {"r", "r"}, {"n", "d"}, {"d", "d"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        LoadControls();
        StartIn(c.from);
        dm().breakPedal = true;  // the brake flag alone does not make a second finger
        // Wherever the finger drags, even into the P zone, the height is -1: the D zone.
        DragLever(MiddleOf('n'), MiddleOf('p'));
        EXPECT_EQ(dm().gearPos, c.expected);
    }
}

TEST_F(GearTest, TwoFingersBothBelowThePedalEdgeActLikeOne) {
    const struct {
        const char* from;
        const char* expected;
    } cases[] = {{"n", "d"}, {"r", "r"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        LoadControls();
        StartIn(c.from);
        HoldBrake();
        // The lever finger goes down on the lever and is dragged down beside the pedal.
        DragLever(MiddleOf('r'), kBrakeTop - 20);
        EXPECT_EQ(dm().gearPos, c.expected);
    }
}

TEST_F(GearTest, TheLaterFingerWinsWhenBothAreAboveThePedal) {
    LoadControls();
    StartIn("n");
    Down(kLeverFinger, {kLeverX, MiddleOf('n')});  // touch 0
    Down(kOtherFinger, EmptyAt(MiddleOf('d')));    // touch 1, in the D zone's height
    // Three pixels within N, to cause the drag event. The event comes from touch 0, yet the height
    // is read from touch 1, and N to D needs no brake.
    Move(kLeverFinger, {kLeverX, MiddleOf('n') + 3});
    EXPECT_EQ(dm().gearPos, "d") << "touch 1's height picks D; touch 0's would have kept N";
}

}  // namespace
