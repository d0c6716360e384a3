#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace engine {
class Input;
class SceneObject;
}  // namespace engine

namespace game {

// Desktop play, where a mouse is only one finger: held keys become the touches a player's fingers
// would make on the on-screen controls, fed through the engine's input as extra fingers, so that
// the controls' own rules decide everything.
// - Up/W: a finger on the accelerator; Down/S or Space: a finger on the brake pedal.
// - Left/A, Right/D: a finger on the wheel's rim circling its centre at a steady rate; lifted
//   when no steering key is held, so the wheel springs back.
// - Q, E: a finger goes down on the lever and drags to the middle of the zone one place up
//   (towards P) or down (towards D). The brake key must be held for P and R, as with fingers.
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
    // Where on the rim the finger stays: as a fraction of the wheel's smaller side, from the centre.
    static constexpr float kRimRadiusFraction = 0.35f;
    // The grip's clockwise angle from the top stays within these, on either side.
    static constexpr float kGripFromDeg = 10;
    static constexpr float kGripToDeg = 170;

    engine::SceneObject* steeringWheelObject = nullptr;
    engine::SceneObject* pedalAccelObject = nullptr;
    engine::SceneObject* pedalBreakObject = nullptr;
    engine::SceneObject* gearObject = nullptr;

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
    void Shift(engine::Input& input, int step);
    engine::Vec2 RimPoint(float clockwiseFromTopDeg) const;

    std::optional<Finger> accelFinger_;
    std::optional<Finger> brakeFinger_;
    std::optional<Finger> wheelFinger_;
    float wheelFingerDeg_ = 0;
    std::optional<Finger> gearFinger_;
};

}  // namespace game
