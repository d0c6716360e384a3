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

// The key list stands at the top, right of the lever, a dark panel with light lines of text; H
// takes it away and the course shows through again.
TEST_F(KeyLegendShots, TheKeyListIsDrawnAndHiddenAgain) {
    for (const char* language : {"english", "japanese"}) {
        SCOPED_TRACE(language);
        Launch("PlayCar", "1_1", {2636, 1080}, std::string(R"({"language": ")") + language + "\"}");
        Shot(std::string("key_legend_") + language);
        // Inside the panel, left of the text: the panel's dark fill.
        const Color panel = Pixel(510, 1080 - 280);
        EXPECT_LT(Sum(panel), 0.6f);
        // Along the first line of text some pixels are light.
        int light = 0;
        for (int y = 1080 - 112; y < 1080 - 88; y += 2) {
            for (int x = 520; x < 900; x += 2)
                light += Sum(Pixel(static_cast<float>(x), static_cast<float>(y))) > 2.0f;
        }
        EXPECT_GT(light, 60) << "text is drawn";
        Key(engine::Key::H);
        game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/key_legend_hidden.png");
        EXPECT_GT(Sum(Pixel(510, 1080 - 280)), Sum(panel) + 0.1f) << "the course shows again";
    }
}

}  // namespace
