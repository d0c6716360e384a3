#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Vec.h"
#include "game/Learning/GuidePath.h"

namespace {

using engine::Vec2;

// The same law stepped as the car steps it each frame: turn by the frame's share, then move
// along the new heading.
game::GuidePose StepLikeTheCar(game::GuidePose p, float handleAngle, float speed, float seconds) {
    const float dt = 1.0f / 60;
    for (int i = 0; i < static_cast<int>(seconds / dt + 0.5f); ++i) {
        const float rate = speed * std::fabs(handleAngle / 45.0f) / 2.0f * 0.8f;
        p.headingDeg += handleAngle * rate * dt;
        const float r = p.headingDeg * 3.14159265f / 180;
        p.position += Vec2{-std::sin(r), std::cos(r)} * (6 * speed * dt);
    }
    return p;
}

TEST(GuidePath, FullLockIsAnArcOfRadiusNineteenPointOne) {
    const game::GuidePose start{{0, 0}, 0};
    const float quarter = 19.1f * 3.14159265f / 2;
    const game::GuidePose end = game::GuidePoseAfter(start, 45, quarter);
    EXPECT_NEAR(end.headingDeg, 90, 0.2f);
    EXPECT_NEAR(end.position.x, -19.1f, 0.1f);  // counter-clockwise: to the left
    EXPECT_NEAR(end.position.y, 19.1f, 0.1f);
}

TEST(GuidePath, MatchesTheCarsOwnSteppingForwardAndBackAtSeveralAngles) {
    for (float angle : {0.0f, 10.0f, -22.5f, 33.0f, 45.0f, -45.0f}) {
        for (float speed : {1.0f, -1.0f, 2.0f}) {
            const game::GuidePose start{{3, -4}, 30};
            const float seconds = 2.5f;
            const game::GuidePose stepped = StepLikeTheCar(start, angle, speed, seconds);
            const game::GuidePose predicted = game::GuidePoseAfter(start, angle, 6 * speed * seconds);
            // The car turns before it moves each frame: a lag of a fraction of a unit over 30.
            EXPECT_NEAR((stepped.position - predicted.position).Length(), 0, 0.25f)
                << "angle " << angle << " speed " << speed;
            EXPECT_NEAR(stepped.headingDeg, predicted.headingDeg, 0.05f);
        }
    }
}

TEST(GuidePath, ALineFollowsAPointFixedToTheCar) {
    const game::GuidePose start{{0, 0}, 0};
    const auto line = game::GuideLine(start, 0, -20, {3, -2}, 4);
    ASSERT_EQ(line.size(), 5u);
    EXPECT_NEAR(line.front().x, 3, 1e-4f);
    EXPECT_NEAR(line.front().y, -2, 1e-4f);
    EXPECT_NEAR(line.back().y, -22, 1e-4f);  // straight back
    // Turning left at full lock the right-hand corner swings on a wider circle than the axle.
    const auto wide = game::GuideLine(start, 45, 30, {3.25f, 13}, 10);
    const Vec2 centre{-19.1f, 0};
    const float r0 = (wide.front() - centre).Length();
    for (Vec2 p : wide) EXPECT_NEAR((p - centre).Length(), r0, 0.1f);
}

}  // namespace
