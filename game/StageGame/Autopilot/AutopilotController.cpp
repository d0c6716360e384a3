#include "game/StageGame/Autopilot/AutopilotController.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace game {
namespace {

constexpr float kCreepTolerance = 0.01f;
// Below a leg's speed by this much the accelerator goes down again; above it, it comes up. The
// band keeps the finger from tapping the pedal every frame while creeping pulls the speed back.
constexpr float kAccelBand = 0.25f;
constexpr float kMinPressSec = 0.15f;
constexpr float kMinSegment = 1e-3f;

float Cross(engine::Vec2 a, engine::Vec2 b) {
    return a.x * b.y - a.y * b.x;
}

}  // namespace

AutopilotController::AutopilotController(std::vector<PathLeg> legs) : legs_(std::move(legs)) {}

void AutopilotController::NotifyHoldEnded() {
    if (!finished() && legs_[index_].hold) holdEnded_ = true;
}

DriverCommand AutopilotController::Step(const CarState& car, float dtSec) {
    if (finished()) {
        DriverCommand cmd;
        cmd.handleAngle = car.handleAngle;
        cmd.brake = true;
        cmd.gear = car.gear;
        return cmd;
    }
    if (legs_[index_].hold) return Hold(car);
    return Drive(car, dtSec);
}

DriverCommand AutopilotController::Hold(const CarState& car) {
    DriverCommand cmd;
    cmd.handleAngle = car.handleAngle;  // the wheel can wait; the car stands still
    cmd.brake = true;
    // P only takes at rest with the brake held; until then keep braking in the current gear.
    cmd.gear = car.speed == 0.0f ? "p" : car.gear;
    if (holdEnded_ && car.gear == "p") {
        holdEnded_ = false;
        ++index_;
        routeLive_ = false;
    }
    return cmd;
}

void AutopilotController::BeginRoute(const CarState& car) {
    route_ = Route{};
    route_.firstLeg = index_;
    size_t last = index_;
    while (!legs_[last].stop && last + 1 < legs_.size() && !legs_[last + 1].hold &&
           legs_[last + 1].gear == legs_[index_].gear)
        ++last;
    route_.lastLeg = last;
    route_.reversing = legs_[index_].gear == "r";
    route_.points.push_back(car.position);
    route_.lengths.push_back(0.0f);
    for (size_t i = route_.firstLeg; i <= route_.lastLeg; ++i) {
        const engine::Vec2 p = legs_[i].to;
        const float step = (p - route_.points.back()).Length();
        if (step > kMinSegment) {
            route_.points.push_back(p);
            route_.lengths.push_back(route_.lengths.back() + step);
        }
        route_.legEnds.push_back(route_.lengths.back());
    }
    // A route that goes nowhere still needs a direction to look along.
    route_.endDirection = CarKinematics::Forward(car.headingDeg) * (route_.reversing ? -1.0f : 1.0f);
    if (route_.points.size() >= 2) {
        const engine::Vec2 d = route_.points.back() - route_.points[route_.points.size() - 2];
        route_.endDirection = d / d.Length();
    }
    routeLive_ = true;
    segment_ = 0;
    progress_ = 0;
    stopping_ = false;
}

float AutopilotController::Progress(engine::Vec2 p) {
    const size_t segments = route_.points.size() - 1;
    if (segments == 0) return 0.0f;
    float bestDist = INFINITY;
    float bestS = progress_;
    size_t bestSeg = segment_;
    for (size_t i = segment_; i < segments && route_.lengths[i] <= progress_ + 3 * kLookahead; ++i) {
        const engine::Vec2 a = route_.points[i];
        const engine::Vec2 ab = route_.points[i + 1] - a;
        const float len = route_.lengths[i + 1] - route_.lengths[i];
        float t = engine::Vec2::Dot(p - a, ab) / (len * len);
        // Past the end the path carries on straight, so an overshoot reads as negative distance left.
        t = std::max(0.0f, i + 1 == segments ? t : std::min(t, 1.0f));
        const float dist = (a + ab * t - p).Length();
        if (dist < bestDist) {
            bestDist = dist;
            bestS = route_.lengths[i] + t * len;
            bestSeg = i;
        }
    }
    if (bestS > progress_) {
        progress_ = bestS;
        segment_ = bestSeg;
    }
    return progress_;
}

engine::Vec2 AutopilotController::PointAt(float s) const {
    const float total = route_.lengths.back();
    if (s >= total) return route_.points.back() + route_.endDirection * (s - total);
    size_t i = segment_;
    while (i + 2 < route_.points.size() && route_.lengths[i + 1] < s) ++i;
    const float len = route_.lengths[i + 1] - route_.lengths[i];
    const float t = (s - route_.lengths[i]) / len;
    return engine::Vec2::Lerp(route_.points[i], route_.points[i + 1], t);
}

float AutopilotController::Steering(const CarState& car, float s) const {
    const engine::Vec2 target = PointAt(s + kLookahead);
    const engine::Vec2 travel = CarKinematics::Forward(car.headingDeg) * (route_.reversing ? -1.0f : 1.0f);
    const engine::Vec2 d = target - car.position;
    const float dist2 = d.SqrLength();
    if (dist2 < 1e-6f) return 0.0f;
    // Pure pursuit: the arc from the rear axle, tangent to the direction of travel, through the
    // lookahead point.
    const float curvature = 2.0f * Cross(travel, d) / dist2;
    return CarKinematics::HandleForCurvature(curvature, route_.reversing);
}

DriverCommand AutopilotController::Drive(const CarState& car, float dtSec) {
    if (!routeLive_) BeginRoute(car);
    const float s = Progress(car.position);
    while (index_ < route_.lastLeg && s >= route_.legEnds[index_ - route_.firstLeg]) ++index_;

    DriverCommand cmd;
    cmd.handleAngle = Steering(car, s);
    const std::string& gear = legs_[route_.firstLeg].gear;
    if (car.gear != gear) {
        cmd.brake = true;
        cmd.gear = CarKinematics::NextGearTowards(car.gear, gear);
        accelHeld_ = false;
        return cmd;
    }
    cmd.gear = gear;

    // Stepped frame by frame, the brake stops the car in u²/2a less half a frame's travel (it
    // already acts on the frame it goes down); deciding once a frame adds up to a frame's travel
    // of lateness, so braking at u²/2a centres the stop on the leg's end.
    const float u = std::fabs(car.speed) * CarKinematics::kUnitsPerSpeed;
    const float decel = CarKinematics::kBrakeAcceleration * CarKinematics::kUnitsPerSpeed;
    const float brakeDistance = u * u / (2 * decel);
    const float remaining = route_.lengths.back() - s;
    if (!stopping_ && remaining <= brakeDistance) stopping_ = true;
    if (stopping_) {
        cmd.brake = true;
        accelHeld_ = false;
        if (car.speed == 0.0f) {
            index_ = route_.lastLeg + 1;
            routeLive_ = false;
            stopping_ = false;
        }
        return cmd;
    }

    const float target = legs_[index_].speed;
    const float speed = std::fabs(car.speed);
    bool press = accelHeld_;
    if (target <= CarKinematics::kCreepSpeed + kCreepTolerance) {
        press = false;
    } else if (target >= CarKinematics::kAccelMaxSpeed) {
        press = true;  // at top speed the held pedal simply holds it
    } else if (accelHeld_ && speed >= target) {
        press = false;
    } else if (!accelHeld_ && speed < target - kAccelBand) {
        press = true;
    }
    // A press that has just begun is not taken back at once (a leg ending, say): a finger
    // tapping the pedal for a frame or two reads as a fault on screen.
    if (accelHeld_ && !press && accelPressedSec_ < kMinPressSec) press = true;
    if (press && !accelHeld_) accelPressedSec_ = 0;
    if (press) accelPressedSec_ += dtSec;
    accelHeld_ = press;
    cmd.accel = accelHeld_;
    return cmd;
}

}  // namespace game
