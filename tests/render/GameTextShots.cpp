#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

using GameTextShots = scenario::Session;

// The crash panel's title in languages of different scripts, as the player sees it after backing
// into the wall: the words are drawn in the title's orange inside the title's rectangle.
TEST_F(GameTextShots, TheCrashTitleIsDrawnInEveryScript) {
    for (const char* language :
         {"english", "japanese", "arabic", "hindi", "thai", "russian", "bengali", "korean"}) {
        SCOPED_TRACE(language);
        Launch("PlayCar", "1_1", {1318, 540}, std::string(R"({"language": ")") + language + "\"}");
        Shift("r");
        for (int i = 0; i < 60 * 20 && !dm().isGameOver; ++i) Frames(1);
        ASSERT_TRUE(dm().isGameOver);
        Seconds(2.5);  // the crash effect, then the panel
        ASSERT_TRUE(Get("Canvas/GameOverPannel").activeInHierarchy());
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/crash_title_" + language + ".png";
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;

        std::array<Vec2, 4> c{};
        Comp<engine::RectTransform>("Canvas/GameOverPannel/GameOverTitle").GetWorldCorners(c);
        int orange = 0;
        for (float x = c[0].x; x < c[2].x; x += 2) {
            for (float y = c[0].y; y < c[2].y; y += 2) {
                const Color p = game->render().renderer().ReadPixel(static_cast<int>(x), static_cast<int>(y));
                if (p.r > 0.85f && p.g > 0.5f && p.g < 0.8f && p.b < 0.35f) ++orange;
            }
        }
        EXPECT_GT(orange, 40) << "no title drawn in " << path;
    }
}

}  // namespace
