// Where the game-over panel goes, for car positions a crash can leave on the screen.

#include "game/StageGame/GameOverPlacement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Rect;
using engine::Vec2;

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool Inside(const Rect& r, Vec2 screen) {
    return r.x >= 0 && r.y >= 0 && r.x + r.width <= screen.x + 1e-3f && r.y + r.height <= screen.y + 1e-3f;
}

struct Case {
    const char* what;
    Vec2 screen;
    std::vector<Rect> keepClear;
    std::vector<Rect> avoid;
    bool clear;
    float scale;       // expected scale (1 when it fits at full size)
    int side;          // -1: left of the car, 1: right of it, 0: either
};

TEST(GameOverPlacement, PanelStandsClearOfTheCarAndAwayFromIt) {
    const Vec2 panel{900, 500};
    const std::vector<Case> cases = {
        {"car in the middle of the reference screen", {2636, 1080}, {{1200, 300, 240, 500}}, {}, true, 1, 0},
        {"car near the left edge", {2636, 1080}, {{100, 300, 240, 500}}, {}, true, 1, 1},
        {"car near the right edge, key list on the left",
         {2636, 1080}, {{2300, 300, 240, 500}}, {{0, 400, 720, 280}}, true, 1, -1},
        {"car and contact spread across a short window",
         {1600, 500}, {{500, 0, 300, 500}, {700, 350, 200, 150}}, {}, true, 1, 1},
        {"only a smaller panel fits beside the car", {1280, 720}, {{520, 0, 240, 720}}, {}, true, 0.8f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const game::PanelPlace p = game::ChoosePanelPlace(c.screen, panel * (c.screen.y / 1080), c.keepClear, c.avoid);
        EXPECT_EQ(p.clear, c.clear);
        EXPECT_NEAR(p.scale, c.scale, 1e-4f);
        EXPECT_TRUE(Inside(p.rect, c.screen));
        for (const Rect& k : c.keepClear) EXPECT_FALSE(Overlap(p.rect, k));
        for (const Rect& a : c.avoid) EXPECT_FALSE(Overlap(p.rect, a)) << "over what it should rather leave free";
        const float carX = c.keepClear.front().center().x;
        if (c.side < 0) {
            EXPECT_LT(p.rect.center().x, carX);
        }
        if (c.side > 0) {
            EXPECT_GT(p.rect.center().x, carX);
        }
    }
}

// Nothing is clear on a screen the car fills: the panel is still on the screen, at its smallest,
// and says it could not keep clear.
TEST(GameOverPlacement, ACarFillingTheScreenGetsTheLeastCoveringPlace) {
    const Vec2 screen{1280, 720};
    const std::vector<Rect> car = {{100, 50, 1080, 620}};
    const game::PanelPlace p = game::ChoosePanelPlace(screen, {600, 333}, car, {});
    EXPECT_FALSE(p.clear);
    EXPECT_NEAR(p.scale, 0.5f, 1e-4f);
    EXPECT_TRUE(Inside(p.rect, screen));
}

}  // namespace
