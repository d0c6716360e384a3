#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/math/Vec.h"
#include "game/StageGame/Autopilot/CarKinematics.h"
#include "game/StageGame/Course.h"

namespace game {

// Drives a course's stored path: pure pursuit of the rear-axle middle along the legs, the
// accelerator only where a leg asks for more than creeping, braking to rest at the end of each
// run of legs, and the lever moved one allowed step at a time. It reads nothing but the car state
// it is given, so the game (through finger touches on the real controls), the tests and the
// benchmarks all drive the same way.
class AutopilotController {
public:
    // Lookahead along the path (world units): about half the car's length, short enough to hold a
    // full-lock arc, long enough not to weave.
    static constexpr float kLookahead = 8.0f;

    explicit AutopilotController(std::vector<PathLeg> legs);

    DriverCommand Step(const CarState& car, float dtSec);

    // The game's hold countdown has finished with the gear in P: a hold leg may carry on.
    void NotifyHoldEnded();

    bool finished() const { return index_ >= legs_.size(); }
    size_t legIndex() const { return index_; }
    // The lookahead point has run past the end of the current run of legs: the steering now aims
    // along the straight line the path would carry on in.
    bool looksPastEnd() const { return routeLive_ && progress_ + kLookahead > route_.lengths.back(); }

private:
    // A run of moving legs in one gear, driven as one path and ended at rest.
    struct Route {
        size_t firstLeg = 0;
        size_t lastLeg = 0;
        std::vector<engine::Vec2> points;  // the car's position at the start, then each leg's end
        std::vector<float> lengths;        // path length at each point
        std::vector<float> legEnds;        // path length at the end of each leg
        engine::Vec2 endDirection;         // the path carries on this way past its end
        bool reversing = false;
    };

    void BeginRoute(const CarState& car);
    // Path length of the point of the route nearest to `p`, searched forward from the last one
    // so that a path that passes the same place twice is followed in order.
    float Progress(engine::Vec2 p);
    engine::Vec2 PointAt(float s) const;
    float Steering(const CarState& car, float s) const;
    DriverCommand Drive(const CarState& car, float dtSec);
    DriverCommand Hold(const CarState& car);

    std::vector<PathLeg> legs_;
    size_t index_ = 0;
    Route route_;
    bool routeLive_ = false;
    size_t segment_ = 0;  // route segment the car was last found on
    float progress_ = 0;
    bool stopping_ = false;
    bool accelHeld_ = false;
    float accelPressedSec_ = 0;
    bool holdEnded_ = false;
};

}  // namespace game
