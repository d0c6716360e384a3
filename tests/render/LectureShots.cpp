// Screenshots of the lecture scene: a clip with its subtitle in three scripts, the control
// panel and the decision dialog, written to build/screenshots for people to look at and
// checked pixel by pixel here.
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextLabel.h"
#include "engine/video/VideoPlayer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Color;
using engine::Vec2;

struct LectureShots : scenario::Session {
    std::string Shot(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;
        return path;
    }
    Color Pixel(Vec2 p) {
        return game->render().renderer().ReadPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static bool Light(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }
    // How many of a grid of points inside `path`'s rectangle are light: text on the dark box.
    int LightPoints(const std::string& path) {
        const auto c = Corners(path);
        int n = 0;
        for (int i = 1; i < 60; ++i)
            for (int j = 1; j < 20; ++j)
                n += Light(
                    Pixel({c[0].x + (c[2].x - c[0].x) * i / 60.0f, c[0].y + (c[2].y - c[0].y) * j / 20.0f}));
        return n;
    }
    bool Active(const std::string& path) {
        engine::SceneObject* o = Find(path);
        return o && o->activeInHierarchy();
    }
};

struct LanguageCase {
    const char* language;
};

// Lesson 1_1's first clip at 5 s: the car on the course under its second subtitle, in English,
// Arabic (right to left) and Japanese.
TEST_F(LectureShots, ClipWithItsSubtitleInThreeScripts) {
    for (const char* language : {"english", "arabic", "japanese"}) {
        SCOPED_TRACE(language);
        Launch("PlayVideo", "1_1", {2636, 1080}, std::string(R"({"language":")") + language + "\"}");
        Seconds(5);
        ASSERT_TRUE(Active("Canvas/Subtitle"));
        Shot(std::string("playvideo_subtitle_") + language);
        // The picture is the clip's: the grass beside the road is green, not the black surface.
        const Color grass = Pixel({2636 * 0.9f, 1080 * 0.6f});
        EXPECT_GT(grass.g, grass.r + 0.15f) << "the decoded picture is drawn";
        EXPECT_GT(LightPoints("Canvas/Subtitle"), 20) << "text in the subtitle box";
        const auto box = Corners("Canvas/Subtitle");
        EXPECT_LT(box[1].y, 1080 * 0.25f) << "the second subtitle stands at the bottom";
        // The text fits its label: the rows just inside the label's top and bottom edges are
        // bare (a text too long for the box would be cut there, its glyphs running to the edge).
        const auto text = Corners(std::string("Canvas/Subtitle/SubtitleBox/SubtitleText") +
                                  (std::string(language) == "arabic" ? "RTL" : ""));
        int edgeLight = 0;
        for (int i = 1; i < 400; ++i) {
            const float x = text[0].x + (text[2].x - text[0].x) * static_cast<float>(i) / 400.0f;
            edgeLight += Light(Pixel({x, text[1].y - 1})) + Light(Pixel({x, text[0].y + 1}));
        }
        EXPECT_EQ(edgeLight, 0) << "text cut at the label's edges";
    }
}

// A tap pauses the clip and brings up the panel at the top of the picture, away from the
// subtitle at the bottom; the five buttons are drawn in a row.
TEST_F(LectureShots, ControlPanel) {
    Launch("PlayVideo", "1_1");
    Seconds(5);
    Tap("Canvas/ClickTransparency");
    Seconds(0.3);
    ASSERT_TRUE(Active("Canvas/VideoButtons"));
    Shot("playvideo_panel");
    float lastX = -1;
    for (const char* b : {"ClickBack", "ClickReplay", "ClickPrev", "ClickPlay", "ClickNext"}) {
        SCOPED_TRACE(b);
        const Vec2 c = Centre(std::string("Canvas/VideoButtons/") + b);
        EXPECT_GT(c.y, 1080 * 0.8f);
        EXPECT_GT(c.x, lastX);
        lastX = c.x;
        const Color mid = Pixel(c + Vec2{0, 40});  // the disc, above the glyph
        EXPECT_LT(mid.r + mid.g + mid.b, 1.2f) << "the button's dark disc";
    }
}

// Next on the last clip: the dialog over the paused picture, its question and two buttons.
TEST_F(LectureShots, DecisionDialog) {
    Launch("PlayVideo", "2_3");
    Seconds(3);
    Tap("Canvas/ClickTransparency");
    Seconds(0.3);
    Tap("Canvas/VideoButtons/ClickNext");
    ASSERT_TRUE(Active("Canvas/DecisionPlayCar"));
    Shot("playvideo_dialog");
    EXPECT_GT(LightPoints("Canvas/DecisionPlayCar/DecisionParkingBoxText"), 0);
    EXPECT_FALSE(Comp<engine::TextLabel>("Canvas/DecisionPlayCar/DecisionParkingBoxText").text.empty());
}

}  // namespace
