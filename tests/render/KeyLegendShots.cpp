#include <filesystem>

#include "engine/render/Renderer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;

struct KeyLegendShots : scenario::Session {
    std::string Shot(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;
        return path;
    }
    Color Pixel(float x, float y) {
        return game->render().renderer().ReadPixel(static_cast<int>(x), static_cast<int>(y));
    }
    static float Sum(Color c) { return c.r + c.g + c.b; }
};

// The key list stands on the pedals' side, a dark panel with light lines of text; H takes it
// away and the course shows through again.
TEST_F(KeyLegendShots, TheKeyListIsDrawnAndHiddenAgain) {
    for (const char* language : {"english", "japanese"}) {
        SCOPED_TRACE(language);
        // A first drive in each language: the key list's flag lives in the settings file.
        game.reset();
        std::filesystem::remove(dir / "prefs.settings.json");
        Launch("PlayCar", "1_1", {2636, 1080}, std::string(R"({"language": ")") + language + "\"}");
        Shot(std::string("key_legend_") + language);
        const auto c = Corners("Canvas/KeyLegend");
        const float left = c[0].x, top = c[1].y, bottom = c[0].y;
        // Inside the panel, left of the text, near its foot: the panel's dark fill.
        const Color panel = Pixel(left + 10, bottom + 20);
        EXPECT_LT(Sum(panel), 0.6f);
        // Along the first line of text some pixels are light.
        int light = 0;
        for (float y = top - 88; y < top - 64; y += 2) {
            for (float x = left + 20; x < left + 400; x += 2) light += Sum(Pixel(x, y)) > 2.0f;
        }
        EXPECT_GT(light, 60) << "text is drawn";
        Key(engine::Key::H);
        game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/key_legend_hidden.png");
        EXPECT_GT(Sum(Pixel(left + 10, bottom + 20)), Sum(panel) + 0.1f) << "the course shows again";
    }
}

// The list hides nothing the driver needs: not the controls, the home button, the pop-up arrow
// or the hold countdown, on either side and at the sizes a window takes.
TEST_F(KeyLegendShots, TheKeyListCoversNoControlOrSign) {
    struct Case {
        std::pair<int, int> size;
        const char* side;
    };
    for (const Case& k : {Case{{2636, 1080}, "left"}, Case{{2636, 1080}, "right"}, Case{{1280, 720}, "left"},
                          Case{{1280, 720}, "right"}, Case{{1920, 1080}, "left"}}) {
        SCOPED_TRACE(std::to_string(k.size.first) + "x" + std::to_string(k.size.second) + " " + k.side);
        Launch("PlayCar", "1_1", k.size, std::string(R"({"steeringwheel_position": ")") + k.side + "\"}");
        const auto legend = Corners("Canvas/KeyLegend");
        for (const char* other :
             {"Canvas/SteeringWheel", "Canvas/Gear", "Canvas/PedalBreak", "Canvas/PedalAccel",
              "Canvas/ClickHomeButton", "Canvas/GamePopup", "Canvas/CountDown"}) {
            const auto o = Corners(other);
            const bool apart = o[2].x <= legend[0].x || o[0].x >= legend[2].x || o[2].y <= legend[0].y ||
                               o[0].y >= legend[2].y;
            EXPECT_TRUE(apart) << other;
        }
        EXPECT_GE(legend[0].x, 0);
        EXPECT_LE(legend[2].x, static_cast<float>(k.size.first));
    }
}

}  // namespace
