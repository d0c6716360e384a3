/*
 * Drives the car through whole game sessions and checks its motion, engine sound, crash, replay,
 * control layout and obstacle drawing. The tests launch the driving scene, work the lever, wheel
 * and pedals through the fixture, let frames pass, and then compare the driving state with the
 * scene's objects. Motion tests hide the course and wait for a steady speed before measuring,
 * since a reading taken while the car still gains speed would mix several speeds. The obstacle
 * tests need no driving: they walk the objects of a launched scene and compare sprites with their
 * boxes.
 */
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Vec2;

struct Driving : scenario::Session {
    // Lesson 1_1 with its course hidden, so that the laws of motion can be measured anywhere.
    void OpenGround() {
        Launch("PlayCar", "1_1");
        Get("Stage1_1").SetActive(false);
    }
    // Looked up on every call, so no reference to a car from an earlier Launch is kept.
    engine::Transform& car() { return Get("CarImage").transform(); }
    // Heading change in degrees over `seconds`, unwrapped, and the distance the car covered.
    std::pair<float, float> Measure(double seconds) {
        float turned = 0;
        float travelled = 0;
        float last = car().rotation();
        Vec2 at = car().position().xy();
        // Adding 0.5 rounds to the nearest whole frame; a quotient of 59.99 would otherwise be cut
        // to 59 and shorten the measurement.
        for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) {
            Frames(1);
            float d = car().rotation() - last;
            // Brings each frame's change into -180 to 180, so crossing the wrap does not count as
            // a full turn: from 179 to -179 gives -358, which becomes 2. This holds as long as the
            // car turns less than 180 degrees in one frame.
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            turned += d;
            last = car().rotation();
            // Adds up the short steps between frames, which gives the length of the path even on a
            // curve, where the straight distance from start to end would be too small.
            travelled += (car().position().xy() - at).Length();
            at = car().position().xy();
        }
        return {turned, travelled};
    }
};

TEST_F(Driving, AcceleratorInDriveMovesSixUnitsPerUnitOfSpeed) {
    OpenGround();
    ShiftToDrive();
    ASSERT_EQ(dm().gearPos, "d");
    Down(45, Centre("Canvas/PedalAccel"));
    Seconds(1.2);
    // The speed must have settled at 2 before measuring: one second at 2, with six units per unit
    // of speed, gives the 12 units expected below.
    ASSERT_FLOAT_EQ(dm().speed, 2.0f);
    const auto [turned, travelled] = Measure(1.0);
    EXPECT_NEAR(travelled, 12.0f, 0.05f);
    EXPECT_NEAR(turned, 0.0f, 1e-3f);
    EXPECT_NEAR(car().position().x, 0.0f, 1e-3f);  // straight up the screen
}

TEST_F(Driving, FullLockTurnsAtThirtySixAndEighteenDegreesPerSecondOnOneRadius) {
    OpenGround();
    ShiftToDrive();
    TurnWheel(-600);  // counter-clockwise past the lock: the wheel stops at -520
    ASSERT_NEAR(dm().handleAngle, 45.0f, 1e-3f);
    Seconds(2.5);  // creeping speed 1.0 reached
    ASSERT_FLOAT_EQ(dm().speed, 1.0f);
    const auto [creepTurn, creepDist] = Measure(1.0);
    EXPECT_NEAR(creepTurn, 18.0f, 0.1f);
    Down(45, Centre("Canvas/PedalAccel"));
    Seconds(1.2);
    ASSERT_FLOAT_EQ(dm().speed, 2.0f);
    const auto [topTurn, topDist] = Measure(1.0);
    EXPECT_NEAR(topTurn, 36.0f, 0.1f);
    // Arc length divided by the angle in radians is the radius. At speed 1 the car covers 6 units
    // while turning 18 degrees (0.314 rad), at speed 2 it covers 12 while turning 36 (0.628 rad);
    // both give about 19.1, so speed changes the turning rate but not the circle.
    const float creepRadius = creepDist / (creepTurn * engine::kDegToRad);
    const float topRadius = topDist / (topTurn * engine::kDegToRad);
    EXPECT_NEAR(creepRadius, 19.1f, 0.15f);
    EXPECT_NEAR(topRadius, 19.1f, 0.15f);
}

TEST_F(Driving, ReversingWithAPositiveAngleTurnsClockwise) {
    OpenGround();
    Shift("r");
    // A negative wheel turn is counter-clockwise and gives a positive handleAngle. Driving
    // forwards, that angle raises the heading; in reverse the same angle must lower it.
    TurnWheel(-300);
    ASSERT_GT(dm().handleAngle, 0.0f);
    Seconds(2.5);
    ASSERT_LT(dm().speed, 0.0f);
    const auto [turned, travelled] = Measure(1.0);
    EXPECT_LT(turned, -1.0f);  // clockwise
    EXPECT_GT(travelled, 1.0f);
}

// The accelerator's sound lasts as long as the pedal is held, however long, and answers every
// press of the attempt: the scene's own clip on the scene's own source.
TEST_F(Driving, TheEngineAnswersTheAcceleratorForAsLongAsItIsHeldAndAtEveryPress) {
    Launch("PlayCar", "1_1");
    engine::AudioSource& accel = Comp<engine::AudioSource>("Canvas/PedalAccel");
    engine::AudioSource& idle = Comp<engine::AudioSource>("CarImage/IdleAudio");
    ASSERT_NE(accel.clip, nullptr) << "the scene's acceleration clip did not load";
    ASSERT_GT(accel.clipLength(), 0.5f);
    Seconds(0.5);  // the pedal's silent start is over
    ASSERT_FALSE(accel.isPlaying());
    ASSERT_TRUE(idle.isPlaying());
    const Vec2 pedal = Centre("Canvas/PedalAccel");
    // In P the car stands still, so the pedal can be held as long as a player likes.
    for (int press = 0; press < 3; ++press) {
        SCOPED_TRACE("press " + std::to_string(press));
        Down(45, pedal);
        // Longer than three plays of the clip, so a sound that played just once, or stopped at a
        // loop's end, would fall silent inside the loop below.
        const double held = 3 * accel.clipLength() + 1;
        for (int i = 0; i < static_cast<int>(held / kDt); ++i) {
            Frames(1);
            if (i < 3) continue;  // the first fixed step starts it
            ASSERT_TRUE(accel.isPlaying()) << "silent after " << i * kDt << " s held";
            ASSERT_FLOAT_EQ(accel.volume(), 1.0f) << "after " << i * kDt << " s held";
        }
        EXPECT_FALSE(idle.isPlaying()) << "the idle should have faded out under it";
        Up(45, pedal);
        // Releasing the pedal starts a fade: 0.2 s later the sound is still playing but quieter,
        // and 0.6 s after the release it has stopped. By then its volume is back at 1, so the next
        // press starts at full loudness.
        Seconds(0.2);
        EXPECT_TRUE(accel.isPlaying()) << "cut off instead of fading";
        EXPECT_LT(accel.volume(), 1.0f);
        Seconds(0.4);
        EXPECT_FALSE(accel.isPlaying());
        EXPECT_FLOAT_EQ(accel.volume(), 1.0f);
        EXPECT_TRUE(idle.isPlaying()) << "the idle did not come back";
    }
}

TEST_F(Driving, CrashEndsTheAttemptAndThenEscapeIsIgnored) {
    Launch("PlayCar", "1_1");
    const int adCount = dm().GetAdCount();
    Shift("r");  // creep backwards into the wall behind the start
    // The frame limit ends the wait if no crash comes, so the assertion below fails instead of the
    // test hanging.
    for (int i = 0; i < 60 * 20 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver);
    EXPECT_TRUE(Get("Canvas/CrashEffect").activeInHierarchy());
    EXPECT_EQ(dm().gearPos, "p");  // the crash effect puts the lever back
    // Taken after the crash, so the comparison a second later shows that the car no longer moves,
    // although the lever was in reverse when it hit the wall.
    const Vec2 stoppedAt = car().position().xy();
    Key(engine::Key::Escape);
    Seconds(1.0);
    EXPECT_EQ(SceneName(), "PlayCar");
    // Escape during normal driving adds one to this count, so an unchanged count shows that the
    // key was ignored, not merely that the scene stayed.
    EXPECT_EQ(dm().GetAdCount(), adCount);
    EXPECT_EQ(car().position().xy(), stoppedAt);
    EXPECT_TRUE(Get("Canvas/GameOverPannel").activeInHierarchy());
    EXPECT_FALSE(Get("Canvas/SteeringWheel").activeSelf());
}

TEST_F(Driving, EscapeReturnsToTheSelectionAndCountsTowardsTheAd) {
    Launch("PlayCar", "1_1");
    const int adCount = dm().GetAdCount();
    Key(engine::Key::Escape);
    Seconds(0.6);
    EXPECT_EQ(SceneName(), "SelectStage");
    EXPECT_EQ(dm().GetAdCount(), adCount + 1);
}

TEST_F(Driving, AfterTheClearAnObstacleDoesNothing) {
    Launch("PlayCar", "1_1");
    dm().clearStage = true;  // as the final target sets it
    // The same reverse run that ends in a crash in CrashEndsTheAttemptAndThenEscapeIsIgnored; here
    // clearStage is set beforehand, and the car must pass through.
    Shift("r");
    Seconds(12);
    EXPECT_FALSE(dm().isGameOver);
    EXPECT_LT(car().position().y, -45.0f);  // it has been through the wall's place
}

TEST_F(Driving, ReplayPutsEverythingBack) {
    Launch("PlayCar", "1_1");
    Shift("r");
    // Turning the wheel as well as reversing gives the replay a heading and a steering angle to
    // undo, not just a position.
    TurnWheel(200);
    for (int i = 0; i < 60 * 20 && !dm().isGameOver; ++i) Frames(1);
    ASSERT_TRUE(dm().isGameOver);
    // The game-over panel does not come up at the moment of the crash, and the replay button can
    // be tapped once it is there.
    Seconds(1.2);
    ASSERT_TRUE(Get("Canvas/GameOverPannel").activeInHierarchy());
    // The wheel is let go before the replay, so that a held wheel has no part in the zero angles
    // checked below.
    ReleaseWheel();
    Tap("Canvas/GameOverPannel/ClickReplayButton");
    Frames(1);
    EXPECT_FALSE(dm().isGameOver);
    EXPECT_EQ(dm().gearPos, "p");
    EXPECT_FALSE(dm().accelPedal);
    EXPECT_FALSE(dm().breakPedal);
    EXPECT_EQ(dm().speed, 0.0f);
    EXPECT_EQ(car().position().xy(), Vec2(0, 0));
    EXPECT_NEAR(car().rotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(Get("Camera").transform().rotation(), 0.0f, 1e-4f);
    EXPECT_NEAR(Get("Canvas/SteeringWheel").transform().localRotation(), 0.0f, 1e-4f);
    EXPECT_EQ(dm().handleAngle, 0.0f);
    EXPECT_FALSE(Get("Canvas/GameOverPannel").activeSelf());
    EXPECT_FALSE(Get("Canvas/BannerAdMOb").activeSelf());
    for (const char* control : {"Canvas/SteeringWheel", "Canvas/Gear", "Canvas/PedalBreak",
                                "Canvas/PedalAccel", "Canvas/ClickHomeButton"}) {
        EXPECT_TRUE(Get(control).activeInHierarchy()) << control;
    }
    EXPECT_TRUE(Get("Stage1_1").activeSelf());
    // The course starts over from its first target: that one is active again and the final one is
    // hidden, whatever the attempt had reached.
    EXPECT_TRUE(Get("Stage1_1/TargetFirst1_1").activeSelf());
    EXPECT_FALSE(Get("Stage1_1/TargetFinal1_1").activeSelf());
    EXPECT_TRUE(Comp<engine::AudioSource>("CarImage/IdleAudio").isPlaying());
    // And it drives again.
    ShiftToDrive();
    // No accelerator is pressed: in drive the car creeps forward by itself, which is enough to
    // show that the replayed attempt responds.
    Seconds(1);
    EXPECT_GT(car().position().y, 0.5f);
}

TEST_F(Driving, OnAndroidTheHomeButtonStaysHiddenAfterAReplay) {
    Launch("PlayCar", "1_1", {2636, 1080}, "{}", false, engine::PlatformKind::Android);
    EXPECT_FALSE(Get("Canvas/ClickHomeButton").activeSelf());
    Shift("r");
    for (int i = 0; i < 60 * 20 && !dm().isGameOver; ++i) Frames(1);
    Seconds(1.2);
    Tap("Canvas/GameOverPannel/ClickReplayButton");
    // On the default platform a replay turns this button on together with the other controls, so
    // restoring them must leave it out on Android.
    EXPECT_FALSE(Get("Canvas/ClickHomeButton").activeSelf());
}

// One screen and wheel side with the layout expected for it. The wheel, lever and pedals are given
// as an anchor point, an offset from it and a size; the home button is given by its two anchors
// alone.
struct LayoutCase {
    std::pair<int, int> size;
    const char* side;
    Vec2 wheelAnchor, wheelPos, wheelSize;
    Vec2 gearAnchor, gearPos, gearSize;
    Vec2 brakeAnchor, brakePos, brakeSize;
    Vec2 accelAnchor, accelPos, accelSize;
    Vec2 homeMin, homeMax;
};

TEST_F(Driving, ControlsAreLaidOutForTheScreenAndTheWheelSide) {
    // Below 1080 lines, offsets and sizes shrink with the screen height: at 1000 lines an offset
    // of 420 becomes about 388.9, at 1079 about 419.6.
    const float s = 1000.0f / 1080, t = 1079.0f / 1080;
    // The first and third cases differ by a single pixel of width yet expect different layouts: at
    // 2636 the wheel sits 420 from the edge, at 2637 it sits 273, as it does at 1920. On the right
    // side the wheel and lever are mirrored, but the pedals keep their order: the brake is 300
    // from the left edge and the accelerator 550, so the brake stays the left one of the two.
    const LayoutCase cases[] = {
        {{2636, 1080},
         "left",
         {0, 0},
         {420, 300},
         {340, 340},
         {0, 0},
         {350, 740},
         {200, 400},
         {1, 0},
         {-550, 170},
         {210, 130},
         {1, 0},
         {-300, 230},
         {160, 240},
         {0.85f, 0.88f},
         {0.9f, 0.93f}},
        {{2636, 1080},
         "right",
         {1, 0},
         {-420, 300},
         {340, 340},
         {1, 0},
         {-350, 740},
         {200, 400},
         {0, 0},
         {300, 170},
         {210, 130},
         {0, 0},
         {550, 230},
         {160, 240},
         {0.06f, 0.88f},
         {0.11f, 0.93f}},
        {{2637, 1080},
         "left",
         {0, 0},
         {273, 300},
         {340, 340},
         {0, 0},
         {227.5f, 740},
         {200, 400},
         {1, 0},
         {-495, 170},
         {210, 130},
         {1, 0},
         {-240, 230},
         {160, 240},
         {0.85f, 0.88f},
         {0.9f, 0.93f}},
        {{1920, 1080},
         "right",
         {1, 0},
         {-273, 300},
         {340, 340},
         {1, 0},
         {-227.5f, 740},
         {200, 400},
         {0, 0},
         {240, 170},
         {210, 130},
         {0, 0},
         {495, 230},
         {160, 240},
         {0.06f, 0.88f},
         {0.11f, 0.93f}},
        {{2340, 1000},
         "left",
         {0, 0},
         {420 * s, 300 * s},
         {340 * s, 340 * s},
         {0, 0},
         {350 * s, 740 * s},
         {200 * s, 400 * s},
         {1, 0},
         {-550 * s, 170 * s},
         {210 * s, 130 * s},
         {1, 0},
         {-300 * s, 230 * s},
         {160 * s, 240 * s},
         {0.85f, 0.88f},
         {0.9f, 0.93f}},
        {{2400, 1079},
         "left",
         {0, 0},
         {420 * t, 300 * t},
         {340 * t, 340 * t},
         {0, 0},
         {350 * t, 740 * t},
         {200 * t, 400 * t},
         {1, 0},
         {-550 * t, 170 * t},
         {210 * t, 130 * t},
         {1, 0},
         {-300 * t, 230 * t},
         {160 * t, 240 * t},
         {0.85f, 0.88f},
         {0.9f, 0.93f}},
        // Neither "left" nor "right": the controls as for the left, the home button as for the right.
        {{2636, 1080},
         "middle",
         {0, 0},
         {420, 300},
         {340, 340},
         {0, 0},
         {350, 740},
         {200, 400},
         {1, 0},
         {-550, 170},
         {210, 130},
         {1, 0},
         {-300, 230},
         {160, 240},
         {0.06f, 0.88f},
         {0.11f, 0.93f}},
    };
    // Both anchors must be the same point, which keeps a control at a fixed size instead of
    // stretching with its parent. Anchors are compared exactly, offsets and sizes with a small
    // tolerance because the scaled cases carry rounding.
    auto expectRect = [&](const char* path, Vec2 anchor, Vec2 pos, Vec2 size) {
        auto& rt = Comp<engine::RectTransform>(path);
        EXPECT_EQ(rt.anchorMin(), anchor) << path;
        EXPECT_EQ(rt.anchorMax(), anchor) << path;
        EXPECT_NEAR(rt.anchoredPosition().x, pos.x, 1e-3) << path;
        EXPECT_NEAR(rt.anchoredPosition().y, pos.y, 1e-3) << path;
        EXPECT_NEAR(rt.sizeDelta().x, size.x, 1e-3) << path;
        EXPECT_NEAR(rt.sizeDelta().y, size.y, 1e-3) << path;
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.first) + "x" + std::to_string(c.size.second) + " " + c.side);
        // Every case needs its own launch, because the wheel side is handed over in the
        // preferences at the start.
        Launch("PlayCar", "free_parking", c.size,
               std::string(R"({"steeringwheel_position": ")") + c.side + "\"}");
        expectRect("Canvas/SteeringWheel", c.wheelAnchor, c.wheelPos, c.wheelSize);
        expectRect("Canvas/Gear", c.gearAnchor, c.gearPos, c.gearSize);
        expectRect("Canvas/PedalBreak", c.brakeAnchor, c.brakePos, c.brakeSize);
        expectRect("Canvas/PedalAccel", c.accelAnchor, c.accelPos, c.accelSize);
        // Its anchors are fractions of the parent, for example 0.85 to 0.9 of the width, so the
        // expected values need no scaling for smaller screens.
        auto& home = Comp<engine::RectTransform>("Canvas/ClickHomeButton");
        EXPECT_NEAR(home.anchorMin().x, c.homeMin.x, 1e-6);
        EXPECT_NEAR(home.anchorMin().y, c.homeMin.y, 1e-6);
        EXPECT_NEAR(home.anchorMax().x, c.homeMax.x, 1e-6);
        EXPECT_NEAR(home.anchorMax().y, c.homeMax.y, 1e-6);
    }
}

}  // namespace

namespace {

// Obstacle sprites keep their drawing's proportions whatever way their box lies: a parked car
// is drawn nose up in its own frame (taller than wide), a kerb or wall lengthwise.
TEST_F(Driving, ObstacleSpritesAreTurnedNotStretched) {
    Launch("PlayCar", "free_parking");
    int cars = 0, kerbs = 0;
    for (engine::SceneObject* o : game->engine().scenes().AllObjects()) {
        // The tag marks obstacles, and the picture hangs on an obstacle's first child; a tagged
        // object without children has no sprite to check.
        if (!o->CompareTag("Respawn") || o->children().empty()) continue;
        auto* sr = o->children().front()->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(sr, nullptr) << o->Path();
        const std::string& sprite = sr->sprite->name;
        // Finding the prefix at position 0 means that the name starts with it, so any car body
        // sprite matches whatever follows.
        if (sprite.rfind("car_body_", 0) == 0) {
            ++cars;
            EXPECT_GT(sr->size.y, sr->size.x) << o->Path();
        } else if (sprite == "kerb" || sprite == "wall") {
            ++kerbs;
            EXPECT_GE(sr->size.x, sr->size.y) << o->Path();
        }
    }
    // Without these counts the test would also pass if the scene held no such obstacles and the
    // loop compared nothing.
    EXPECT_GT(cars, 0);
    EXPECT_GT(kerbs, 0);
}

}  // namespace

namespace {

// Cones and bollards are big enough to see on a phone at the driving camera's distance, and what
// the car hits is what is drawn: the sprite covers the collider exactly.
TEST_F(Driving, SmallObstaclesArePlainToSeeAndCollideWhereTheyAreDrawn) {
    for (const char* stage : {"2_3", "2_4", "3_4", "free_parking"}) {
        SCOPED_TRACE(stage);
        Launch("PlayCar", stage, {1280, 720});
        auto& camera = Comp<engine::Camera>("Camera");
        // orthographicSize is half the height the camera sees, so twice that fills the 720 lines.
        // With a size of 10, one unit would be 36 pixels and an obstacle would need at least 0.67
        // units to reach 24.
        const float pixelsPerUnit = 720 / (2 * camera.orthographicSize);
        int small = 0;
        for (engine::SceneObject* o : game->engine().scenes().AllObjects()) {
            if (!o->CompareTag("Respawn") || o->children().empty()) continue;
            auto* sr = o->children().front()->GetComponent<engine::SpriteRenderer>();
            const std::string& sprite = sr->sprite->name;
            if (sprite != "cone" && sprite != "bollard") continue;
            ++small;
            // The collider belongs to the obstacle itself while the sprite is on its child, so the
            // two sizes are separate values that can drift apart.
            const Vec2 box = Comp<engine::BoxCollider2D>(o->Path()).size;
            EXPECT_EQ(sr->size, box) << o->Path();
            // Equal sizes alone are not enough: a turned child would cover a different area than
            // the box unless the shape looked the same after the turn.
            EXPECT_NEAR(o->children().front()->transform().localRotation(), 0.0f, 1e-4f) << o->Path();
            // Some 4 mm on a phone of 1080 lines, at the least 24 pixels on a 720-line screen.
            EXPECT_GE(std::min(box.x, box.y) * pixelsPerUnit, 24.0f) << o->Path();
        }
        // Counted anew for each stage, so each listed stage must contain at least one cone or
        // bollard.
        EXPECT_GT(small, 0);
    }
}

}  // namespace
