#include "game/StageGame/Autopilot/AutopilotDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Autopilot/AutopilotController.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/StartSetUp.h"

namespace game {

AutopilotDriver::AutopilotDriver() = default;
AutopilotDriver::~AutopilotDriver() = default;

void AutopilotDriver::Start() {
    const int index = StartSetUp::StageIndexOf(DataManager::Instance()->satageNow);
    std::vector<PathLeg> legs;
    if (index < static_cast<int>(paths.size())) legs = paths[index];
    if (legs.empty()) engine::Log::Warning("autopilot: the stage has no stored path");
    controller_ = std::make_unique<AutopilotController>(std::move(legs));
    hand_.emplace(ControlHand::Controls{steeringWheelObject, pedalAccelObject, pedalBreakObject, gearObject},
                  kFirstFinger);
    engine::Log::Info("autopilot: driving stage " + DataManager::Instance()->satageNow);
}

// A gear change as a player makes it: hand off the wheel and the accelerator, brake held, a
// second finger down on the lever, dragged into the zone, lifted; then a frame for the lever to
// settle before anything else.
void AutopilotDriver::RunShift(engine::Input& input) {
    hand_->MoveLever(input, shiftTo_, shiftStroke_);
    if (shiftStroke_ == 0) {
        hand_->Accel(input, false);
        hand_->Brake(input, true);
    }
    shiftStroke_ = shiftStroke_ < ControlHand::kLeverStrokes ? shiftStroke_ + 1 : -1;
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
    if (shiftStroke_ >= 0) {
        RunShift(input);
        return;
    }
    if (dm->countDownEnd && !holdNotified_) {
        holdNotified_ = true;
        controller_->NotifyHoldEnded();
    }
    if (controller_->finished() || dm->clearStage) {
        // Done: stand on the brake until the stage hands over.
        hand_->ReleaseWheel(input);
        hand_->Accel(input, false);
        hand_->Brake(input, true);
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
            shiftTo_ = step;
            shiftStroke_ = 0;
            RunShift(input);
            return;
        }
    }
    hand_->Accel(input, cmd.accel);
    hand_->Brake(input, cmd.brake);
    // handleAngle is minus the wheel's share of 45 degrees: the wheel turns the other way.
    hand_->Steer(input, -cmd.handleAngle * 520.0f / 45.0f, ControlHand::kMaxWheelStepDeg);
}

void AutopilotDriver::OnDisable() {
    engine::Engine* eng = engine::Engine::TryCurrent();
    if (!hand_ || !eng || !eng->GetService<engine::Input>()) return;
    hand_->LiftAll(engine::Input::Current());
}

}  // namespace game
