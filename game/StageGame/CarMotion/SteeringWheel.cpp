#include "game/StageGame/CarMotion/SteeringWheel.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/OnScreenControls.h"
#include "engine/input/PointerEvent.h"
#include "engine/render/Camera.h"
#include "engine/ui/DragListener.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

float SteeringWheel::FingerAngle(engine::Vec2 centre, engine::Vec2 point) {
    const engine::Vec2 up{0, 1};
    const engine::Vec2 toPoint = point - centre;
    const float lengths = toPoint.Length() * up.Length();
    if (lengths < 1e-15f) return 0;
    const float cosine = engine::Clamp(engine::Vec2::Dot(up, toPoint) / lengths, -1, 1);
    return std::acos(cosine) * engine::kRadToDeg;
}

void SteeringWheel::Awake() {
    wheel = sceneObject().GetComponent<engine::Image>();
    wheelTR = wheel ? wheel->sceneObject().GetComponent<engine::RectTransform>()
                    : sceneObject().GetComponent<engine::RectTransform>();
    auto& listener = sceneObject().AddComponent<engine::DragListener>();
    listener.SetTarget(this);
}

void SteeringWheel::OnEnable() {
    controls_ = &engine::OnScreenControls::Current();
    controls_->StartTracking(axis);
    perFrameId_ = controls_->AddPerFrame(*this, [this] { UpdateStep(); });
}

void SteeringWheel::OnDisable() {
    m_value = 0;
    wheelAngle = 0;
    wheelPrevAngle = 0;
    wheelBeingHeld = false;
    if (wheelTR) wheelTR->transform().SetLocalRotation(0);
    // At shutdown the package may already be gone; then there is nothing to withdraw from.
    if (controls_ && controls_ == engine::OnScreenControls::TryCurrent()) {
        controls_->StopTracking(axis);
        controls_->RemovePerFrame(perFrameId_);
    } else {
        axis.SetValue(0);
    }
    controls_ = nullptr;
    perFrameId_ = 0;
}

void SteeringWheel::Update() {
    conversionAngle = m_value * kFrontWheelLockDeg;
    DataManager::Instance()->handleAngle = -conversionAngle;
}

void SteeringWheel::OnTouchDown(const engine::PointerEvent& e) {
    engine::Log::Info("SWDown");
    wheelBeingHeld = true;
    const engine::Vec2 pivotWorld = wheelTR ? wheelTR->LocalToWorld({0, 0}) : transform().position().xy();
    // An overlay canvas is already in screen pixels; a canvas seen by a camera is not.
    centerPoint =
        e.pressEventCamera ? e.pressEventCamera->WorldToScreenPoint(engine::Vec3(pivotWorld)) : pivotWorld;
    wheelPrevAngle = FingerAngle(centerPoint, e.position);
}

void SteeringWheel::OnTouchDrag(const engine::PointerEvent& e) {
    Drag(e.position);
}

void SteeringWheel::OnTouchUp(const engine::PointerEvent& e) {
    Drag(e.position);
    wheelBeingHeld = false;
}

void SteeringWheel::Drag(engine::Vec2 position) {
    const float wheelNewAngle = FingerAngle(centerPoint, position);
    if ((position - centerPoint).SqrLength() >= kDeadZoneSqrPx) {
        // The finger angle is unsigned; which side of the centre the finger is on gives the sense,
        // so the turn goes on smoothly past the top and the bottom.
        if (position.x > centerPoint.x) {
            wheelAngle += wheelNewAngle - wheelPrevAngle;
        } else {
            wheelAngle -= wheelNewAngle - wheelPrevAngle;
        }
    }
    wheelAngle = engine::Clamp(wheelAngle, -maximumSteeringAngle, maximumSteeringAngle);
    // Also near the centre, so that the next move far enough out is measured from here.
    wheelPrevAngle = wheelNewAngle;
}

void SteeringWheel::UpdateStep() {
    const DataManager* dm = DataManager::Instance();
    if (dm->isGameOver) return;
    if (!wheelBeingHeld && wheelAngle != 0) {
        // The road turns the wheel back, so a car at rest leaves it where it was released.
        wheelReleasedSpeed = std::fabs(dm->speed) * 180;
        const float step = wheelReleasedSpeed * engine::Time::deltaTime();
        if (std::fabs(step) > std::fabs(wheelAngle)) {
            wheelAngle = 0;
        } else {
            wheelAngle += wheelAngle > 0 ? -step : step;
        }
    }
    if (wheelTR) wheelTR->transform().SetLocalRotation(-wheelAngle);
    m_value = wheelAngle * valueMultiplier / maximumSteeringAngle;
    axis.SetValue(m_value);
}

}  // namespace game
