#include "game/StageGame/Autopilot/AutopilotDriver.h"

#include <array>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Autopilot/AutopilotController.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"
#include "game/StageGame/StartSetUp.h"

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
    auto middle = [](int from, int to) { return (from + to) / 200.0f; };
    if (gear == "p") return middle(Gear::kZonePFrom, Gear::kZonePTo);
    if (gear == "r") return middle(Gear::kZoneRFrom, Gear::kZoneRTo);
    if (gear == "n") return middle(Gear::kZoneNFrom, Gear::kZoneNTo);
    return middle(Gear::kZoneDFrom, Gear::kZoneDTo);
}

}  // namespace

AutopilotDriver::AutopilotDriver() = default;
AutopilotDriver::~AutopilotDriver() = default;

void AutopilotDriver::Start() {
    const int index = StartSetUp::StageIndexOf(DataManager::Instance()->satageNow);
    std::vector<PathLeg> legs;
    if (index < static_cast<int>(paths.size())) legs = paths[index];
    if (legs.empty()) engine::Log::Warning("autopilot: the stage has no stored path");
    controller_ = std::make_unique<AutopilotController>(std::move(legs));
    engine::Log::Info("autopilot: driving stage " + DataManager::Instance()->satageNow);
}

engine::Vec2 AutopilotDriver::RimPoint(float clockwiseFromTopDeg) const {
    const auto c = Corners(steeringWheelObject);
    const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
    // Edge lengths, not the upright extent: the wheel's rectangle turns with the wheel.
    const float radius = 0.35f * std::min((c[1] - c[0]).Length(), (c[3] - c[0]).Length());
    return centre + engine::Rotate({0, radius}, -clockwiseFromTopDeg);
}

engine::Vec2 AutopilotDriver::LeverPoint(const std::string& gear) const {
    const auto c = Corners(gearObject);
    return {(c[0].x + c[2].x) * 0.5f, c[0].y + (c[1].y - c[0].y) * ZoneMiddle(gear)};
}

void AutopilotDriver::Pedal(engine::Input& input, std::optional<Finger>& finger, int id,
                            engine::SceneObject* pedal, bool held) {
    if (held && !finger) {
        finger = Finger{id, Centre(pedal)};
        input.FingerDown(id, finger->position);
    } else if (!held && finger) {
        input.FingerUp(finger->id, finger->position);
        finger.reset();
    }
}

void AutopilotDriver::ReleaseWheel(engine::Input& input) {
    if (!wheel_) return;
    input.FingerUp(wheel_->id, wheel_->position);
    wheel_.reset();
}

// The finger stays on the right half of the rim, where moving it clockwise turns the wheel
// clockwise by the same angle. When it would run off that half it grips again at the other end,
// the new finger going down before the old one lifts, so the wheel is never let go.
void AutopilotDriver::Steer(engine::Input& input, float targetWheelDeg) {
    constexpr float kGripFrom = 15, kGripTo = 165;
    auto* wheel = steeringWheelObject ? steeringWheelObject->GetComponent<SteeringWheel>() : nullptr;
    if (!wheel) return;
    if (!wheel_) {
        wheelGripDeg_ = 90;
        wheel_ = Finger{kWheelFingerA, RimPoint(wheelGripDeg_)};
        input.FingerDown(wheel_->id, wheel_->position);
        return;
    }
    float delta = engine::Clamp(targetWheelDeg - wheel->Angle(), -kMaxWheelStepDeg, kMaxWheelStepDeg);
    if (std::abs(delta) < 0.5f) return;
    float next = wheelGripDeg_ + delta;
    if (next > kGripTo || next < kGripFrom) {
        const int newId = wheel_->id == kWheelFingerA ? kWheelFingerB : kWheelFingerA;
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

// A gear change as a player makes it: hand off the wheel and the accelerator, brake held, a
// second finger down on the lever, dragged into the zone, lifted. True while it is under way.
bool AutopilotDriver::RunShift(engine::Input& input, const std::string& gear) {
    switch (shift_) {
        case ShiftStep::None:
            shiftTo_ = gear;
            ReleaseWheel(input);
            Pedal(input, accel_, kAccelFinger, pedalAccelObject, false);
            Pedal(input, brake_, kBrakeFinger, pedalBreakObject, true);
            shift_ = ShiftStep::LiftWheel;
            return true;
        case ShiftStep::LiftWheel:
            input.FingerDown(kGearFinger, LeverPoint(shiftTo_));
            shift_ = ShiftStep::LeverDown;
            return true;
        case ShiftStep::LeverDown:
            input.FingerMove(kGearFinger, LeverPoint(shiftTo_) + engine::Vec2{0, 1});
            shift_ = ShiftStep::LeverDrag;
            return true;
        case ShiftStep::LeverDrag:
            input.FingerUp(kGearFinger, LeverPoint(shiftTo_));
            shift_ = ShiftStep::LeverUp;
            return true;
        case ShiftStep::LeverUp:
            shift_ = ShiftStep::None;
            return false;
    }
    return false;
}

void AutopilotDriver::Update() {
    if (!controller_) return;
    engine::Input& input = engine::Input::Current();
    DataManager* dm = DataManager::Instance();
    if (dm->isGameOver) {
        if (!reportedEnd_) {
            reportedEnd_ = true;
            engine::Log::Error("autopilot: crashed on stage " + dm->satageNow);
            engine::Platform::Current().Quit();
        }
        return;
    }
    if (shift_ != ShiftStep::None) {
        RunShift(input, shiftTo_);
        return;
    }
    if (dm->countDownEnd && !holdNotified_) {
        holdNotified_ = true;
        controller_->NotifyHoldEnded();
    }
    if (controller_->finished() || dm->clearStage) {
        // Done: stand on the brake until the stage hands over.
        ReleaseWheel(input);
        Pedal(input, accel_, kAccelFinger, pedalAccelObject, false);
        Pedal(input, brake_, kBrakeFinger, pedalBreakObject, true);
        return;
    }
    CarState car;
    car.position = carObject->transform().position().xy();
    car.headingDeg = carObject->transform().rotation();
    car.speed = dm->speed;
    car.handleAngle = dm->handleAngle;
    car.gear = dm->gearPos;
    const DriverCommand cmd = controller_->Step(car, engine::Time::deltaTime());

    if (!cmd.gear.empty() && cmd.gear != dm->gearPos) {
        const std::string step = CarKinematics::NextGearTowards(dm->gearPos, cmd.gear);
        // P and R take the brake and (for P) a standstill; the controller brakes for them first.
        if (CarKinematics::CanShift(dm->gearPos, step, dm->breakPedal, dm->speed)) {
            RunShift(input, step);
            return;
        }
    }
    Pedal(input, accel_, kAccelFinger, pedalAccelObject, cmd.accel);
    Pedal(input, brake_, kBrakeFinger, pedalBreakObject, cmd.brake);
    // handleAngle is minus the wheel's share of 45 degrees: the wheel turns the other way.
    Steer(input, -cmd.handleAngle * 520.0f / 45.0f);
}

void AutopilotDriver::OnDisable() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (!eng || !eng->GetService<engine::Input>()) return;
    engine::Input& input = engine::Input::Current();
    ReleaseWheel(input);
    Pedal(input, accel_, kAccelFinger, pedalAccelObject, false);
    Pedal(input, brake_, kBrakeFinger, pedalBreakObject, false);
}

}  // namespace game
