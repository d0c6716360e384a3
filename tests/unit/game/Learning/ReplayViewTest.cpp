#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/Learning/ReplayView.h"

using engine::Vec2;
using game::FitReplayView;
using game::ReplayFraming;

namespace {

// The replay's framing: everything fits inside the margins, and a course taller than wide is
// turned to run along a landscape screen, where it is seen larger.
TEST(ReplayView, FitsTheBoundsAndTurnsATallCourseOnAWideScreen) {
    struct Case {
        std::string what;
        Vec2 min, max, screen;
        float rotation;
        float halfHeight;  // orthographic size expected
    };
    // 2636x1080 screen, 5 % margins: 90 % of the screen is usable.
    const std::vector<Case> cases = {
        {"wide course, height decides", {0, 0}, {200, 90}, {2636, 1080}, 0, 45 / 0.9f},
        {"wide course, width decides", {-300, -10}, {300, 10}, {2636, 1080}, 0, 300 / 0.9f / (2636.0f / 1080)},
        {"tall course turned: its length runs along the width", {0, 0}, {40, 400}, {2636, 1080}, 90,
         std::max(20 / 0.9f, 200 / 0.9f / (2636.0f / 1080))},
        {"square course kept upright", {0, 0}, {100, 100}, {2636, 1080}, 0, 50 / 0.9f},
        {"tall course on a portrait screen kept upright", {0, 0}, {40, 400}, {1080, 2000}, 0, 200 / 0.9f},
        {"a single point still gets some room", {5, 5}, {5, 5}, {2636, 1080}, 0, 1 / 0.9f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ReplayFraming f = FitReplayView(c.min, c.max, c.screen, 0.05f);
        EXPECT_EQ(f.rotationDeg, c.rotation);
        EXPECT_NEAR(f.orthographicSize, c.halfHeight, 1e-3f);
        EXPECT_EQ(f.centre, (c.min + c.max) * 0.5f);
    }
}

}  // namespace
