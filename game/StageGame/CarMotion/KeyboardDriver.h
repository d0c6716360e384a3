#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class Input;
class SceneObject;
}  // namespace engine

namespace game {

// Desktop play, where a mouse is only one finger: held keys, the mouse's right button and a game
// controller become the touches a player's fingers would make on the on-screen controls, fed
// through the engine's input as extra fingers, so that the controls' own rules decide everything.
// - Up/W or the right trigger: a finger on the accelerator; Down/S, Space, the right mouse button
//   or the left trigger: a finger on the brake pedal (the second finger a lever shift needs).
// - Left/A, Right/D: a finger on the wheel's rim circling its centre at a steady rate. When the
//   key is let go the finger turns the wheel back to the centre, as a hand would, then lifts.
// - The left stick's x: the same finger holds the wheel at x times its lock.
// - Q, E or the shoulder buttons: a finger goes down on the lever and drags to the middle of the
//   zone one place up (towards P) or down (towards D). The brake must be held for P and R.
// A shift that the lever refuses, by key or by mouse, shows the brake-and-gear hint for a moment.
class KeyboardDriver : public engine::Component {
public:
    static constexpr int kAccelFinger = 20;
    static constexpr int kBrakeFinger = 21;
    // The wheel finger lets go and grips again near the top before it would cross the vertical
    // through the centre, where the wheel's side rule would lose part of the turn; two ids, so
    // the new grip can go down before the old one lifts.
    static constexpr int kWheelFingerA = 22;
    static constexpr int kWheelFingerB = 23;
    static constexpr int kGearFinger = 24;
    // Wheel degrees per second while a steering key is held: full lock in about a second.
    static constexpr float kWheelDegPerSec = 540;
    // Back to the centre from full lock in about half a second.
    static constexpr float kReturnDegPerSec = 1040;
    // How fast the wheel follows the stick: from lock to lock in about half a second.
    static constexpr float kStickDegPerSec = 2080;
    static constexpr float kStickDeadZone = 0.12f;
    static constexpr float kTriggerPressed = 0.3f;
    // A return that another finger keeps from finishing ends after this long.
    static constexpr float kReturnGiveUpSec = 1.0f;
    static constexpr float kHintSeconds = 1.5f;
    // Where on the rim the finger stays: as a fraction of the wheel's smaller side, from the centre.
    static constexpr float kRimRadiusFraction = 0.35f;
    // The grip's clockwise angle from the top stays within these, on either side.
    static constexpr float kGripFromDeg = 10;
    static constexpr float kGripToDeg = 170;

    engine::SceneObject* steeringWheelObject = nullptr;
    engine::SceneObject* pedalAccelObject = nullptr;
    engine::SceneObject* pedalBreakObject = nullptr;
    engine::SceneObject* gearObject = nullptr;
    // The brake-and-gear hint, shown for a moment after a refused shift.
    engine::SceneObject* pointerBreakAndGear = nullptr;

    void Update() override;
    void OnDisable() override;

private:
    struct Finger {
        int id = 0;
        engine::Vec2 position;
    };

    void HoldPedal(engine::Input& input, std::optional<Finger>& finger, int id, engine::SceneObject* pedal,
                   bool held);
    void Steer(engine::Input& input, int direction);
    // Turns the wheel by `deg` (positive clockwise) through the wheel finger.
    void TurnBy(engine::Input& input, float deg);
    // Moves the wheel towards `targetDeg` by at most `maxStepDeg`; true once it is there.
    bool TurnTowards(engine::Input& input, float targetDeg, float maxStepDeg);
    void LiftWheelFinger(engine::Input& input);
    float WheelAngle() const;
    void Shift(engine::Input& input, int step);
    void ShowHintAfterRefusal();
    engine::Vec2 RimPoint(float clockwiseFromTopDeg) const;

    std::optional<Finger> accelFinger_;
    std::optional<Finger> brakeFinger_;
    std::optional<Finger> wheelFinger_;
    float wheelFingerDeg_ = 0;
    float returnSec_ = 0;
    std::optional<Finger> gearFinger_;
    int pendingShift_ = 0;
    int refusalsSeen_ = 0;
    bool hintByUs_ = false;
    float hintUntilSec_ = 0;
};

}  // namespace game
