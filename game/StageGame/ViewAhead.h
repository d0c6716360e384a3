#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vec.h"

namespace game {

// Where the driving scene's camera stands. The camera turns with the car (the car's own motion
// sets that); this places it along the car's heading so that the road the car is heading into
// fills most of the screen: in a forward gear the car stands near the bottom with over three car
// lengths of road before its nose; in reverse it stands high, leaving over two car lengths behind
// its tail; in P, or at rest in N, where it cannot move off, it stands in the middle with its
// surroundings all round. Between these places it glides in half a second, eased at both ends,
// starting with the shift, while the car is still at rest with the brake held.
//
// The view is fixed in size, 2 * kHalfHeight = 76 world units high (the camera's orthographic
// size), so that the narrowest margin a hold box leaves beside the car (0.75 units) is still over
// 10 pixels wide at 1080 lines.
class ViewAhead : public engine::Component {
public:
    static constexpr float kHalfHeight = 38;
    static constexpr float kGlideSec = 0.5f;
    // The camera's place ahead of the car's origin (the rear axle), along its heading. Driving
    // forward the rear bumper stands 9 units above the bottom edge, which keeps the longest hold
    // box (parallel parking, 28 units) wholly in view while the car stands in it; in reverse the
    // front bumper stands 12 units below the top edge; standing, the car's middle is the screen's.
    static constexpr float kForwardLookAhead = 26.0f;
    static constexpr float kReverseLookAhead = -12.7f;
    static constexpr float kStandingLookAhead = 5.15f;
    // A jump farther than this between two frames is the car put back at the start: the camera
    // goes straight to its place instead of gliding there. So does a camera that someone else has
    // moved since (the stage set-up puts it at the start with the car).
    static constexpr float kJumpUnits = 20.0f;

    // Called by the car once it has moved this frame, with its rear axle's position, its heading
    // (degrees), its signed speed and its gear.
    void Follow(engine::Vec2 carPosition, float headingDeg, float speed, const std::string& gear, float dt);

    // Where the camera is headed for with this speed and gear: backward in reverse or rolling
    // backward in neutral, standing in P or at rest in neutral, forward otherwise.
    static float GoalLookAhead(float speed, const std::string& gear);
    float lookAhead() const { return current_; }

private:
    bool placed_ = false;
    engine::Vec2 lastCar_;
    engine::Vec2 lastPlaced_;  // where this put the camera last
    float from_ = 0, to_ = 0, current_ = 0;
    float glide_ = 1;  // 0 to 1 along the glide from `from_` to `to_`
};

}  // namespace game
