#include "game/StageGame/Autopilot/ControlHand.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"

namespace game {
namespace {

std::array<engine::Vec2, 4> Corners(engine::SceneObject* o) {
    std::array<engine::Vec2, 4> c{};
    if (o) {
        if (auto* rt = o->GetComponent<engine::RectTransform>()) rt->GetWorldCorners(c);
    }
    return c;
}

engine::Vec2 Centre(engine::SceneObject* o) {
    const auto c = Corners(o);
    return (c[0] + c[2]) * 0.5f;
}

// The middle of a gear's zone, as a fraction of the lever's track height from its bottom edge: a
// finger there picks that gear.
float ZoneMiddle(const std::string& gear) {
    auto middle = [](int from, int to) { return static_cast<float>(from + to) / 200.0f; };
    if (gear == "p") return middle(Gear::kZonePFrom, Gear::kZonePTo);
    if (gear == "r") return middle(Gear::kZoneRFrom, Gear::kZoneRTo);
    if (gear == "n") return middle(Gear::kZoneNFrom, Gear::kZoneNTo);
    return middle(Gear::kZoneDFrom, Gear::kZoneDTo);
}

}  // namespace

ControlHand::ControlHand(Controls controls, int firstFingerId)
    : controls_(controls),
      accelId_(firstFingerId),
      brakeId_(firstFingerId + 1),
      wheelIdA_(firstFingerId + 2),
      wheelIdB_(firstFingerId + 3),
      gearId_(firstFingerId + 4) {}

float ControlHand::WheelAngle() const {
    auto* w = controls_.wheel ? controls_.wheel->GetComponent<SteeringWheel>() : nullptr;
    return w ? w->Angle() : 0.0f;
}

engine::Vec2 ControlHand::RimPoint(float clockwiseFromTopDeg) const {
    const auto c = Corners(controls_.wheel);
    const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
    // Edge lengths, not the upright extent: the wheel's rectangle turns with the wheel.
    const float radius = 0.35f * std::min((c[1] - c[0]).Length(), (c[3] - c[0]).Length());
    return centre + engine::Rotate({0, radius}, -clockwiseFromTopDeg);
}

engine::Vec2 ControlHand::LeverPoint(const std::string& gear) const {
    const auto c = Corners(controls_.gear);
    return {(c[0].x + c[2].x) * 0.5f, c[0].y + (c[1].y - c[0].y) * ZoneMiddle(gear)};
}

void ControlHand::Pedal(engine::Input& input, std::optional<Finger>& finger, int id, engine::SceneObject* pedal,
                        bool held) {
    if (held && !finger) {
        finger = Finger{id, Centre(pedal)};
        input.FingerDown(id, finger->position);
    } else if (!held && finger) {
        input.FingerUp(finger->id, finger->position);
        finger.reset();
    }
}

void ControlHand::Accel(engine::Input& input, bool held) { Pedal(input, accel_, accelId_, controls_.accel, held); }

void ControlHand::Brake(engine::Input& input, bool held) { Pedal(input, brake_, brakeId_, controls_.brake, held); }

void ControlHand::ReleaseWheel(engine::Input& input) {
    if (!wheel_) return;
    input.FingerUp(wheel_->id, wheel_->position);
    wheel_.reset();
}

// The finger stays on the right half of the rim, where moving it clockwise turns the wheel
// clockwise by the same angle. When it would run off that half it grips again at the other end,
// the new finger going down before the old one lifts, so the wheel is never let go.
void ControlHand::Steer(engine::Input& input, float targetWheelDeg, float maxStepDeg) {
    constexpr float kGripFrom = 15, kGripTo = 165;
    if (!controls_.wheel || !controls_.wheel->GetComponent<SteeringWheel>()) return;
    if (!wheel_) {
        wheelGripDeg_ = 90;
        wheel_ = Finger{wheelIdA_, RimPoint(wheelGripDeg_)};
        input.FingerDown(wheel_->id, wheel_->position);
        return;
    }
    const float delta = engine::Clamp(targetWheelDeg - WheelAngle(), -maxStepDeg, maxStepDeg);
    if (std::abs(delta) < 0.5f) return;
    const float next = wheelGripDeg_ + delta;
    if (next > kGripTo || next < kGripFrom) {
        const int newId = wheel_->id == wheelIdA_ ? wheelIdB_ : wheelIdA_;
        wheelGripDeg_ = next > kGripTo ? kGripFrom : kGripTo;
        const Finger old = *wheel_;
        wheel_ = Finger{newId, RimPoint(wheelGripDeg_)};
        input.FingerDown(wheel_->id, wheel_->position);
        input.FingerUp(old.id, old.position);
        return;
    }
    wheelGripDeg_ = next;
    wheel_->position = RimPoint(wheelGripDeg_);
    input.FingerMove(wheel_->id, wheel_->position);
}

void ControlHand::MoveLever(engine::Input& input, const std::string& gear, int stroke) {
    switch (stroke) {
        case 0: ReleaseWheel(input); break;
        case 1: input.FingerDown(gearId_, LeverPoint(gear)); break;
        // A drag, not a tap: the lever follows a finger that moves.
        case 2: input.FingerMove(gearId_, LeverPoint(gear) + engine::Vec2{0, 1}); break;
        case 3: input.FingerUp(gearId_, LeverPoint(gear)); break;
        default: break;
    }
}

void ControlHand::LiftAll(engine::Input& input) {
    ReleaseWheel(input);
    Accel(input, false);
    Brake(input, false);
}

}  // namespace game
