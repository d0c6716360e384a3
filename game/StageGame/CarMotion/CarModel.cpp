/*
 * Turns speed and steering angle into heading change, tyre deflection and travel direction,
 * keeping nothing between calls.
 */
#include "game/StageGame/CarMotion/CarModel.h"

#include <cmath>

namespace game {

float CarModel::TurnRate(float speed, float handleAngle, float speedMax) {
    return speed * std::fabs(handleAngle / kHandleRotationSpeed) / speedMax * kTurnGain;
}

// The angle counts twice, signed here and as a magnitude in TurnRate, so half lock turns the car a
// quarter as fast.
float CarModel::HeadingChange(float handleAngle, float speed, float dtSec, float speedMax) {
    return handleAngle * TurnRate(speed, handleAngle, speedMax) * dtSec;
}

float CarModel::TyreDeflection(float handleAngle, float dtSec) {
    return handleAngle * kHandleRotationSpeed * dtSec;
}

engine::Vec3 CarModel::MoveDirection() {
    return {0, kUnitsPerSpeed, 0};
}

engine::Vec2 CarModel::Forward(float headingDeg) {
    return engine::Rotate({0.0f, 1.0f}, headingDeg);
}

}  // namespace game
