/*
 * Checks that keys, the right mouse button and a game controller work the car's controls by way of
 * fingers that KeyboardDriver puts on the pedals, lever and wheel. The controls handle these like
 * real touches and write the game state, which the tests read back. The main table plays each
 * action twice from the same start, once with real fingers and once with keys, and compares the
 * two outcomes. Because a finger is dispatched a frame after its key is seen, the key helpers run
 * two frames per step. The desktop tests add the brake hint that the driver shows for a refused
 * shift.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/StageGame/CarMotion/KeyboardDriver.h"
#include "tests/unit/game/StageGame/CarMotion/CarMotionFixture.h"

using cartest::CarMotionFixture;
using engine::Key;

namespace {

// What the controls left in the game state.
struct Outcome {
    // Outcome holds copies, because the finger run's result must survive the reload that comes
    // before the key run.
    std::string gearPos;
    bool accelPedal = false;
    bool breakPedal = false;
    float handleAngle = 0;
    bool hintShown = false;
    bool breakLightOn = false;
};

struct KeyboardDriverTest : CarMotionFixture {
    Controls controls;
    // Owned by the scene and set anew by each LoadControls; a pointer kept from an earlier load is
    // stale.
    game::KeyboardDriver* driver = nullptr;

    // Gear and speed are written after the first frame, which would otherwise park the lever in P.
    // The driver's own hint object is left unset, so a refused key shift shows no hint here and
    // can be compared with a finger's, which shows none either.
    void LoadControls(const std::string& gear, float speed) {
        Load([&](engine::Scene& s) {
            controls = MakeControls(s, MakeCanvas(s));
            driver = &s.CreateObject("KeyboardDriver").AddComponent<game::KeyboardDriver>();
            driver->steeringWheelObject = controls.wheelObject;
            driver->pedalAccelObject = controls.accelObject;
            driver->pedalBreakObject = controls.brakeObject;
            driver->gearObject = controls.gearObject;
        });
        Frame();
        dm().gearPos = gear;
        dm().speed = speed;
    }
    Outcome Now() {
        // Filled by position, so the order must follow the fields of Outcome.
        return {dm().gearPos,
                dm().accelPedal,
                dm().breakPedal,
                dm().handleAngle,
                controls.hintObject->activeSelf(),
                controls.breakLightObject->activeSelf()};
    }

    // --- keys --- Each step ends once its finger has landed on (or left) the control: the key
    // is seen in one frame and the finger it makes is dispatched in the next.
    void Hold(Key key) {
        input.KeyDown(key);
        Frames(2);
    }
    void Release(Key key) {
        input.KeyUp(key);
        Frames(2);
    }
    // The key is down for one frame, enough to be seen once; Release then gives the finger time to
    // land and leave.
    void Tap(Key key) {
        input.KeyDown(key);
        Frame();
        Release(key);
    }
    // The key is held for exactly this many frames, which sets how far a steering key turns the
    // wheel.
    void HoldFor(Key key, int frames) {
        input.KeyDown(key);
        Frames(frames);
        Release(key);
    }

    // --- the same with fingers ---
    static constexpr int kPedalFinger = 0;
    static constexpr int kLeverFinger = 1;
    static constexpr int kWheelFinger = 2;
    // Zero degrees is the top of the wheel and positive is clockwise, hence the sine for x and the
    // cosine for y: 90 gives the rightmost point. The radius comes from the driver's own constant,
    // so both kinds of finger grip the same circle.
    static engine::Vec2 Rim(float deg) {
        const float r = game::KeyboardDriver::kRimRadiusFraction * kWheelSize.x;
        const float rad = deg * engine::kDegToRad;
        return kWheelCentre + engine::Vec2{std::sin(rad), std::cos(rad)} * r;
    }
    // A finger on the rim near the top, moved a frame at a time by the keyboard's steady rate.
    void TurnWheel(int direction, int frames) {
        float deg = 10.0f * static_cast<float>(direction);
        // No frame runs between this press and the first move, so both fall into the same frame,
        // as they do when a key starts the turn.
        input.FingerDown(kWheelFinger, Rim(deg));
        for (int i = 0; i < frames; ++i) {
            deg += static_cast<float>(direction) * game::KeyboardDriver::kWheelDegPerSec * (1.0f / 60);
            input.FingerMove(kWheelFinger, Rim(deg));
            Frame();
        }
        input.FingerUp(kWheelFinger, Rim(deg));
        Frame();
    }
    // The brake held by a finger for the whole of `gesture`, then released.
    void WithBrake(const std::function<void()>& gesture) {
        // The pedal finger goes down before the gesture, so the lever already has its second
        // finger when the drag begins.
        Down(kPedalFinger, kBrakeCentre);
        gesture();
        Up(kPedalFinger, kBrakeCentre);
    }
    // Takes percentages of the track instead of pixels and lifts the finger at the end, as a
    // tapped key does.
    void DragLever(float fromPercent, float toPercent) {
        Down(kLeverFinger, {kGearPivot.x, TrackHeight(fromPercent)});
        Move(kLeverFinger, {kGearPivot.x, TrackHeight(toPercent)});
        Up(kLeverFinger, {kGearPivot.x, TrackHeight(toPercent)});
    }
    // Middles of the four gear zones, in percent of the track height.
    static constexpr float kP = 91, kR = 62.5f, kN = 37.5f, kD = 12.5f;
};

struct Case {
    const char* name;
    const char* gear;
    float speed;
    // Both gestures take the fixture as a parameter and capture nothing from outside, so the table
    // can be built before any scene is loaded.
    std::function<void(KeyboardDriverTest&)> keys;
    std::function<void(KeyboardDriverTest&)> fingers;
};

TEST_F(KeyboardDriverTest, EachKeyActsLikeTheFingerGestureItStandsFor) {
    using T = KeyboardDriverTest;
    const Case cases[] = {
        {"Up holds the accelerator (in P, with the hint)", "p", 0, [](T& t) { t.Hold(Key::Up); },
         [](T& t) { t.Down(T::kPedalFinger, T::kAccelCentre); }},
        {"W holds the accelerator", "d", 1, [](T& t) { t.Hold(Key::W); },
         [](T& t) { t.Down(T::kPedalFinger, T::kAccelCentre); }},
        {"releasing Up lets the accelerator go", "p", 0, [](T& t) { t.HoldFor(Key::Up, 5); },
         [](T& t) {
             t.Down(T::kPedalFinger, T::kAccelCentre);
             t.Up(T::kPedalFinger, T::kAccelCentre);
         }},
        {"Down holds the brake", "d", 1, [](T& t) { t.Hold(Key::Down); },
         [](T& t) { t.Down(T::kPedalFinger, T::kBrakeCentre); }},
        {"S holds the brake", "d", 1, [](T& t) { t.Hold(Key::S); },
         [](T& t) { t.Down(T::kPedalFinger, T::kBrakeCentre); }},
        {"Space holds the brake", "d", 1, [](T& t) { t.Hold(Key::Space); },
         [](T& t) { t.Down(T::kPedalFinger, T::kBrakeCentre); }},
        {"releasing Space lets the brake go", "d", 1, [](T& t) { t.HoldFor(Key::Space, 5); },
         [](T& t) {
             t.Down(T::kPedalFinger, T::kBrakeCentre);
             t.Up(T::kPedalFinger, T::kBrakeCentre);
         }},
        {"Right turns the wheel clockwise", "p", 0, [](T& t) { t.HoldFor(Key::Right, 15); },
         [](T& t) { t.TurnWheel(+1, 15); }},
        {"D turns the wheel clockwise to the lock", "p", 0, [](T& t) { t.HoldFor(Key::D, 80); },
         [](T& t) { t.TurnWheel(+1, 80); }},
        {"Left turns the wheel anticlockwise", "p", 0, [](T& t) { t.HoldFor(Key::Left, 15); },
         [](T& t) { t.TurnWheel(-1, 15); }},
        {"A turns the wheel anticlockwise to the lock", "p", 0, [](T& t) { t.HoldFor(Key::A, 80); },
         [](T& t) { t.TurnWheel(-1, 80); }},
        {"the released wheel springs back while moving", "d", 1,
         [](T& t) {
             // 30 frames turn the wheel by 270 degrees, and two seconds are enough for it to come
             // to rest. The speed of 1 matters: at a standstill the wheel's own spring does
             // nothing.
             t.HoldFor(Key::Right, 30);
             t.Seconds(2);
         },
         [](T& t) {
             t.TurnWheel(+1, 30);
             t.Seconds(2);
         }},
        {"E with the brake: P to R", "p", 0,
         [](T& t) {
             t.Hold(Key::Space);
             t.Tap(Key::E);
             t.Release(Key::Space);
         },
         [](T& t) { t.WithBrake([&] { t.DragLever(T::kP, T::kR); }); }},
        {"E without the brake stays in P", "p", 0, [](T& t) { t.Tap(Key::E); },
         [](T& t) { t.DragLever(T::kP, T::kR); }},
        {"E with the brake: R to N", "r", 0,
         [](T& t) {
             t.Hold(Key::Space);
             t.Tap(Key::E);
             t.Release(Key::Space);
         },
         [](T& t) { t.WithBrake([&] { t.DragLever(T::kR, T::kN); }); }},
        {"E without the brake in R does nothing", "r", 0, [](T& t) { t.Tap(Key::E); },
         [](T& t) { t.DragLever(T::kR, T::kN); }},
        {"E: N to D, a lone finger is enough", "n", 0, [](T& t) { t.Tap(Key::E); },
         [](T& t) { t.DragLever(T::kN, T::kD); }},
        {"Q with the brake: D to N", "d", 1,
         [](T& t) {
             // The brake is not released in this case, so the pedal flag and the brake light are
             // compared while they are on.
             t.Hold(Key::Down);
             t.Tap(Key::Q);
         },
         [](T& t) {
             t.Down(T::kPedalFinger, T::kBrakeCentre);
             t.DragLever(T::kD, T::kN);
         }},
        {"Q without the brake in D does nothing", "d", 1, [](T& t) { t.Tap(Key::Q); },
         [](T& t) { t.DragLever(T::kD, T::kN); }},
        {"Q in N without the brake: a lone finger gives D", "n", 0, [](T& t) { t.Tap(Key::Q); },
         [](T& t) { t.DragLever(T::kN, T::kR); }},
        {"Q with the brake: N to R", "n", 0,
         [](T& t) {
             t.Hold(Key::Down);
             t.Tap(Key::Q);
         },
         [](T& t) {
             t.Down(T::kPedalFinger, T::kBrakeCentre);
             t.DragLever(T::kN, T::kR);
         }},
        {"Q with the brake at a standstill: R to P", "r", 0,
         [](T& t) {
             t.Hold(Key::S);
             t.Tap(Key::Q);
         },
         [](T& t) {
             t.Down(T::kPedalFinger, T::kBrakeCentre);
             t.DragLever(T::kR, T::kP);
         }},
        {"Q with the brake while rolling stays in R", "r", -0.3f,
         [](T& t) {
             t.Hold(Key::S);
             t.Tap(Key::Q);
         },
         [](T& t) {
             t.Down(T::kPedalFinger, T::kBrakeCentre);
             t.DragLever(T::kR, T::kP);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadControls(c.gear, c.speed);
        c.fingers(*this);
        const Outcome byFingers = Now();
        // A full reload, so that the keys start from the same wheel, gear and pedals as the
        // fingers did and not from what the fingers left behind.
        LoadControls(c.gear, c.speed);
        c.keys(*this);
        const Outcome byKeys = Now();
        EXPECT_EQ(byKeys.gearPos, byFingers.gearPos);
        EXPECT_EQ(byKeys.accelPedal, byFingers.accelPedal);
        EXPECT_EQ(byKeys.breakPedal, byFingers.breakPedal);
        // The wheel angle is summed up from many small steps on both sides, so a little rounding
        // is allowed.
        EXPECT_NEAR(byKeys.handleAngle, byFingers.handleAngle, 1e-3);
        EXPECT_EQ(byKeys.hintShown, byFingers.hintShown);
        EXPECT_EQ(byKeys.breakLightOn, byFingers.breakLightOn);
    }
}

// The comparison above would also pass if neither did anything; these are the outcomes.
TEST_F(KeyboardDriverTest, KeysDriveTheControls) {
    LoadControls("p", 0);
    Hold(Key::Up);
    EXPECT_TRUE(dm().accelPedal);
    EXPECT_TRUE(controls.hintObject->activeSelf());
    Release(Key::Up);
    EXPECT_FALSE(dm().accelPedal);

    Hold(Key::Space);
    EXPECT_TRUE(dm().breakPedal);
    // Space is still held, so its finger is the second one that the lever needs.
    Tap(Key::E);
    EXPECT_EQ(dm().gearPos, "r");
    Tap(Key::E);
    EXPECT_EQ(dm().gearPos, "n");
    Release(Key::Space);
    EXPECT_FALSE(dm().breakPedal);
    // The brake has been let go, but N to D works with one finger.
    Tap(Key::E);
    EXPECT_EQ(dm().gearPos, "d");

    // 540 wheel degrees a second: a quarter of a second is 135 degrees.
    input.KeyDown(Key::Right);
    // The first frame only puts the finger down; the other 15 turn the wheel by 9 degrees each.
    Frames(16);
    EXPECT_NEAR(controls.wheel->Angle(), 135, 1e-2);
    Frame();  // the steering angle follows the wheel a frame later
    // The wheel's lock of 520 degrees stands for 45 degrees of steering, so 135 becomes about
    // 11.7. A clockwise wheel gives a negative steering angle.
    EXPECT_NEAR(dm().handleAngle, -135.0f / 520 * 45, 1e-2);
    input.KeyUp(Key::Right);
    Seconds(0.5);
    EXPECT_EQ(input.touchCount(), 0) << "no key held, no finger left down";
}

TEST_F(KeyboardDriverTest, AHeldSteeringKeyTurnsAtASteadyRateWithoutLosingTurnAtTheTopOrBottom) {
    LoadControls("p", 0);
    input.KeyDown(Key::Right);
    Frame();  // the finger goes down with the first step
    // The angle after the press is the starting point, so each pass of the loop measures one full
    // step.
    float previous = controls.wheel->Angle();
    // 55 steps of 9 make 495 degrees, past the bottom at 180 and the top at 360 but short of 520,
    // where the lock would cut a step.
    for (int i = 0; i < 55; ++i) {  // past the bottom and well round again, below the lock
        Frame();
        const float now = controls.wheel->Angle();
        EXPECT_NEAR(now - previous, 9, 1e-2) << "frame " << i;
        previous = now;
    }
    input.KeyUp(Key::Right);
    Seconds(0.6);  // the hand turns the wheel back (about half a second), then lets go
    EXPECT_EQ(input.touchCount(), 0);
}

TEST_F(KeyboardDriverTest, HidingTheDriverLiftsItsFingers) {
    LoadControls("d", 0);
    input.KeyDown(Key::Up);
    input.KeyDown(Key::Space);
    input.KeyDown(Key::Left);
    Frames(3);
    ASSERT_TRUE(dm().accelPedal);
    ASSERT_TRUE(dm().breakPedal);
    // The keys are still down at this point, so what lets go of the pedals is the hiding and not a
    // key release.
    driver->sceneObject().SetActive(false);
    Frames(2);
    EXPECT_FALSE(dm().accelPedal);
    EXPECT_FALSE(dm().breakPedal);
    EXPECT_EQ(input.touchCount(), 0);
}

}  // namespace

namespace {

struct DesktopDriverTest : KeyboardDriverTest {
    // The driver as the driving scene wires it, the hint included.
    void LoadDesktop(const std::string& gear, float speed) {
        LoadControls(gear, speed);
        // This is the one difference from LoadControls. With the hint object set, a refused shift
        // by key or mouse shows the hint, so these cases would no longer match a plain touch.
        driver->pointerBreakAndGear = controls.hintObject;
    }
    // The wheel angle each frame for `frames` frames.
    std::vector<float> AnglesOver(int frames) {
        // Entry i is the angle after i + 1 frames.
        std::vector<float> out;
        for (int i = 0; i < frames; ++i) {
            Frame();
            out.push_back(controls.wheel->Angle());
        }
        return out;
    }
};

// At a standstill the wheel's own spring does nothing, so a wheel that comes back is turned back
// by the finger, through its drag steps.
TEST_F(DesktopDriverTest, LettingGoOfASteeringKeyTurnsTheWheelBackInAboutHalfASecond) {
    // One key for each direction, taken from both key sets, so that the return is checked from the
    // positive and the negative lock.
    for (const Key key : {Key::Right, Key::A}) {
        SCOPED_TRACE(std::string(engine::KeyName(key)));
        LoadDesktop("p", 0);
        input.KeyDown(key);
        // At 540 degrees a second the lock is reached in just under a second; the rest of the time
        // the wheel is held against it.
        Seconds(1.2);
        const float lock = key == Key::Right ? 520.0f : -520.0f;
        ASSERT_NEAR(controls.wheel->Angle(), lock, 1e-3) << "holding the key reaches full lock";
        input.KeyUp(key);
        const std::vector<float> back = AnglesOver(40);
        // Monotonic, never past the centre, and straight within 0.55 s.
        for (size_t i = 1; i < back.size(); ++i) {
            EXPECT_LE(std::fabs(back[i]), std::fabs(back[i - 1]) + 1e-3) << "frame " << i;
            // The product is positive while the angle is on the side of the lock it came from, so
            // one check serves both directions.
            EXPECT_GE(back[i] * lock, -1e-3) << "frame " << i;
        }
        EXPECT_GT(std::fabs(back[10]), 200) << "not a jump: a hand's return takes time";
        EXPECT_NEAR(back[33], 0, 1e-2);
        EXPECT_NEAR(dm().handleAngle, 0, 1e-3);
        EXPECT_EQ(input.touchCount(), 0) << "the finger lifts once the wheel is straight";
    }
}

TEST_F(DesktopDriverTest, TheRightMouseButtonIsTheSecondFingerOnTheBrake) {
    LoadDesktop("p", 0);
    const float x = kGearPivot.x;
    // The mouse alone: one finger on the lever, which no shift accepts; the hint explains why.
    Down(engine::Input::kMouseFinger, {x, TrackHeight(kP)});
    Move(engine::Input::kMouseFinger, {x, TrackHeight(kR)});
    Up(engine::Input::kMouseFinger, {x, TrackHeight(kR)});
    EXPECT_EQ(dm().gearPos, "p");
    EXPECT_TRUE(controls.hintObject->activeSelf()) << "a refused mouse shift shows the brake hint";
    // Outlasts the hint, so its disappearance is checked without fixing the exact time.
    Seconds(1.6);
    EXPECT_FALSE(controls.hintObject->activeSelf()) << "for a moment only";

    // The right button held: a finger on the brake, so the same drag shifts.
    input.MouseButtonDown(engine::MouseButton::Right);
    // The same two frames as for a key: the button is seen in one and its finger lands in the
    // next.
    Frames(2);
    EXPECT_TRUE(dm().breakPedal);
    EXPECT_TRUE(controls.breakLightObject->activeSelf());
    Down(engine::Input::kMouseFinger, {x, TrackHeight(kP)});
    Move(engine::Input::kMouseFinger, {x, TrackHeight(kR)});
    Up(engine::Input::kMouseFinger, {x, TrackHeight(kR)});
    EXPECT_EQ(dm().gearPos, "r");
    EXPECT_FALSE(controls.hintObject->activeSelf());
    input.MouseButtonUp(engine::MouseButton::Right);
    Frames(2);
    EXPECT_FALSE(dm().breakPedal);
}

TEST_F(DesktopDriverTest, ARefusedKeyShiftShowsTheHintButATouchDoesNot) {
    struct Refusal {
        const char* name;
        const char* gear;
        float speed;
        // Checked right after it has run, so it must stay short: the hint goes away by itself
        // within 1.6 s.
        std::function<void(DesktopDriverTest&)> act;
        bool hint;
    };
    using T = DesktopDriverTest;
    // The hint belongs to refusals made by key or mouse. The touch case does the same drag that
    // shows it for the mouse, but with an ordinary finger. Q in P asks for a place that does not
    // exist, so nothing counts as refused.
    const Refusal cases[] = {
        {"E in P without the brake", "p", 0, [](T& t) { t.Tap(Key::E); }, true},
        {"Q in D without the brake", "d", 1, [](T& t) { t.Tap(Key::Q); }, true},
        {"Q into P while rolling, brake held", "r", -0.3f,
         [](T& t) {
             t.Hold(Key::Space);
             t.Tap(Key::Q);
         },
         true},
        {"E in P with the brake is taken", "p", 0,
         [](T& t) {
             t.Hold(Key::Space);
             t.Tap(Key::E);
         },
         false},
        {"Q already in P does nothing, nothing to explain", "p", 0, [](T& t) { t.Tap(Key::Q); }, false},
        {"a touch screen finger alone: no hint", "p", 0, [](T& t) { t.DragLever(T::kP, T::kR); }, false},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        LoadDesktop(c.gear, c.speed);
        // The act gets the derived fixture, so it can use all the key and finger helpers.
        c.act(*this);
        EXPECT_EQ(controls.hintObject->activeSelf(), c.hint);
    }
}

TEST_F(DesktopDriverTest, AControllerDrivesThroughTheSameControls) {
    using engine::PadAxis;
    using engine::PadButton;
    LoadDesktop("p", 0);
    input.PadAdded();
    // The stick's x is the wheel's angle: half left is half the lock to the left.
    input.PadAxisMoved(PadAxis::LeftX, -0.5f);
    Seconds(0.5);
    EXPECT_NEAR(controls.wheel->Angle(), -260, 1e-2);
    input.PadAxisMoved(PadAxis::LeftX, 1.0f);
    // From -260 to 520 is 780 degrees in 0.6 s, so the wheel follows the stick faster than the 540
    // degrees a second of a steering key.
    Seconds(0.6);
    EXPECT_NEAR(controls.wheel->Angle(), 520, 1e-2);
    EXPECT_NEAR(dm().handleAngle, -45, 1e-2);
    input.PadAxisMoved(PadAxis::LeftX, 0.05f);  // inside the dead zone: let go
    Seconds(0.7);
    EXPECT_NEAR(controls.wheel->Angle(), 0, 1e-2);

    // Triggers are the pedals; the shoulders move the lever one place.
    input.PadAxisMoved(PadAxis::TriggerLeft, 0.9f);
    Frames(2);
    EXPECT_TRUE(dm().breakPedal);
    input.PadButtonDown(PadButton::RightShoulder);
    Frames(2);
    // Released before the next press, so that the second press counts as a new one and moves the
    // lever one more place.
    input.PadButtonUp(PadButton::RightShoulder);
    Frames(2);
    EXPECT_EQ(dm().gearPos, "r");
    input.PadButtonDown(PadButton::RightShoulder);
    Frames(2);
    input.PadButtonUp(PadButton::RightShoulder);
    Frames(2);
    EXPECT_EQ(dm().gearPos, "n");
    // The left shoulder goes back towards P. N to R needs the brake, which the left trigger is
    // still holding.
    input.PadButtonDown(PadButton::LeftShoulder);
    Frames(2);
    EXPECT_EQ(dm().gearPos, "r");
    // Both triggers change before the frames run, so one pedal is let go and the other pressed in
    // the same step.
    input.PadAxisMoved(PadAxis::TriggerLeft, 0);
    input.PadAxisMoved(PadAxis::TriggerRight, 1);
    Frames(2);
    EXPECT_FALSE(dm().breakPedal);
    EXPECT_TRUE(dm().accelPedal);

    // Pulled out with the accelerator down: nothing stays pressed.
    input.PadRemoved();
    Frames(3);
    EXPECT_FALSE(dm().accelPedal);
    // Reports each leftover finger by its number, which shows which control was not let go.
    for (const auto& t : input.touches()) ADD_FAILURE() << "finger " << t.fingerId << " left down";
}

}  // namespace
