#pragma once

#include <optional>
#include <string>

#include "engine/math/Vec.h"

namespace engine {
class Input;
class SceneObject;
}  // namespace engine

namespace game {

// The fingers a program drives the on-screen controls with, making the same touches a player
// makes so that the controls' own rules decide everything: a finger on each pedal, one on the
// wheel's rim, and for the lever the wheel let go and a second finger dragged into the gear's
// zone. The autopilot and the lecture filming both drive through it, each with finger ids of
// its own so that they never meet the player's or the desktop keys' fingers.
class ControlHand {
public:
    struct Controls {
        engine::SceneObject* wheel = nullptr;
        engine::SceneObject* accel = nullptr;
        engine::SceneObject* brake = nullptr;
        engine::SceneObject* gear = nullptr;
    };
    // Fingers firstFingerId to firstFingerId + 4 are this hand's.
    static constexpr int kFingerCount = 5;
    // The most a program's finger turns the wheel in one frame while driving: 6 degrees of the
    // front wheels.
    static constexpr float kMaxWheelStepDeg = 6.0f * 520.0f / 45.0f;
    // The input strokes of a lever move, one a frame: see MoveLever.
    static constexpr int kLeverStrokes = 4;

    ControlHand(Controls controls, int firstFingerId);

    void Accel(engine::Input& input, bool held);
    void Brake(engine::Input& input, bool held);
    // Turns the wheel towards targetWheelDeg (the wheel's own angle, positive clockwise) by at
    // most maxStepDeg. The first call only grips the rim.
    void Steer(engine::Input& input, float targetWheelDeg, float maxStepDeg);
    void ReleaseWheel(engine::Input& input);
    // One stroke of a lever move, `stroke` counting from 0: the hand leaves the wheel, a finger
    // goes down on the gear's zone, drags, lifts. Whether the lever takes it is the lever's say.
    void MoveLever(engine::Input& input, const std::string& gear, int stroke);
    // Lifts every finger this hand has down.
    void LiftAll(engine::Input& input);

    bool HoldsWheel() const { return wheel_.has_value(); }
    // The wheel's own angle (degrees, positive clockwise); 0 without a wheel.
    float WheelAngle() const;

private:
    struct Finger {
        int id = 0;
        engine::Vec2 position;
    };
    void Pedal(engine::Input& input, std::optional<Finger>& finger, int id, engine::SceneObject* pedal,
               bool held);
    engine::Vec2 RimPoint(float clockwiseFromTopDeg) const;
    engine::Vec2 LeverPoint(const std::string& gear) const;

    Controls controls_;
    int accelId_, brakeId_, wheelIdA_, wheelIdB_, gearId_;
    std::optional<Finger> accel_;
    std::optional<Finger> brake_;
    std::optional<Finger> wheel_;
    float wheelGripDeg_ = 90;
};

}  // namespace game
