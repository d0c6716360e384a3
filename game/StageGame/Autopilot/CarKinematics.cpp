#include "game/StageGame/Autopilot/CarKinematics.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "game/StageGame/CarMotion/CarGeometry.h"

namespace game {
namespace {

// handleAngle × |handleAngle| × kTurnFactor is the heading rate (degrees a second) per unit of
// speed: 0.8 / (45 × 2).
constexpr float kTurnFactor =
    CarModel::kTurnGain / (CarKinematics::kMaxHandleAngle * CarKinematics::kAccelMaxSpeed);

// Path curvature (1/units) per squared degree of steering: the heading rate in radians over the
// distance covered, which does not depend on the speed.
constexpr float kCurvaturePerDeg2 = kTurnFactor * engine::kDegToRad / CarKinematics::kUnitsPerSpeed;

}  // namespace

const std::array<engine::Vec2, 8>& CarKinematics::LocalPolygon() {
    return CarGeometry::kOutline;
}

std::array<engine::Vec2, 8> CarKinematics::WorldPolygon(engine::Vec2 position, float headingDeg) {
    std::array<engine::Vec2, 8> out;
    const auto& local = LocalPolygon();
    for (size_t i = 0; i < local.size(); ++i) out[i] = position + engine::Rotate(local[i], headingDeg);
    return out;
}

std::array<engine::Vec2, 8> CarKinematics::WorldPolygon(const CarState& car) {
    return WorldPolygon(car.position, car.headingDeg);
}

engine::Vec2 CarKinematics::Forward(float headingDeg) {
    return CarModel::Forward(headingDeg);
}

float CarKinematics::NextSpeed(float speed, const std::string& gear, bool accel, bool brake, float dtSec) {
    return kGameSpeedLaw.Next(speed, gear, accel, brake, dtSec);
}

bool CarKinematics::CanShift(const std::string& from, const std::string& to, bool brake, float speed) {
    if (from == to) return false;
    if (to == "p") return brake && speed == 0.0f;
    if (to == "r") return brake;
    if (to == "n") return from == "r" || from == "d";
    if (to == "d") return from == "n";
    return false;
}

std::string CarKinematics::NextGearTowards(const std::string& current, const std::string& wanted) {
    if (current == wanted) return wanted;
    if (wanted == "d") {
        if (current == "n") return "d";
        if (current == "r") return "n";
        return "r";  // from P the lever only goes to R
    }
    if (wanted == "n" && current == "p") return "r";
    return wanted;
}

float CarKinematics::HeadingChange(float handleAngle, float speed, float dtSec) {
    return CarModel::HeadingChange(handleAngle, speed, dtSec);
}

float CarKinematics::PathRadius(float handleAngle) {
    const float k = handleAngle * handleAngle * kCurvaturePerDeg2;
    return k > 0 ? 1.0f / k : std::numeric_limits<float>::infinity();
}

float CarKinematics::HandleForCurvature(float curvature, bool reversing) {
    float angle = std::sqrt(std::fabs(curvature) / kCurvaturePerDeg2);
    angle = std::min(angle, kMaxHandleAngle);
    // Going backwards a positive angle turns the heading clockwise, which bends the path to the
    // left of the direction of travel: the opposite sign of going forwards.
    const bool left = curvature > 0;
    return (left != reversing) ? angle : -angle;
}

float CarKinematics::SteerTowards(float handleAngle, float commanded, float dtSec) {
    const float goal = engine::Clamp(commanded, -kMaxHandleAngle, kMaxHandleAngle);
    return engine::MoveTowards(handleAngle, goal, kWheelDegPerSec * dtSec);
}

void CarKinematics::Move(CarState& car, float dtSec) {
    car.headingDeg += HeadingChange(car.handleAngle, car.speed, dtSec);
    car.position += Forward(car.headingDeg) * (kUnitsPerSpeed * car.speed * dtSec);
}

void CarKinematics::Step(CarState& car, const DriverCommand& command, float dtSec) {
    if (!command.gear.empty() && CanShift(car.gear, command.gear, command.brake, car.speed))
        car.gear = command.gear;
    car.handleAngle = SteerTowards(car.handleAngle, command.handleAngle, dtSec);
    car.speed = NextSpeed(car.speed, car.gear, command.accel, command.brake, dtSec);
    Move(car, dtSec);
}

}  // namespace game
