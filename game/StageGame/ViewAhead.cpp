/*
 * Places the camera along the car's heading at a distance chosen by gear and speed. Each Follow
 * call compares the new goal with the last one, snaps or glides towards it, then records the car
 * and camera positions that the next call's jump test needs.
 */
#include "game/StageGame/ViewAhead.h"

#include <algorithm>

#include "engine/core/SceneObject.h"

namespace game {

float ViewAhead::GoalLookAhead(float speed, const std::string& gear) {
    if (gear == "r" || speed < 0) return kReverseLookAhead;
    if (gear == "p" || (gear == "n" && speed == 0)) return kStandingLookAhead;
    return kForwardLookAhead;
}

void ViewAhead::Follow(engine::Vec2 carPosition, float headingDeg, float speed, const std::string& gear,
                       float dt) {
    const float goal = GoalLookAhead(speed, gear);
    engine::Transform& t = transform();
    const bool jumped = (carPosition - lastCar_).Length() > kJumpUnits || t.position().xy() != lastPlaced_;
    if (!placed_ || jumped) {
        from_ = to_ = current_ = goal;
        glide_ = 1;
    } else if (goal != to_) {
        // Starting from the current distance keeps a shift made mid-glide from making the view
        // jump.
        from_ = current_;
        to_ = goal;
        glide_ = 0;
    }
    if (glide_ < 1) glide_ = std::min(1.0f, glide_ + (dt > 0 ? dt / kGlideSec : 0.0f));
    // Smoothstep: a quarter of the way through, 0.25 becomes about 0.156.
    const float eased = glide_ * glide_ * (3 - 2 * glide_);
    current_ = from_ + (to_ - from_) * eased;
    placed_ = true;
    lastCar_ = carPosition;
    const engine::Vec2 ahead = engine::Rotate({0, current_}, headingDeg);
    // The camera's own depth stays; only where it looks moves with the car.
    t.SetPosition({carPosition.x + ahead.x, carPosition.y + ahead.y, t.position().z});
    lastPlaced_ = t.position().xy();
}

}  // namespace game
