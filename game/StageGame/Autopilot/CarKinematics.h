#pragma once

#include <array>
#include <string>

#include "engine/math/Vec.h"
#include "game/GameManager/SpeedLaw.h"
#include "game/StageGame/CarMotion/CarModel.h"

namespace game {

// The driving state of the car as the autopilot sees it each frame. position is the middle of the
// rear axle, in world units; the heading is in degrees counter-clockwise, 0 facing +y.
struct CarState {
    engine::Vec2 position;
    float headingDeg = 0;
    float speed = 0;         // signed, in speed units (1 = 6 world units per second)
    float handleAngle = 0;   // degrees, -45..45, positive turns counter-clockwise going forward
    std::string gear = "p";  // "p", "r", "n" or "d"
};

// What the driver does this frame. gear is the gear the driver wants now; it is taken only when
// the lever's rules allow it (see CarKinematics::CanShift).
struct DriverCommand {
    float handleAngle = 0;
    bool accel = false;
    bool brake = false;
    std::string gear;
};

// The car as the autopilot plans with it: one frame of the game's own laws (the speed law of
// the game state and the car's turning law, both shared with the driving scene), the lever's
// shifting rules, the finger on the steering wheel, and what the turning law means for a path.
// The autopilot's proofs and the benchmarks drive courses with it without a scene.
class CarKinematics {
public:
    static constexpr float kUnitsPerSpeed = CarModel::kUnitsPerSpeed;
    static constexpr float kMaxHandleAngle = CarModel::kHandleRotationSpeed;
    static constexpr float kAccelMaxSpeed = kGameSpeedLaw.accelMaxSpeed;
    static constexpr float kAccelAcceleration = kGameSpeedLaw.accelAcceleration;
    static constexpr float kCreepSpeed = kGameSpeedLaw.creepMaxSpeed;
    static constexpr float kCreepAcceleration = kGameSpeedLaw.creepAcceleration;
    static constexpr float kBrakeAcceleration = kGameSpeedLaw.breakAcceleration;
    // A finger turns the on-screen wheel by about 6 degrees a frame at 60 frames a second.
    static constexpr float kWheelDegPerSec = 360.0f;

    // The car's collision polygon in its own space (CarGeometry::kOutline).
    static const std::array<engine::Vec2, 8>& LocalPolygon();
    static std::array<engine::Vec2, 8> WorldPolygon(engine::Vec2 position, float headingDeg);
    static std::array<engine::Vec2, 8> WorldPolygon(const CarState& car);

    // The unit vector the car faces at a heading.
    static engine::Vec2 Forward(float headingDeg);

    // One frame of the speed law for a gear and the pedal flags.
    static float NextSpeed(float speed, const std::string& gear, bool accel, bool brake, float dtSec);

    // Whether the lever takes `to` from `from` with the brake flag and speed of this moment.
    static bool CanShift(const std::string& from, const std::string& to, bool brake, float speed);

    // The next gear to ask for on the way from `current` to `wanted` (D only from N, N only from
    // R or D, so P to D goes through R and N).
    static std::string NextGearTowards(const std::string& current, const std::string& wanted);

    // Heading change of one frame, in degrees, after the speed of that frame is known.
    static float HeadingChange(float handleAngle, float speed, float dtSec);

    // The rear-axle path radius of a steering angle, whatever the speed (infinite at 0).
    static float PathRadius(float handleAngle);

    // The steering angle that bends the rear-axle path with `curvature` (1/units, positive to the
    // left of the direction of travel), mirrored when reversing; clamped to full lock.
    static float HandleForCurvature(float curvature, bool reversing);

    // The wheel after one frame of a finger turning it towards `commanded`.
    static float SteerTowards(float handleAngle, float commanded, float dtSec);

    // Heading and position after one frame at the car's current speed and steering angle.
    static void Move(CarState& car, float dtSec);

    // One whole frame: the lever (if the rules allow), the wheel, the speed law, then the motion.
    static void Step(CarState& car, const DriverCommand& command, float dtSec);
};

}  // namespace game
