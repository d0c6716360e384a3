#pragma once

#include "engine/math/Vec.h"
#include "game/GameManager/SpeedLaw.h"

namespace game {

// The car's motion laws as pure functions: how far a unit of speed carries the car, how the
// steering angle and the speed turn its heading, and how far the front tyres point. The car of
// the driving scene (CarMove) moves by them each frame; the autopilot's model of the car
// (CarKinematics) and the benchmarks use the same functions without a scene. The speed itself
// comes from the game state's SpeedLaw.
struct CarModel {
    // World units a second at speed 1.
    static constexpr float kUnitsPerSpeed = 6.0f;
    // Full lock of the front wheels in degrees; also the divisor of the turning law and the
    // factor of the tyre deflection.
    static constexpr float kHandleRotationSpeed = 45.0f;
    static constexpr float kTurnGain = 0.8f;

    // The turning factor of a frame: proportional to the speed, so the path's radius depends on
    // the steering angle alone.
    static float TurnRate(float speed, float handleAngle, float speedMax = kGameSpeedLaw.accelMaxSpeed);

    // Heading change of one frame, in degrees (positive counter-clockwise), after the frame's speed
    // is known.
    static float HeadingChange(float handleAngle, float speed, float dtSec,
                               float speedMax = kGameSpeedLaw.accelMaxSpeed);

    // The front tyres' deflection from the heading in the frame the steering angle changed.
    static float TyreDeflection(float handleAngle, float dtSec);

    // The car's own forward axis scaled to the distance a unit of speed covers in a second.
    static engine::Vec3 MoveDirection();

    // The unit vector the car faces at a heading.
    static engine::Vec2 Forward(float headingDeg);
};

}  // namespace game
