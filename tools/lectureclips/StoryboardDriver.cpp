#include "tools/lectureclips/StoryboardDriver.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Autopilot/AutopilotController.h"
#include "game/StageGame/Autopilot/CarKinematics.h"

namespace lectureclips {
namespace {

// Finger ids of their own (40 to 44), so the player's and the desktop keys' fingers never meet them.
constexpr int kFirstFinger = 40;
constexpr double kWaitLimitSec = 60;
constexpr int kLeverFrames = 12;

// The path turns at `b` by more than a degree on its way from `a` to `c`.
bool BendsOn(engine::Vec2 a, engine::Vec2 b, engine::Vec2 c) {
    const engine::Vec2 in = b - a, out = c - b;
    const float lengths = in.Length() * out.Length();
    if (lengths < 1e-6f) return false;
    return std::abs(in.x * out.y - in.y * out.x) / lengths > std::sin(1.0f * static_cast<float>(M_PI) / 180.0f);
}

game::ControlHand::Controls FindControls(engine::Scene& scene) {
    auto find = [&](const char* name) { return scene.manager().FindObject(name); };
    return {find("SteeringWheel"), find("PedalAccel"), find("PedalBreak"), find("Gear")};
}

}  // namespace

StoryboardDriver::StoryboardDriver(engine::Scene& scene, std::vector<game::PathLeg> legs)
    : input_(engine::Input::Current()),
      car_(scene.manager().FindObject("CarImage")),
      hand_(FindControls(scene), kFirstFinger),
      legs_(std::move(legs)) {}

StoryboardDriver::~StoryboardDriver() = default;

float StoryboardDriver::WheelAngle() const { return hand_.WheelAngle(); }

size_t StoryboardDriver::Leg() const {
    return controller_ ? base_ + controller_->legIndex() : next_;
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
    // A drive the storyboard ends in a bend that the path goes on round in the same gear
    // (forwards: a reversing manoeuvre keeps to the pursuit, which places the car to the
    // centimetre).
    cutShort_ = !a.creep && dm->gearPos == "d" && !legs_[to].stop && to > 0 && to + 1 < legs_.size() &&
                !legs_[to + 1].hold && legs_[to + 1].gear == dm->gearPos && !legs_[to - 1].hold &&
                BendsOn(legs_[to - 1].to, legs_[to].to, legs_[to + 1].to);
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
        hand_.Accel(input_, cmd.accel);
        hand_.Brake(input_, cmd.brake);
    }
    // Standing still the wheel has nothing to follow; moving, it follows the pursuit as fast as
    // the autopilot's finger does. Where the storyboard stops the car in the middle of the path,
    // the pursuit's last stretch would aim straight ahead past the stop and unwind the wheel, for
    // the next drive to turn it back: the wheel stays where the path has it instead.
    if (dm->speed != 0.0f && !(cutShort_ && controller_->looksPastEnd()))
        hand_.Steer(input_, -cmd.handleAngle * 520.0f / 45.0f, game::ControlHand::kMaxWheelStepDeg);
}

void StoryboardDriver::Before(float dtSec) {
    using Kind = Action::Kind;
    if (doneFor_ >= 0) {
        // After a creep the wheel keeps the car on the path while its subtitle stays up; after
        // anything else the fingers stay where they are.
        if (action_.kind == Kind::Drive && action_.creep && controller_)
            DriveOn(dtSec, false);
        else if (hand_.HoldsWheel())
            hand_.Steer(input_, WheelAngle(), 0);
        return;
    }
    switch (action_.kind) {
        case Kind::Brake: hand_.Brake(input_, action_.down); break;
        case Kind::Accel: hand_.Accel(input_, action_.down); break;
        // One hand leaves the wheel for the lever; a second finger drags it into the zone.
        case Kind::Lever: hand_.MoveLever(input_, action_.gear, frame_); break;
        case Kind::Wheel:
            hand_.Steer(input_, action_.wheelDeg * 520.0f / 45.0f, kWheelActionDegPerSec * dtSec);
            break;
        case Kind::Centre:
            if (hand_.HoldsWheel() || std::abs(WheelAngle()) > 0.5f)
                hand_.Steer(input_, 0, kWheelActionDegPerSec * dtSec);
            if (std::abs(WheelAngle()) <= 0.5f) hand_.ReleaseWheel(input_);
            break;
        case Kind::Hold:
        case Kind::Wait:
            if (hand_.HoldsWheel()) hand_.Steer(input_, WheelAngle(), 0);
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
        case Kind::Centre: done = !hand_.HoldsWheel() && std::abs(WheelAngle()) <= 0.5f; break;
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
