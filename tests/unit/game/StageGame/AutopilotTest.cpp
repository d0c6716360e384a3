/*
 * Tests the autopilot from the bottom up, each layer resting on the one before it. The car model
 * is first compared with the live game state's speed law, then checked for steering, turning and
 * lever rules. Next the controller drives short made-up legs in a closed loop: it reads the car's
 * state, returns a command, and the model applies that command to give the state for the next
 * step. After that the course checker is shown to report failures, and only then are its verdicts
 * used on the stored lesson courses and the free parking tour.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Autopilot/AutopilotController.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/Course.h"
#include "tests/unit/game/GameFixture.h"
#include "tests/unit/game/StageGame/CourseRun.h"

using engine::Vec2;
using game::AutopilotController;
using game::CarKinematics;
using game::CarState;
using game::Course;
using game::DriverCommand;
using game::PathLeg;

namespace {

// The fixed step of the simulated drives in these tests, so a run depends on no real clock. Limits
// counted in frames lean on it: five frames are about 83 ms.
constexpr float kDt = 1.0f / 60;

// ---------------------------------------------------------------------------------------------
// The kinematics the proofs rest on must be the game's own.

struct AutopilotSpeedLaw : gametest::EngineFixture {
    // Filled in by the scene builder while the scene loads, and owned by that scene's object, so
    // it is only usable after SetUp has finished.
    game::DataManager* dm = nullptr;
    void SetUp() override {
        EngineFixture::SetUp();
        // The builder captures the fixture by reference and runs at the load below, not here.
        // Registering must therefore come first.
        eng->scenes().Register(
            "S", [&](engine::Scene& s) { dm = &s.CreateObject("DM").AddComponent<game::DataManager>(); });
        eng->scenes().LoadSceneNow("S");
    }
};

// Runs one step of both implementations from the same start and compares the results, over 4 gears
// x 4 pedal states x 13 speeds = 208 cases. If the game's speed rules change and the model does
// not follow, this fails before the drives further down can mislead.
TEST_F(AutopilotSpeedLaw, IsTheGameStatesForEveryGearPedalAndSpeed) {
    // SetSpeed takes no step length, so the engine clock is set once to the same kDt that
    // NextSpeed gets as an argument.
    engine::Time::BeginFrame(kDt);
    for (const char* gear : {"p", "r", "n", "d"})
        for (int pedals = 0; pedals < 4; ++pedals)
            for (float start :
                 {-2.5f, -2.0f, -1.5f, -1.0f, -0.5f, -0.01f, 0.0f, 0.01f, 0.5f, 1.0f, 1.5f, 2.0f, 2.5f}) {
                // The two low bits of the counter are the pedals: 0 is none, 1 accelerator, 2
                // brake, 3 both together.
                const bool accel = pedals & 1, brake = pedals & 2;
                // The inputs of the speed law are overwritten for every case, which is why one
                // DataManager can serve them all without carrying a speed over.
                dm->gearPos = gear;
                dm->accelPedal = accel;
                dm->breakPedal = brake;
                dm->speed = start;
                dm->SetSpeed();
                SCOPED_TRACE(std::string(gear) + " accel=" + std::to_string(accel) +
                             " brake=" + std::to_string(brake) + " from " + std::to_string(start));
                EXPECT_NEAR(CarKinematics::NextSpeed(start, gear, accel, brake, kDt), dm->speed, 1e-6f);
            }
}

// Drives a steady circle and measures it: the radius depends on the steering angle alone.
TEST(AutopilotKinematics, TurningCircleFollowsTheSteeringAngleNotTheSpeed) {
    struct Case {
        float handle;
        float speed;
        float radius;
    };
    // The expected radii fall with the square of the angle: half of 45 degrees gives four times
    // the radius (19.1 x 4 = 76.4), and 30 degrees gives 19.1 x 2.25 = 43.0. Pairs that differ
    // only in speed or in sign expect the same radius.
    const Case cases[] = {{45, 1, 19.1f},    {45, 2, 19.1f},     {-45, 1, 19.1f},
                          {22.5f, 1, 76.4f}, {22.5f, -2, 76.4f}, {30, 1.5f, 43.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.handle) + " at " + std::to_string(c.speed));
        CarState car;
        car.gear = "d";
        car.speed = c.speed;
        car.handleAngle = c.handle;
        float minX = 0, maxX = 0, minY = 0, maxY = 0;
        // Drives one full turn in either sense. The loop ends only because Move lets the heading
        // add up past a half turn; wrapping it into a smaller range would make this run forever.
        while (std::fabs(car.headingDeg) < 360.0f) {
            CarKinematics::Move(car, kDt);
            minX = std::min(minX, car.position.x);
            maxX = std::max(maxX, car.position.x);
            minY = std::min(minY, car.position.y);
            maxY = std::max(maxY, car.position.y);
        }
        // Half the extent along an axis is the radius of the driven circle. Checking both axes
        // also shows that the path is round. The tolerance is wider than for PathRadius because
        // the circle is walked in discrete steps.
        EXPECT_NEAR((maxX - minX) / 2, c.radius, 0.15f);
        EXPECT_NEAR((maxY - minY) / 2, c.radius, 0.15f);
        EXPECT_NEAR(CarKinematics::PathRadius(c.handle), c.radius, 0.1f);
        // The autopilot's inverse gives back the angle for that bend, in either direction of travel.
        const bool reversing = c.speed < 0;
        // Left means left as seen along the direction of travel, so reversing flips it. For 22.5
        // at speed -2, left is false, the curvature is -1/76.4, and the inverse must still return
        // +22.5.
        const bool left = (c.handle > 0) != reversing;
        // PathRadius is positive for negative angles too, so the side has to be put back as the
        // sign: positive curvature bends left.
        const float curvature = (left ? 1.0f : -1.0f) / CarKinematics::PathRadius(c.handle);
        EXPECT_NEAR(CarKinematics::HandleForCurvature(curvature, reversing), c.handle, 1e-3f);
    }
}

TEST(AutopilotKinematics, PositiveSteeringTurnsLeftGoingForwardAndRightGoingBack) {
    struct Case {
        float handle, speed;
        bool counterClockwise;
        float endX;  // sign of the sideways move after a short drive
    };
    // The sideways move follows the sign of the steering angle in both directions of travel, while
    // the sense of rotation flips in reverse. At +20 the car ends at negative x either way,
    // turning counter-clockwise forwards and clockwise backwards.
    const Case cases[] = {{20, 1, true, -1}, {-20, 1, false, 1}, {20, -1, false, -1}, {-20, -1, true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.handle) + " at " + std::to_string(c.speed));
        CarState car;
        car.speed = c.speed;
        car.handleAngle = c.handle;
        for (int i = 0; i < 60; ++i) CarKinematics::Move(car, kDt);
        EXPECT_EQ(car.headingDeg > 0, c.counterClockwise);
        EXPECT_EQ(car.position.x > 0, c.endX > 0);
        // The car goes along its new heading: forwards is +y, backwards -y.
        EXPECT_EQ(car.position.y > 0, c.speed > 0);
    }
}

TEST(AutopilotKinematics, LeverTakesOnlyTheAllowedChanges) {
    struct Case {
        const char* from;
        const char* to;
        bool brake;
        float speed;
        bool taken;
    };
    // The table pins three rules. Leaving P, and going from D to R, needs the brake. R to N and N
    // to D work without it, even while rolling. P is entered only with the brake on and the car
    // fully at rest: a speed of 0.01 is already refused. Staying in the same gear does not count
    // as a change.
    const Case cases[] = {
        {"p", "r", true, 0, true},      {"p", "r", false, 0, false},  {"p", "d", true, 0, false},
        {"p", "n", true, 0, false},     {"d", "r", true, 1.5f, true}, {"d", "r", false, 0, false},
        {"r", "d", true, 0, false},     {"r", "n", false, -1, true},  {"n", "d", false, 0.5f, true},
        {"d", "p", true, 0.01f, false}, {"d", "p", false, 0, false},  {"d", "p", true, 0, true},
        {"r", "p", true, 0, true},      {"n", "n", true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        EXPECT_EQ(CarKinematics::CanShift(c.from, c.to, c.brake, c.speed), c.taken);
    }
    // Stepping towards a gear never asks for a change the lever refuses (with the brake held at rest).
    for (const char* from : {"p", "r", "n", "d"})
        for (const char* wanted : {"p", "r", "n", "d"}) {
            SCOPED_TRACE(std::string(from) + " towards " + wanted);
            std::string gear = from;
            // The step limit keeps a route that goes round in circles from hanging the test; it
            // then fails on the final comparison. From P to D three steps are enough: r, n, d.
            for (int step = 0; step < 4 && gear != wanted; ++step) {
                const std::string next = CarKinematics::NextGearTowards(gear, wanted);
                ASSERT_TRUE(CarKinematics::CanShift(gear, next, true, 0.0f)) << gear << " -> " << next;
                gear = next;
            }
            EXPECT_EQ(gear, wanted);
        }
}

TEST(AutopilotKinematics, TheFingerTurnsTheWheelSixDegreesAFrame) {
    CarState car;
    DriverCommand cmd;
    // 45 is no multiple of 6: seven steps reach 42, and the eighth may add only the remaining 3.
    cmd.handleAngle = 45;
    std::vector<float> angles;
    for (int i = 0; i < 9; ++i) {
        CarKinematics::Step(car, cmd, kDt);
        angles.push_back(car.handleAngle);
    }
    EXPECT_NEAR(angles[0], 6.0f, 1e-4f);
    EXPECT_NEAR(angles[6], 42.0f, 1e-4f);
    EXPECT_NEAR(angles[7], 45.0f, 1e-4f);  // and no further
    EXPECT_NEAR(angles[8], 45.0f, 1e-4f);
    cmd.handleAngle = -90;  // beyond the lock
    // From +45 to the lock at -45 takes 90 / 6 = 15 frames. The other 15 show that the wheel stays
    // at the lock although the command asks for -90.
    for (int i = 0; i < 30; ++i) CarKinematics::Step(car, cmd, kDt);
    EXPECT_NEAR(car.handleAngle, -45.0f, 1e-4f);
}

// ---------------------------------------------------------------------------------------------
// The controller on its own: one leg or a few, driven by the same step as the courses.

struct Drive {
    CarState car;
    std::vector<DriverCommand> commands;
    std::vector<CarState> states;
    // Closes the loop between controller and model. commands[i] is chosen from the state before
    // the step and states[i] is the state after it, so equal indices belong together. A second
    // call goes on from where the car stands and appends to both lists.
    void Run(AutopilotController& pilot, float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / kDt); ++i) {
            commands.push_back(pilot.Step(car, kDt));
            CarKinematics::Step(car, commands.back(), kDt);
            states.push_back(car);
        }
    }
};

// Shorthand for one driving leg. Without stop the car may pass the point and go on with the next
// leg; with it, the leg has to end at rest.
PathLeg Leg(const char* gear, Vec2 to, float speed = 1.0f, bool stop = false) {
    PathLeg l;
    l.gear = gear;
    l.to = to;
    l.speed = speed;
    l.stop = stop;
    return l;
}

// A leg with no destination: the pilot waits there until NotifyHoldEnded is called.
PathLeg HoldLeg() {
    PathLeg l;
    l.hold = true;
    return l;
}

TEST(AutopilotController, FromParkTheLeverGoesThroughReverseAndNeutralWithTheBrakeHeld) {
    AutopilotController pilot({Leg("d", {0, 30}, 1.0f, true)});
    Drive d;
    d.Run(pilot, 1.0f);
    // Starts with P, the gear a new CarState has to be in for the expected sequence to come out.
    // Only changes are added, so the list is the order of gears and not one entry per frame.
    std::vector<std::string> gears{"p"};
    for (size_t i = 0; i < d.states.size(); ++i) {
        if (d.states[i].gear != gears.back()) {
            gears.push_back(d.states[i].gear);
            // The state at i results from the command at i, so this is the brake at the very step
            // of the shift.
            EXPECT_TRUE(d.commands[i].brake) << "shift to " << d.states[i].gear << " without the brake";
        }
    }
    EXPECT_EQ(gears, (std::vector<std::string>{"p", "r", "n", "d"}));
    // It never rolled backwards while passing through R.
    for (const CarState& s : d.states) EXPECT_GE(s.speed, 0.0f);
}

TEST(AutopilotController, ComesToRestOnTheEndOfAStopLeg) {
    struct Case {
        const char* gear;
        Vec2 to;
        float speed;
    };
    // Covers both gears, a leg of only 3 units that leaves little room to speed up and brake, and
    // one that ends 10 units off the car's axis, so that steering and stopping have to work
    // together.
    const Case cases[] = {{"d", {0, 40}, 1.0f},  {"d", {0, 60}, 2.0f},  {"d", {0, 3}, 1.0f},
                          {"r", {0, -40}, 1.0f}, {"r", {0, -60}, 2.0f}, {"d", {10, 50}, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gear) + " to " + std::to_string(c.to.x) + "," + std::to_string(c.to.y) +
                     " at " + std::to_string(c.speed));
        AutopilotController pilot({Leg(c.gear, c.to, c.speed, true)});
        Drive d;
        d.Run(pilot, 40.0f);
        EXPECT_TRUE(pilot.finished());
        // Compared exactly: a car still creeping at a tiny speed is not at rest, and the lever
        // would refuse P.
        EXPECT_EQ(d.car.speed, 0.0f);
        EXPECT_LT((d.car.position - c.to).Length(), 0.2f);
        EXPECT_TRUE(d.commands.back().brake);  // held at rest: the car would creep off otherwise
    }
}

TEST(AutopilotController, FollowsABendBackwardsAsWellAsForwards) {
    // A quarter circle of radius 30 to the left of the direction of travel, as leg points.
    for (const char* gear : {"d", "r"}) {
        SCOPED_TRACE(gear);
        // Multiplying both coordinates by -1 turns the path by half a turn instead of mirroring
        // it. The bend therefore stays counter-clockwise, and both gears share one expected
        // heading.
        const float dir = std::string(gear) == "d" ? 1.0f : -1.0f;
        std::vector<PathLeg> legs;
        std::vector<Vec2> planned;
        // Ten points lead straight to y = 20, then fifteen arc points 6 degrees apart lead to
        // (-30, 50), and five more run out to (-40, 50). These are the forward values; in reverse
        // both signs change.
        for (int i = 1; i <= 10; ++i) planned.push_back({0, dir * 2.0f * i});
        for (int i = 1; i <= 15; ++i) {
            const float a = engine::kPi / 2 * i / 15;
            planned.push_back({dir * (-30 + 30 * std::cos(a)), dir * (20 + 30 * std::sin(a))});
        }
        for (int i = 1; i <= 5; ++i) planned.push_back({dir * (-30 - 2.0f * i), dir * 50});
        for (size_t i = 0; i < planned.size(); ++i)
            legs.push_back(Leg(gear, planned[i], 1.0f, i + 1 == planned.size()));
        AutopilotController pilot(legs);
        Drive d;
        d.Run(pilot, 40.0f);
        EXPECT_TRUE(pilot.finished());
        EXPECT_LT((d.car.position - planned.back()).Length(), 0.3f);
        // A quarter turn counter-clockwise either way: forwards it ends travelling along -x,
        // backwards along +x, facing -x both times.
        EXPECT_NEAR(d.car.headingDeg, 90.0f, 2.0f);
        float worst = 0;
        // The legs hold only end points, so the start is added to give the first stretch a segment
        // to be measured against. It happens after the legs were built and does not change the
        // drive.
        planned.insert(planned.begin(), Vec2{0, 0});
        // For each state the distance to the nearest segment counts, and the largest of these is
        // the worst straying from the path. No leg number is needed, but a car that lagged or
        // skipped ahead along the path would not show here.
        for (const CarState& s : d.states) {
            float best = INFINITY;
            for (size_t i = 0; i + 1 < planned.size(); ++i)
                best =
                    std::min(best, coursetest::PointSegmentDistance(s.position, planned[i], planned[i + 1]));
            worst = std::max(worst, best);
        }
        EXPECT_LT(worst, 0.5f);
    }
}

TEST(AutopilotController, AHoldWaitsInParkUntilTheCountdownHasEnded) {
    AutopilotController pilot({Leg("d", {0, 20}, 1.0f, true), HoldLeg(), Leg("d", {0, 40}, 1.0f, true)});
    Drive d;
    pilot.NotifyHoldEnded();  // not holding yet: ignored
    d.Run(pilot, 15.0f);
    // Index 1 is the hold itself: the first leg is done, and the early notification has not been
    // saved up to skip the wait.
    EXPECT_EQ(pilot.legIndex(), 1u);
    EXPECT_EQ(d.car.gear, "p");
    const Vec2 stopped = d.car.position;
    EXPECT_LT((stopped - Vec2{0, 20}).Length(), 0.2f);
    d.Run(pilot, 10.0f);  // however long the count takes
    EXPECT_EQ(d.car.gear, "p");
    // Exact equality, since a car held in P must not move at all during the ten seconds.
    EXPECT_EQ(d.car.position, stopped);
    EXPECT_TRUE(d.commands.back().brake);
    pilot.NotifyHoldEnded();
    d.Run(pilot, 20.0f);
    EXPECT_TRUE(pilot.finished());
    EXPECT_LT((d.car.position - Vec2{0, 40}).Length(), 0.2f);
}

// The game turns commands into finger touches: a pedal must stay down or up for a while.
TEST(AutopilotController, PedalsAreNotTappedEveryFrame) {
    for (float speed : {1.0f, 1.4f, 1.7f, 2.0f}) {
        SCOPED_TRACE(speed);
        // The middle leg forces a slow-down from the tested speed, and the last one a stop and a
        // change to reverse, so both pedals are switched in several situations.
        AutopilotController pilot(
            {Leg("d", {0, 150}, speed), Leg("d", {0, 200}, 1.0f, true), Leg("r", {0, 170}, speed, true)});
        Drive d;
        d.Run(pilot, 60.0f);
        EXPECT_TRUE(pilot.finished());
        // The shortest stretch a pedal stays pressed or released between two changes.
        auto shortestRun = [&](auto pedal) {
            // Only runs between two changes are counted; the first and the last are cut off by the
            // start and end of the drive. For released 2, pressed 3, released 4 frames the answer
            // is 3. With fewer than two changes it stays SIZE_MAX and passes any lower limit.
            size_t shortest = SIZE_MAX, run = 1;
            bool changed = false;
            for (size_t i = 1; i < d.commands.size(); ++i) {
                if (pedal(d.commands[i]) == pedal(d.commands[i - 1])) {
                    ++run;
                    continue;
                }
                if (changed) shortest = std::min(shortest, run);
                changed = true;
                run = 1;
            }
            return shortest;
        };
        EXPECT_GE(shortestRun([](const DriverCommand& c) { return c.accel; }), 5u);
        EXPECT_GE(shortestRun([](const DriverCommand& c) { return c.brake; }), 2u);
        // The faster legs are driven faster.
        const auto top =
            std::max_element(d.states.begin(), d.states.end(),
                             [](const CarState& a, const CarState& b) { return a.speed < b.speed; });
        EXPECT_GE(top->speed, std::min(speed, 2.0f) - 0.3f);
    }
}

// ---------------------------------------------------------------------------------------------
// The checker used on the courses must be able to fail.

Course FixtureCourse() {
    // The common ground of the cases. Targets, obstacles and legs are left for each case to add.
    Course c;
    c.stage = "fixture";
    c.paved.push_back({{-30, -30}, {30, 100}});
    return c;
}

// An upright wall given by its centre and full size, not by a corner.
game::CourseObstacle Wall(Vec2 pos, Vec2 size) {
    game::CourseObstacle o;
    o.kind = game::ObstacleKind::Wall;
    o.rect = {pos, size, 0};
    return o;
}

TEST(AutopilotChecker, CatchesCrashesBoxesTheCarDoesNotFitAndTargetsUnderTheCar) {
    struct Case {
        const char* what;
        // Changes a fresh fixture course, so nothing from one case reaches the next.
        std::function<void(Course&)> build;
        bool cleared, crashed;
        // Whether the run must list at least one fault. This is separate from the other two
        // results: a course can be cleared without a crash and still be faulty.
        bool fault;
    };
    const Case cases[] = {
        {"straight into a wall",
         [](Course& c) {
             // The near face is at y = 39 and the target lies behind it at y = 70, so the crash
             // has to come before any clear.
             c.obstacles.push_back(Wall({0, 40}, {20, 2}));
             c.finalTarget = {game::TargetKind::Area, {{0, 70}, {10, 4}, 0}};
             c.autopilot = {Leg("d", {0, 70})};
         },
         false, true, false},
        {"a wall just beside the path",
         [](Course& c) {
             c.obstacles.push_back(Wall({4.5f, 40}, {2, 60}));  // 0.25 clear of the car's side
             c.finalTarget = {game::TargetKind::Area, {{0, 70}, {10, 4}, 0}};
             c.autopilot = {Leg("d", {0, 70})};
         },
         true, false, false},
        {"box narrower than the car",
         [](Course& c) {
             // The wall case above gives the car's width: its near side is at 4.5 - 1 = 3.5, less
             // 0.25 of clearance is 3.25, so the car is 6.5 wide and a 6.4 box cannot hold it. The
             // stop point is that of the fitting case, which leaves the width as the only cause.
             c.finalTarget = {game::TargetKind::Box, {{0, 35}, {6.4f, 19.6f}, 0}};
             c.autopilot = {Leg("d", {0, 29.85f}, 1.0f, true), HoldLeg()};
         },
         false, false, false},
        {"box the car stops short of",
         [](Course& c) {
             c.finalTarget = {game::TargetKind::Box, {{0, 35}, {8, 19.6f}, 0}};
             // Same box as in the fitting case, but the stop is 29.85 - 26 = 3.85 too early.
             c.autopilot = {Leg("d", {0, 26}, 1.0f, true), HoldLeg()};
         },
         false, false, false},
        {"box the car fits",
         [](Course& c) {
             c.finalTarget = {game::TargetKind::Box, {{0, 35}, {8, 19.6f}, 0}};
             c.autopilot = {Leg("d", {0, 29.85f}, 1.0f, true), HoldLeg()};
         },
         true, false, false},
        {"final area already under the car at the hand-over",
         [](Course& c) {
             c.firstTarget = {game::TargetKind::Area, {{0, 40}, {10, 4}, 0}};
             // The final area lies 10 units before the first one on the way, so the car's body is
             // still over it when the first target is reached. The run counts as cleared at once,
             // and the fault is what reveals the badly placed target.
             c.finalTarget = {game::TargetKind::Area, {{0, 30}, {10, 4}, 0}};
             c.autopilot = {Leg("d", {0, 70})};
         },
         true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Course course = FixtureCourse();
        c.build(course);
        const auto run = coursetest::DriveCourse(course, 40.0f);
        EXPECT_EQ(run.cleared, c.cleared);
        EXPECT_EQ(run.crashed, c.crashed) << run.crashInto;
        EXPECT_EQ(!run.faults.empty(), c.fault);
    }
}

// ---------------------------------------------------------------------------------------------
// Every lesson driven by its stored path with the game's rules, start to clear.

// The first lessons forgive; the test courses leave little room.
float RequiredClearance(const std::string& stage) {
    // The first character of the stage name picks the limit. A name that begins with anything but
    // 1 or 2 gets the strictest one, 0.5.
    if (stage[0] == '1') return 5.0f;
    if (stage[0] == '2') return 1.0f;
    return 0.5f;
}

struct AutopilotCourse : ::testing::TestWithParam<const char*> {};

TEST_P(AutopilotCourse, IsClearedWithoutTouchingAnything) {
    const std::string stage = GetParam();
    const auto parsed = Course::Parse(coursetest::ReadText(coursetest::CoursePath(stage)));
    // Has to stop the test here, because the next line dereferences the parsed course.
    ASSERT_TRUE(parsed.course) << parsed.error;
    const Course& course = *parsed.course;

    const auto run = coursetest::DriveCourse(course);
    // Pictures of the drives for people to look at, in the build folder.
    std::filesystem::create_directories(std::string(DS_BINARY_DIR) + "/courses");
    // Written before the checks, so a drive that fails leaves its picture too.
    coursetest::WriteSvg(course, run, std::string(DS_BINARY_DIR) + "/courses/" + stage + ".svg");
    char first[48] = "no first target";
    if (course.firstTarget.kind != game::TargetKind::None)
        std::snprintf(first, sizeof first, "first target at %.1f s", run.firstReachedSec);
    std::printf("[  course  ] %-4s cleared %s in %5.1f s, %s, min clearance %5.2f (%s at %.1f s)\n",
                stage.c_str(), run.cleared ? "yes" : "NO", run.timeSec, first, run.minClearance,
                run.closest.c_str(), run.closestAtSec);

    EXPECT_FALSE(run.crashed) << "touched " << run.crashInto << " at " << run.timeSec << " s";
    EXPECT_TRUE(run.cleared) << "not cleared in " << run.timeSec << " s";
    // Asked of every course, so the run must report the first target as reached even where a
    // course has none.
    EXPECT_TRUE(run.firstReached);
    for (const auto& f : run.faults) ADD_FAILURE() << f;
    if (course.firstTarget.kind != game::TargetKind::None) {
        EXPECT_LT(run.firstReachedSec, run.timeSec);
    }
    // Each comparison adds 0 or 1, giving the number of box targets. The run must have recorded
    // exactly one hold for each of them: a missing or repeated countdown changes the size of the
    // list.
    const size_t boxes = (course.firstTarget.kind == game::TargetKind::Box) +
                         (course.finalTarget.kind == game::TargetKind::Box);
    EXPECT_EQ(run.holdFrames.size(), boxes);
    EXPECT_GE(run.minClearance, RequiredClearance(stage)) << "nearest: " << run.closest;
}

INSTANTIATE_TEST_SUITE_P(AutopilotLessons, AutopilotCourse, ::testing::ValuesIn(coursetest::kLessons),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             // The lesson name becomes the last part of the test name, so one
                             // lesson can be picked with a filter. GoogleTest requires these names
                             // to be unique and free of characters such as spaces and dashes.
                             return std::string(info.param);
                         });

// Judged by time, clearance and a standstill at the end; whether the run counts as cleared is not
// checked here.
TEST(AutopilotFreeParking, TheTourEndsInABayWithoutTouchingAnything) {
    const auto parsed = Course::Parse(coursetest::ReadText(coursetest::CoursePath("free_parking")));
    ASSERT_TRUE(parsed.course) << parsed.error;
    const auto run = coursetest::DriveCourse(*parsed.course);
    std::filesystem::create_directories(std::string(DS_BINARY_DIR) + "/courses");
    coursetest::WriteSvg(*parsed.course, run, std::string(DS_BINARY_DIR) + "/courses/free_parking.svg");
    std::printf("[  course  ] free_parking tour %.1f s, min clearance %.2f (%s)\n", run.timeSec,
                run.minClearance, run.closest.c_str());
    EXPECT_FALSE(run.crashed) << run.crashInto;
    EXPECT_LT(run.timeSec, 180.0f);
    EXPECT_GE(run.minClearance, 1.0f);
    // The last recorded state must be at rest, so a tour cut off while the car is still rolling
    // fails.
    EXPECT_EQ(run.trace.back().speed, 0.0f);
}

}  // namespace
