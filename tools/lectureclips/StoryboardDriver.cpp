#include "tools/lectureclips/StoryboardDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Autopilot/AutopilotController.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"

namespace lectureclips {
namespace {

// Finger ids of their own, so the player's and the desktop keys' fingers never meet them.
constexpr int kAccelFinger = 40;
constexpr int kBrakeFinger = 41;
constexpr int kWheelFingerA = 42;
constexpr int kWheelFingerB = 43;
constexpr int kGearFinger = 44;
// While driving the path the wheel follows the pursuit as fast as the autopilot's finger does.
constexpr float kDriveWheelStepDeg = 6.0f * 520.0f / 45.0f;
constexpr double kWaitLimitSec = 60;
constexpr int kLeverFrames = 12;

std::array<engine::Vec2, 4> Corners(engine::SceneObject* o) {
    std::array<engine::Vec2, 4> c{};
    if (o)
        if (auto* rt = o->GetComponent<engine::RectTransform>()) rt->GetWorldCorners(c);
    return c;
}

engine::Vec2 Centre(engine::SceneObject* o) {
    const auto c = Corners(o);
    return (c[0] + c[2]) * 0.5f;
}

float ZoneMiddle(const std::string& gear) {
    using game::Gear;
    auto middle = [](int from, int to) { return static_cast<float>(from + to) / 200.0f; };
    if (gear == "p") return middle(Gear::kZonePFrom, Gear::kZonePTo);
    if (gear == "r") return middle(Gear::kZoneRFrom, Gear::kZoneRTo);
    if (gear == "n") return middle(Gear::kZoneNFrom, Gear::kZoneNTo);
    return middle(Gear::kZoneDFrom, Gear::kZoneDTo);
}

}  // namespace

StoryboardDriver::StoryboardDriver(engine::Scene& scene, std::vector<game::PathLeg> legs)
    : input_(engine::Input::Current()), legs_(std::move(legs)) {
    auto find = [&](const char* name) { return scene.manager().FindObject(name); };
    car_ = find("CarImage");
    wheelObj_ = find("SteeringWheel");
    accelObj_ = find("PedalAccel");
    brakeObj_ = find("PedalBreak");
    gearObj_ = find("Gear");
}

StoryboardDriver::~StoryboardDriver() = default;

float StoryboardDriver::WheelAngle() const {
    auto* w = wheelObj_ ? wheelObj_->GetComponent<game::SteeringWheel>() : nullptr;
    return w ? w->Angle() : 0.0f;
}

size_t StoryboardDriver::Leg() const {
    return controller_ ? base_ + controller_->legIndex() : next_;
}

engine::Vec2 StoryboardDriver::RimPoint(float clockwiseFromTopDeg) const {
    const auto c = Corners(wheelObj_);
    const engine::Vec2 centre = (c[0] + c[2]) * 0.5f;
    const float radius = 0.35f * std::min((c[1] - c[0]).Length(), (c[3] - c[0]).Length());
    return centre + engine::Rotate({0, radius}, -clockwiseFromTopDeg);
}

engine::Vec2 StoryboardDriver::LeverPoint(const std::string& gear) const {
    const auto c = Corners(gearObj_);
    return {(c[0].x + c[2].x) * 0.5f, c[0].y + (c[1].y - c[0].y) * ZoneMiddle(gear)};
}

void StoryboardDriver::Pedal(std::optional<Finger>& finger, int id, engine::SceneObject* pedal, bool held) {
    if (held && !finger) {
        finger = Finger{id, Centre(pedal)};
        input_.FingerDown(id, finger->position);
    } else if (!held && finger) {
        input_.FingerUp(finger->id, finger->position);
        finger.reset();
    }
}

void StoryboardDriver::ReleaseWheel() {
    if (!wheel_) return;
    input_.FingerUp(wheel_->id, wheel_->position);
    wheel_.reset();
}

// The finger stays on the right half of the rim, where moving it clockwise turns the wheel
// clockwise by the same angle; at the end of that half it grips again at the other end, the new
// finger down before the old one lifts, so the wheel is never let go.
void StoryboardDriver::Steer(float targetWheelDeg, float maxStepDeg) {
    constexpr float kGripFrom = 15, kGripTo = 165;
    if (!wheel_) {
        wheelGripDeg_ = 90;
        wheel_ = Finger{kWheelFingerA, RimPoint(wheelGripDeg_)};
        input_.FingerDown(wheel_->id, wheel_->position);
        return;
    }
    const float delta = engine::Clamp(targetWheelDeg - WheelAngle(), -maxStepDeg, maxStepDeg);
    if (std::abs(delta) < 0.5f) return;
    const float next = wheelGripDeg_ + delta;
    if (next > kGripTo || next < kGripFrom) {
        const int newId = wheel_->id == kWheelFingerA ? kWheelFingerB : kWheelFingerA;
        wheelGripDeg_ = next > kGripTo ? kGripFrom : kGripTo;
        const Finger old = *wheel_;
        wheel_ = Finger{newId, RimPoint(wheelGripDeg_)};
        input_.FingerDown(wheel_->id, wheel_->position);
        input_.FingerUp(old.id, old.position);
        return;
    }
    wheelGripDeg_ = next;
    wheel_->position = RimPoint(wheelGripDeg_);
    input_.FingerMove(wheel_->id, wheel_->position);
}

void StoryboardDriver::Begin(const Action& action) {
    startError_.clear();
    const bool started = action.kind != Action::Kind::Drive || StartRun(action, startError_);
    action_ = action;
    frame_ = 0;
    doneFor_ = -1;
    elapsed_ = 0;
    if (!started) controller_.reset();
}

// Each drive starts afresh where the last one ended, from the next leg of the path to the end of
// leg `to`. A drive
// brakes to rest there; a creep steers on along the rest of its run without a pedal.
bool StoryboardDriver::StartRun(const Action& a, std::string& error) {
    const game::DataManager* dm = game::DataManager::Instance();
    size_t from = next_;
    // A creep has gone on past its own legs: the next drive picks up where the car is.
    if (controller_ && action_.kind == Action::Kind::Drive && action_.creep)
        from = std::max(from, base_ + controller_->legIndex());
    // The rest of a run the storyboard has ended itself (braked to a stop short of it, to
    // shift) is left behind, and so is a box's hold (the storyboard's own, with the lever and
    // the countdown).
    const size_t to = static_cast<size_t>(a.leg);
    while (from < legs_.size() && from < to && (legs_[from].hold || legs_[from].gear != dm->gearPos)) ++from;
    // Nor are legs whose end the car has already passed.
    const engine::Vec2 pos = car_->transform().position().xy();
    const engine::Vec2 travel =
        game::CarKinematics::Forward(car_->transform().rotation()) * (dm->gearPos == "r" ? -1.0f : 1.0f);
    while (from < to && !legs_[from].hold && engine::Vec2::Dot(legs_[from].to - pos, travel) < 0) ++from;
    if (to >= legs_.size() || to < from) {
        error = "the next leg is " + std::to_string(from) + " of " + std::to_string(legs_.size());
        return false;
    }
    for (size_t i = from; i <= to; ++i) {
        if (legs_[i].hold || legs_[i].gear != dm->gearPos) {
            error = "leg " + std::to_string(i) + " is " +
                    (legs_[i].hold ? std::string("a hold") : "driven in " + legs_[i].gear) + ", the lever is in " +
                    dm->gearPos;
            return false;
        }
    }
    size_t last = to;
    if (a.creep)
        while (last + 1 < legs_.size() && !legs_[last].stop && !legs_[last + 1].hold &&
               legs_[last + 1].gear == dm->gearPos)
            ++last;
    std::vector<game::PathLeg> run(legs_.begin() + static_cast<std::ptrdiff_t>(from),
                                   legs_.begin() + static_cast<std::ptrdiff_t>(last + 1));
    if (!a.creep) run.back().stop = true;
    base_ = from;
    next_ = to + 1;
    controller_ = std::make_unique<game::AutopilotController>(std::move(run));
    return true;
}

void StoryboardDriver::DriveOn(float dtSec, bool pedals) {
    const game::DataManager* dm = game::DataManager::Instance();
    game::CarState car;
    car.position = car_->transform().position().xy();
    car.headingDeg = car_->transform().rotation();
    car.speed = dm->speed;
    car.handleAngle = dm->handleAngle;
    car.gear = dm->gearPos;
    const game::DriverCommand cmd = controller_->Step(car, dtSec);
    // A creep leaves the pedals alone: the storyboard stops it.
    if (pedals) {
        Pedal(accel_, kAccelFinger, accelObj_, cmd.accel);
        Pedal(brake_, kBrakeFinger, brakeObj_, cmd.brake);
    }
    // Standing still the wheel has nothing to follow.
    if (dm->speed != 0.0f) Steer(-cmd.handleAngle * 520.0f / 45.0f, kDriveWheelStepDeg);
}

void StoryboardDriver::Before(float dtSec) {
    using Kind = Action::Kind;
    if (doneFor_ >= 0) {
        // After a creep the wheel keeps the car on the path while its subtitle stays up; after
        // anything else the fingers stay where they are.
        if (action_.kind == Kind::Drive && action_.creep && controller_)
            DriveOn(dtSec, false);
        else if (wheel_)
            Steer(WheelAngle(), 0);
        return;
    }
    switch (action_.kind) {
        case Kind::Brake: Pedal(brake_, kBrakeFinger, brakeObj_, action_.down); break;
        case Kind::Accel: Pedal(accel_, kAccelFinger, accelObj_, action_.down); break;
        case Kind::Lever:
            // One hand leaves the wheel for the lever; a second finger drags it into the zone.
            if (frame_ == 0) {
                ReleaseWheel();
            } else if (frame_ == 1) {
                input_.FingerDown(kGearFinger, LeverPoint(action_.gear));
            } else if (frame_ == 2) {
                input_.FingerMove(kGearFinger, LeverPoint(action_.gear) + engine::Vec2{0, 1});
            } else if (frame_ == 3) {
                input_.FingerUp(kGearFinger, LeverPoint(action_.gear));
            }
            break;
        case Kind::Wheel: Steer(action_.wheelDeg * 520.0f / 45.0f, kWheelActionDegPerSec * dtSec); break;
        case Kind::Centre:
            if (wheel_ || std::abs(WheelAngle()) > 0.5f) Steer(0, kWheelActionDegPerSec * dtSec);
            if (std::abs(WheelAngle()) <= 0.5f) ReleaseWheel();
            break;
        case Kind::Hold:
        case Kind::Wait:
            if (wheel_) Steer(WheelAngle(), 0);
            break;
        case Kind::Drive:
            if (controller_ && !controller_->finished()) DriveOn(dtSec, !action_.creep);
            break;
    }
}

bool StoryboardDriver::After(float dtSec, std::string& error) {
    using Kind = Action::Kind;
    const game::DataManager* dm = game::DataManager::Instance();
    ++frame_;
    elapsed_ += dtSec;
    if (dm->isGameOver) {
        const engine::Vec2 p = car_->transform().position().xy();
        char buf[96];
        std::snprintf(buf, sizeof buf, "the car crashed at (%.1f, %.1f) on leg %zu", static_cast<double>(p.x),
                      static_cast<double>(p.y), Leg());
        error = buf;
        return true;
    }
    if (doneFor_ >= 0) {
        doneFor_ += dtSec;
        return doneFor_ >= kDwellSec - 1e-9;
    }
    bool done = false;
    switch (action_.kind) {
        case Kind::Brake: done = dm->breakPedal == action_.down; break;
        case Kind::Accel: done = dm->accelPedal == action_.down; break;
        case Kind::Lever:
            if (frame_ == 1 &&
                !game::CarKinematics::CanShift(dm->gearPos, action_.gear, dm->breakPedal, dm->speed)) {
                error = "the lever does not take " + action_.gear + " from " + dm->gearPos +
                        (dm->breakPedal ? "" : " without the brake") + (dm->speed != 0 ? " while moving" : "");
                return true;
            }
            done = dm->gearPos == action_.gear;
            if (!done && frame_ > kLeverFrames) {
                error = "the lever stayed in " + dm->gearPos;
                return true;
            }
            break;
        case Kind::Wheel: done = std::abs(WheelAngle() - action_.wheelDeg * 520.0f / 45.0f) <= 0.5f; break;
        case Kind::Centre: done = !wheel_ && std::abs(WheelAngle()) <= 0.5f; break;
        case Kind::Hold: done = elapsed_ >= action_.seconds - 1e-9; break;
        case Kind::Wait:
            if (action_.until == "stopped") done = dm->speed == 0.0f;
            if (action_.until == "countdown") done = dm->countDownEnd;
            if (action_.until == "cleared") done = dm->clearStage;
            if (!done && elapsed_ > kWaitLimitSec) {
                const engine::Vec2 p = car_->transform().position().xy();
                char buf[128];
                std::snprintf(buf, sizeof buf, "still waiting after %d s, the car at (%.1f, %.1f) heading %.0f",
                              static_cast<int>(kWaitLimitSec), static_cast<double>(p.x), static_cast<double>(p.y),
                              static_cast<double>(car_->transform().rotation()));
                error = buf;
                return true;
            }
            break;
        case Kind::Drive:
            if (!controller_) {
                error = startError_;
                return true;
            }
            done = action_.creep ? base_ + controller_->legIndex() > static_cast<size_t>(action_.leg)
                                 : controller_->finished();
            if (!done && elapsed_ > 4 * kWaitLimitSec) {
                error = "the path is not done after " + std::to_string(static_cast<int>(4 * kWaitLimitSec)) + " s";
                return true;
            }
            break;
    }
    if (done) {
        doneFor_ = 0;
        // A hold or a wait is itself a pause; the dwell separates moves.
        if (action_.kind == Kind::Hold || action_.kind == Kind::Wait) return true;
    }
    return false;
}

}  // namespace lectureclips
