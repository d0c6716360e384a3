#pragma once

#include <string>

namespace game {

// The speed model's laws as pure functions of this frame's speed, pedals and frame time: what
// the gear and the two pedals make of the car's signed speed. The game state runs them on its
// own fields once a frame (DataManager::SetSpeed); the autopilot's model of the car and the
// benchmarks run the very same functions without a scene, so the two can never drift apart.
struct SpeedLaw {
    float accelAcceleration = 2.0f;  // change per second with the accelerator
    float accelMaxSpeed = 2.0f;      // top speed with the accelerator (negated in reverse)
    float creepAcceleration = 0.5f;  // change per second with no pedal
    float creepMaxSpeed = 1.0f;      // creeping speed with no pedal (negated in reverse)
    float breakAcceleration = 6.0f;  // change per second with the brake

    // One frame of the law of `gear` ("p", "r", "n" or "d"); any other gear leaves the speed.
    float Next(float speed, const std::string& gear, bool accel, bool brake, float dtSec) const;

    float Drive(float speed, bool accel, bool brake, float dtSec) const;
    float Reverse(float speed, bool accel, bool brake, float dtSec) const;
    float Neutral(float speed, bool accel, bool brake, float dtSec) const;

    // Towards 0 without ever changing the direction of travel.
    float Brake(float speed, float dtSec) const;

private:
    // Drive and reverse are mirror images: `sign` is +1 for drive, -1 for reverse.
    float GearLaw(float speed, float sign, bool accel, bool brake, float dtSec) const;
};

// The game's own figures: top speed in 1 s, creeping speed in 2 s, a stop from top speed in 1/3 s.
inline constexpr SpeedLaw kGameSpeedLaw{};

}  // namespace game
