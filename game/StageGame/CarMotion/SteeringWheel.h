#pragma once

#include "engine/core/Component.h"
#include "engine/input/AxisInput.h"
#include "engine/input/IDragTarget.h"
#include "engine/math/Vec.h"

namespace engine {
class Image;
class OnScreenControls;
class RectTransform;
struct PointerEvent;
}  // namespace engine

namespace game {

// The on-screen steering wheel. A finger turns it around its centre through up to
// maximumSteeringAngle each way; released, it springs back faster the faster the car goes. Its
// position is published as the "Horizontal" axis and, each frame, written into the game state's
// handleAngle as the front-wheel angle.
class SteeringWheel : public engine::Component, public engine::IDragTarget {
public:
    // Front-wheel angle at full lock.
    static constexpr float kFrontWheelLockDeg = 45;
    // Closer to the centre than this, the finger's direction is too unsteady to steer by.
    static constexpr float kDeadZoneSqrPx = 400;

    engine::AxisInput axis{"Horizontal"};
    float wheelReleasedSpeed = 0;
    float maximumSteeringAngle = 520;
    float valueMultiplier = 1.0f;
    float conversionAngle = 0;

    float Value() const { return m_value; }
    float Angle() const { return wheelAngle; }

    // The unsigned angle, 0 to 180 degrees, between the screen's up direction and centre -> point.
    static float FingerAngle(engine::Vec2 centre, engine::Vec2 point);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void OnTouchDown(const engine::PointerEvent& e) override;
    void OnTouchDrag(const engine::PointerEvent& e) override;
    void OnTouchUp(const engine::PointerEvent& e) override;

private:
    // Run by the on-screen control package once per frame.
    void UpdateStep();
    void Drag(engine::Vec2 position);

    engine::Image* wheel = nullptr;
    engine::RectTransform* wheelTR = nullptr;
    engine::Vec2 centerPoint;
    float wheelAngle = 0;
    float wheelPrevAngle = 0;
    bool wheelBeingHeld = false;
    float m_value = 0;

    engine::OnScreenControls* controls_ = nullptr;
    int perFrameId_ = 0;
};

}  // namespace game
