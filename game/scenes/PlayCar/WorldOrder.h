#pragma once

namespace game {

// Drawing order of the driving scene's world, bottom to top.
struct WorldOrder {
    static constexpr int kPaved = -90;
    static constexpr int kMarking = -80;
    static constexpr int kTarget = -70;
    static constexpr int kTrack = 10;
    static constexpr int kGuide = 12;
    static constexpr int kObstacle = 15;
    static constexpr int kCar = 20;
};

}  // namespace game
