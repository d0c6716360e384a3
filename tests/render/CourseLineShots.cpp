#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/QuadRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

// The road's painted lines through a bend are straight pieces laid end to end: drawn, they must
// run on unbroken, with no speck of asphalt showing through where two pieces meet.
struct CourseLineShots : scenario::Session {
    struct Box {
        float x0, y0, x1, y1;  // frame pixels, rows down
    };
    // Where the road's arrows are on the frame: the asphalt inside an arrow's head is its shape.
    std::vector<Box> Arrows(int w, int h) {
        std::vector<Box> boxes;
        engine::Camera* camera = engine::Camera::main();
        if (!camera) return boxes;
        const auto view = camera->ViewFor({static_cast<float>(w), static_cast<float>(h)});
        for (const engine::QuadRenderer* q : engine::QuadRenderer::allEnabled()) {
            const std::string& name = q->sceneObject().name();
            if (name.find("Head") == std::string::npos && name.find("Shaft") == std::string::npos) continue;
            Box b{1e9f, 1e9f, -1e9f, -1e9f};
            for (engine::Vec2 p : view.RectCorners(q->transform(), q->size, q->pivot)) {
                b.x0 = std::min(b.x0, p.x - 3);
                b.x1 = std::max(b.x1, p.x + 3);
                b.y0 = std::min(b.y0, static_cast<float>(h) - p.y - 3);
                b.y1 = std::max(b.y1, static_cast<float>(h) - p.y + 3);
            }
            boxes.push_back(b);
        }
        return boxes;
    }

    // Asphalt pixels with line paint on both sides of them, across or along the frame.
    long SpecksInLines() {
        std::vector<uint32_t> argb;
        EXPECT_TRUE(game->render().renderer().ReadFrame(argb));
        const int w = game->render().renderer().width(), h = game->render().renderer().height();
        const std::vector<Box> arrows = Arrows(w, h);
        auto onArrow = [&](int x, int y) {
            for (const Box& b : arrows)
                if (x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1) return true;
            return false;
        };
        auto at = [&](int x, int y) { return argb[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] & 0xFFFFFFu; };
        auto paint = [&](int x, int y) {
            const uint32_t p = at(x, y);
            return p == 0xF0F0ECu || p == 0xFACC3Cu;  // white and yellow lines
        };
        long specks = 0;
        for (int y = 1; y + 1 < h; ++y) {
            for (int x = 1; x + 1 < w; ++x) {
                if (at(x, y) != 0x545860u) continue;  // asphalt
                if (((paint(x - 1, y) && paint(x + 1, y)) || (paint(x, y - 1) && paint(x, y + 1))) && !onArrow(x, y)) {
                    if (++specks <= 3) ADD_FAILURE() << "asphalt inside a line at pixel " << x << "," << y;
                }
            }
        }
        return specks;
    }
};

TEST_F(CourseLineShots, LinesThroughABendRunOnUnbroken) {
    struct Case {
        const char* stage;
        std::pair<int, int> size;
    };
    for (const Case& c : {Case{"3_6", {2636, 1080}}, Case{"3_6", {1280, 720}}, Case{"3_3", {2636, 1080}},
                          Case{"1_2", {1280, 720}}}) {
        SCOPED_TRACE(std::string(c.stage) + " at " + std::to_string(c.size.first) + "x" +
                     std::to_string(c.size.second));
        Launch("PlayCar", c.stage, c.size, R"({"key_legend": "false"})", /*autopilot=*/true);
        // The car drives into the bend; frames on the way see its lines from many places.
        long specks = 0;
        for (int i = 0; i < 10; ++i) {
            Seconds(0.9);
            game->render().RenderNow();
            specks += SpecksInLines();
        }
        EXPECT_EQ(specks, 0);
    }
}

}  // namespace
