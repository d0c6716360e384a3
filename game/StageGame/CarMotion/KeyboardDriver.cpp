#include "game/StageGame/CarMotion/KeyboardDriver.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/CarMotion/Gear.h"
#include "game/StageGame/CarMotion/SteeringWheel.h"

namespace game {
namespace {

using engine::Key;

// The lever's positions from top to bottom, with the middle of each zone in percent of the track.
struct LeverPlace {
    const char* gear;
    float middlePercent;
};
constexpr std::array<LeverPlace, 4> kLeverPlaces{{
    {"p", (Gear::kZonePFrom + Gear::kZonePTo) / 2.0f},
    {"r", (Gear::kZoneRFrom + Gear::kZoneRTo) / 2.0f},
    {"n", (Gear::kZoneNFrom + Gear::kZoneNTo) / 2.0f},
    {"d", (Gear::kZoneDFrom + Gear::kZoneDTo) / 2.0f},
}};

const engine::RectTransform* RectOf(const engine::SceneObject* o) {
    return o ? o->GetComponent<engine::RectTransform>() : nullptr;
}

engine::Input* InputService() {
    return engine::Engine::Current().GetService<engine::Input>();
}

}  // namespace

void KeyboardDriver::Update() {
    engine::Input* input = InputService();
    if (!input) return;
    ShowHintAfterRefusal();
    using engine::PadAxis;
    using engine::PadButton;

    HoldPedal(*input, accelFinger_, kAccelFinger, pedalAccelObject,
              input->GetKey(Key::Up) || input->GetKey(Key::W) ||
                  input->GetPadAxis(PadAxis::TriggerRight) >= kTriggerPressed);
    HoldPedal(*input, brakeFinger_, kBrakeFinger, pedalBreakObject,
              input->GetKey(Key::Down) || input->GetKey(Key::S) || input->GetKey(Key::Space) ||
                  input->GetMouseButton(engine::MouseButton::Right) ||
                  input->GetPadAxis(PadAxis::TriggerLeft) >= kTriggerPressed);

    // The lever reads the first two fingers down: a hand on the wheel lets go to shift, and
    // the shift waits until that finger has left the screen.
    if (input->GetKeyDown(Key::Q) || input->GetPadButtonDown(PadButton::LeftShoulder)) pendingShift_ = -1;
    if (input->GetKeyDown(Key::E) || input->GetPadButtonDown(PadButton::RightShoulder)) pendingShift_ = +1;
    if (gearFinger_) {
        // A shift is one drag: down and across in one frame, lifted in the next.
        input->FingerUp(gearFinger_->id, gearFinger_->position);
        gearFinger_.reset();
    }
    if (pendingShift_ != 0) {
        LiftWheelFinger(*input);
        const bool wheelFingerGone =
            std::none_of(input->touches().begin(), input->touches().end(), [](const engine::Touch& t) {
                return t.fingerId == kWheelFingerA || t.fingerId == kWheelFingerB;
            });
        if (!wheelFingerGone) return;
        Shift(*input, pendingShift_);
        pendingShift_ = 0;
    }

    const float dt = engine::Time::deltaTime();
    const bool left = input->GetKey(Key::Left) || input->GetKey(Key::A);
    const bool right = input->GetKey(Key::Right) || input->GetKey(Key::D);
    const float stick = input->GetPadAxis(PadAxis::LeftX);
    if (left || right) {
        returnSec_ = 0;
        Steer(*input, (right ? 1 : 0) - (left ? 1 : 0));
    } else if (std::fabs(stick) > kStickDeadZone && RectOf(steeringWheelObject)) {
        returnSec_ = 0;
        const SteeringWheel* wheel = steeringWheelObject->GetComponent<SteeringWheel>();
        const float lock = wheel ? wheel->maximumSteeringAngle : 520.0f;
        TurnTowards(*input, stick * lock, kStickDegPerSec * dt);
    } else if (wheelFinger_) {
        // A hand lets the wheel run back through its fingers; it lets go once it is straight.
        returnSec_ += dt;
        if (TurnTowards(*input, 0, kReturnDegPerSec * dt) || returnSec_ > kReturnGiveUpSec)
            LiftWheelFinger(*input);
    }
}

void KeyboardDriver::ShowHintAfterRefusal() {
    const Gear* gear = gearObject ? gearObject->GetComponent<Gear>() : nullptr;
    if (!gear || !pointerBreakAndGear) return;
    const float now = engine::Time::time();
    if (gear->refusedShifts() != refusalsSeen_) {
        refusalsSeen_ = gear->refusedShifts();
        // Fingers on a touch screen can see the lever; keys and the mouse get told what it needs.
        const int by = gear->lastRefusedPointerId();
        if (by == kGearFinger || by == engine::Input::kMouseFinger) {
            if (!pointerBreakAndGear->activeSelf()) {
                pointerBreakAndGear->SetActive(true);
                hintByUs_ = true;
            }
            hintUntilSec_ = now + kHintSeconds;
        }
    }
    if (hintByUs_ && now >= hintUntilSec_) {
        hintByUs_ = false;
        // The accelerator held in P keeps the hint up until it is released, as it does anyway.
        const DataManager* dm = DataManager::Instance();
        if (!(dm->accelPedal && dm->gearPos == "p")) pointerBreakAndGear->SetActive(false);
    }
}

void KeyboardDriver::OnDisable() {
    // No finger of ours may stay down on a control once the keys no longer drive it.
    engine::Engine* eng = engine::Engine::TryCurrent();
    engine::Input* input = eng ? eng->GetService<engine::Input>() : nullptr;
    for (std::optional<Finger>* f : {&accelFinger_, &brakeFinger_, &wheelFinger_, &gearFinger_}) {
        if (*f && input) input->FingerUp((*f)->id, (*f)->position);
        f->reset();
    }
}

void KeyboardDriver::HoldPedal(engine::Input& input, std::optional<Finger>& finger, int id,
                               engine::SceneObject* pedal, bool held) {
    if (held && !finger) {
        const engine::RectTransform* rect = RectOf(pedal);
        if (!rect) return;
        finger = Finger{id, rect->screenRect().center()};
        input.FingerDown(finger->id, finger->position);
    } else if (!held && finger) {
        input.FingerUp(finger->id, finger->position);
        finger.reset();
    }
}

engine::Vec2 KeyboardDriver::RimPoint(float clockwiseFromTopDeg) const {
    const engine::RectTransform* rect = RectOf(steeringWheelObject);
    const engine::Vec2 centre = rect->LocalToWorld({0, 0});
    const engine::Vec2 size = rect->size();
    const float radius = kRimRadiusFraction * std::min(std::fabs(size.x), std::fabs(size.y));
    const float rad = clockwiseFromTopDeg * engine::kDegToRad;
    return centre + engine::Vec2{std::sin(rad), std::cos(rad)} * radius;
}

void KeyboardDriver::Steer(engine::Input& input, int direction) {
    if (!RectOf(steeringWheelObject)) return;
    if (direction == 0) {
        // Both ways at once: the finger holds the wheel where it is.
        if (!wheelFinger_) TurnBy(input, 0);
        return;
    }
    TurnBy(input, static_cast<float>(direction) * kWheelDegPerSec * engine::Time::deltaTime());
}

float KeyboardDriver::WheelAngle() const {
    const SteeringWheel* wheel =
        steeringWheelObject ? steeringWheelObject->GetComponent<SteeringWheel>() : nullptr;
    return wheel ? wheel->Angle() : 0.0f;
}

bool KeyboardDriver::TurnTowards(engine::Input& input, float targetDeg, float maxStepDeg) {
    const float diff = targetDeg - WheelAngle();
    if (std::fabs(diff) < 0.01f) return true;
    TurnBy(input, std::clamp(diff, -maxStepDeg, maxStepDeg));
    return false;
}

void KeyboardDriver::LiftWheelFinger(engine::Input& input) {
    if (!wheelFinger_) return;
    input.FingerUp(wheelFinger_->id, wheelFinger_->position);
    wheelFinger_.reset();
    returnSec_ = 0;
}

void KeyboardDriver::TurnBy(engine::Input& input, float deg) {
    if (!RectOf(steeringWheelObject)) return;
    // Clockwise turns start just right of the top, anticlockwise ones just left of it; either
    // way the finger then moves away from the top.
    if (!wheelFinger_) {
        wheelFingerDeg_ = deg >= 0 ? kGripFromDeg : -kGripFromDeg;
        wheelFinger_ = Finger{kWheelFingerA, RimPoint(wheelFingerDeg_)};
        input.FingerDown(wheelFinger_->id, wheelFinger_->position);
    }
    while (deg != 0) {
        const int direction = deg > 0 ? 1 : -1;
        const float gripDeg = direction > 0 ? kGripFromDeg : -kGripFromDeg;
        const float target = wheelFingerDeg_ + deg;
        const float lo = wheelFingerDeg_ > 0 ? kGripFromDeg : -kGripToDeg;
        const float hi = wheelFingerDeg_ > 0 ? kGripToDeg : -kGripFromDeg;
        if (target >= lo && target <= hi) {
            wheelFingerDeg_ = target;
            wheelFinger_->position = RimPoint(wheelFingerDeg_);
            input.FingerMove(wheelFinger_->id, wheelFinger_->position);
            return;
        }
        // The finger would cross the vertical: it turns the wheel up to its side's end, a new grip
        // goes down near the top and turns the rest, and only then the old finger lifts (the
        // wheel follows the newest finger, so the lift is not a release).
        const float boundary = std::clamp(target, lo, hi);
        const float rest = std::min(std::fabs(target - boundary), kGripToDeg - kGripFromDeg);
        deg = static_cast<float>(direction) * (std::fabs(target - boundary) - rest);
        const Finger old{wheelFinger_->id, RimPoint(boundary)};
        input.FingerMove(old.id, old.position);
        wheelFingerDeg_ = gripDeg + static_cast<float>(direction) * rest;
        wheelFinger_ = Finger{old.id == kWheelFingerA ? kWheelFingerB : kWheelFingerA, RimPoint(gripDeg)};
        input.FingerDown(wheelFinger_->id, wheelFinger_->position);
        wheelFinger_->position = RimPoint(wheelFingerDeg_);
        input.FingerMove(wheelFinger_->id, wheelFinger_->position);
        input.FingerUp(old.id, old.position);
    }
}

void KeyboardDriver::Shift(engine::Input& input, int step) {
    const Gear* gear = gearObject ? gearObject->GetComponent<Gear>() : nullptr;
    if (!gear || !gear->gearBaseRect) return;
    const std::string& current = DataManager::Instance()->gearPos;
    const auto it = std::find_if(kLeverPlaces.begin(), kLeverPlaces.end(),
                                 [&](const LeverPlace& p) { return current == p.gear; });
    if (it == kLeverPlaces.end()) return;
    const auto index = (it - kLeverPlaces.begin()) + step;
    if (index < 0 || index >= static_cast<long>(kLeverPlaces.size())) return;  // already at the end

    std::array<engine::Vec2, 4> corners{};
    gear->gearBaseRect->GetWorldCorners(corners);
    const float bottom = corners[0].y, top = corners[2].y;
    const float x = (corners[0].x + corners[2].x) / 2;
    auto heightOf = [&](const LeverPlace& p) { return bottom + (top - bottom) * p.middlePercent / 100; };

    if (gearFinger_) input.FingerUp(gearFinger_->id, gearFinger_->position);
    gearFinger_ = Finger{kGearFinger, {x, heightOf(*it)}};
    input.FingerDown(gearFinger_->id, gearFinger_->position);
    gearFinger_->position = {x, heightOf(kLeverPlaces[static_cast<size_t>(index)])};
    input.FingerMove(gearFinger_->id, gearFinger_->position);
}

}  // namespace game
