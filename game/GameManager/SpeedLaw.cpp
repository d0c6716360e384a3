/*
 * Computes the next signed speed from gear, pedals and frame time, keeping no state between calls.
 * Drive and Reverse share GearLaw, and braking in every moving gear ends in Brake, which stops at
 * 0.
 */
#include "game/GameManager/SpeedLaw.h"

#include <algorithm>

#include "engine/math/Vec.h"

namespace game {

float SpeedLaw::Next(float speed, const std::string& gear, bool accel, bool brake, float dtSec) const {
    if (gear == "p") return 0.0f;
    if (gear == "r") return Reverse(speed, accel, brake, dtSec);
    if (gear == "n") return Neutral(speed, accel, brake, dtSec);
    if (gear == "d") return Drive(speed, accel, brake, dtSec);
    return speed;
}

float SpeedLaw::Brake(float speed, float dtSec) const {
    if (speed > 0) return std::max(0.0f, speed - breakAcceleration * dtSec);
    if (speed < 0) return std::min(0.0f, speed + breakAcceleration * dtSec);
    return speed;
}

float SpeedLaw::GearLaw(float speed, float sign, bool accel, bool brake, float dtSec) const {
    // In reverse, -0.5 becomes 0.5 here; accelerating for 0.1 s at the default figures gives 0.7,
    // and the sign turns it back to -0.7. A car still rolling the other way has a negative value
    // and is brought through 0.
    const float forward = speed * sign;  // the speed along the gear's own direction
    if (accel) {
        // Below top speed the brake is not looked at; at top speed it takes over for the frame.
        if (forward < accelMaxSpeed)
            return std::min(accelMaxSpeed, forward + accelAcceleration * dtSec) * sign;
        return brake ? Brake(speed, dtSec) : speed;
    }
    if (brake) return Brake(speed, dtSec);
    // This also slows a car faster than creeping: from 2.0, a 0.1 s frame gives 1.95.
    return engine::MoveTowards(forward, creepMaxSpeed, creepAcceleration * dtSec) * sign;
}

float SpeedLaw::Drive(float speed, bool accel, bool brake, float dtSec) const {
    return GearLaw(speed, 1.0f, accel, brake, dtSec);
}

float SpeedLaw::Reverse(float speed, bool accel, bool brake, float dtSec) const {
    return GearLaw(speed, -1.0f, accel, brake, dtSec);
}

float SpeedLaw::Neutral(float speed, bool accel, bool brake, float dtSec) const {
    if (brake) return Brake(speed, dtSec);
    if (accel) return speed;  // coasting: the speed holds
    return engine::MoveTowards(speed, 0.0f, creepAcceleration * dtSec);
}

}  // namespace game
