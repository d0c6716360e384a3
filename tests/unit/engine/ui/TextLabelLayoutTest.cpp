/*
 * Draws one label at a time through the real renderer into a headless frame, then reads the pixels
 * back to see where the text landed. The fixture builds the engine, the render system and the UI;
 * Show loads a scene with the label and runs one frame, and InkOf reduces that frame to the
 * bounding box of its lit pixels. Show therefore has to come before InkOf. The last test needs no
 * scene and asks the renderer directly for the size it would pick.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UISystem.h"

using namespace engine;

namespace {

const std::string kArabicFont = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";

struct Ink {
    // The minimums start above any pixel coordinate and the maximums below, so the first lit pixel
    // sets all four. With no ink they stay at these values.
    int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1;
    int count = 0;
    bool any() const { return count > 0; }
};

// Labels drawn by the real canvas on a black 600x300 headless frame.
class LabelFrame : public ::testing::Test {
protected:
    static constexpr int kW = 600, kH = 300;

    LabelFrame() {
        eng_.SetService<Input>(&input_);
        Renderer::Options options;
        options.headless = true;
        options.width = kW;
        options.height = kH;
        render_ = std::make_unique<RenderSystem>(eng_, options, &data_);
        ui_ = std::make_unique<UISystem>(eng_);
        render_->renderer().SetClearColor(Color{0, 0, 0, 1});
    }

    // One label in a box whose bottom-left corner is at `at`, of `size` (screen pixels).
    template <class Label>
    void Show(Vec2 at, Vec2 size, const std::function<void(Label&)>& setUp) {
        // The lambda holds references to Show's own parameters, so it is only good while Show
        // runs. Each call registers "T" anew before loading it.
        eng_.scenes().Register("T", [&](Scene& s) {
            SceneObject& canvas = s.CreateObject("Canvas");
            canvas.AddComponent<RectTransform>();
            canvas.AddComponent<Canvas>();
            SceneObject& o = s.CreateObject("Label", &canvas);
            auto& rt = o.AddComponent<RectTransform>();
            // With anchors and pivot all at zero, the anchored position is the box's bottom-left
            // corner.
            rt.SetAnchors({0, 0}, {0, 0});
            rt.SetPivot({0, 0});
            rt.SetAnchoredPosition(at);
            rt.SetSizeDelta(size);
            setUp(o.AddComponent<Label>());
        });
        // A failed ASSERT here leaves only Show; the calling test carries on.
        ASSERT_TRUE(eng_.scenes().LoadSceneNow("T"));
        eng_.loop().Frame(1.0f / 60);
    }

    Ink InkOf() {
        Ink ink;
        Renderer& r = render_->renderer();
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const Color c = r.ReadPixel(x, y);
                // The background is black, so this skips it and the faintest glyph edges: a grey
                // of 0.05 sums to 0.15 and is ignored, one of 0.2 sums to 0.6 and counts.
                if (c.r + c.g + c.b < 0.3f) continue;
                ink.minX = std::min(ink.minX, x);
                ink.maxX = std::max(ink.maxX, x);
                ink.minY = std::min(ink.minY, y);
                ink.maxY = std::max(ink.maxY, y);
                ++ink.count;
            }
        }
        return ink;
    }

    // Members are destroyed in reverse order: the UI and the renderer go first, then the engine,
    // and last the input and data folder they were given as raw pointers.
    DataFolder data_{DS_DATA_DIR};
    Input input_;
    Engine eng_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UISystem> ui_;
};

TEST_F(LabelFrame, RightToLeftRichTextStartsAtTheRightEdge) {
    struct Case {
        bool rtl;
        TextAlign align;
        bool nearRight;
    };
    const Case cases[] = {
        {true, TextAlign::Left, true},    // the reading start of a right-to-left line is the right
        {true, TextAlign::Right, false},  // its end is the left
        {false, TextAlign::Left, false},
    };
    for (const Case& c : cases) {
        Show<RichTextLabel>({50, 100}, {500, 100}, [&](RichTextLabel& l) {
            l.text = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // "hello"
            l.font.path = kArabicFont;
            l.fontSize = 40;
            l.isRightToLeftText = c.rtl;
            l.alignment = c.align;
        });
        const Ink ink = InkOf();
        ASSERT_TRUE(ink.any());
        if (c.nearRight) {
            // The box spans x 50 to 550, so the text must end within 20 pixels of its right edge
            // and stay in the right half of the frame; the other branch mirrors this at the left.
            EXPECT_GT(ink.maxX, 530) << "rtl " << c.rtl;
            EXPECT_GT(ink.minX, 300);
        } else {
            EXPECT_LT(ink.minX, 70) << "rtl " << c.rtl;
            EXPECT_LT(ink.maxX, 300);
        }
    }
}

TEST_F(LabelFrame, TextNeverSpillsOutOfItsBox) {
    const std::string longText = "Parking practice for careful drivers";
    struct Case {
        const char* what;
        bool autoSize;
        bool wrap;
        int minFontSize;
    };
    const Case cases[] = {
        {"shrinks to fit", true, false, 8},
        {"wraps, then shrinks", true, true, 8},
        {"cut at the box edges", false, false, 8},
        {"cut at its smallest size", true, false, 30},
    };
    for (const Case& c : cases) {
        Show<TextLabel>({100, 120}, {200, 60}, [&](TextLabel& l) {
            l.text = longText;
            l.fontSize = 48;
            l.alignment = TextAlign::Center;
            l.autoSize = c.autoSize;
            l.wrap = c.wrap;
            l.minFontSize = c.minFontSize;
        });
        const Ink ink = InkOf();
        // Without this check an empty frame would pass all the bounds below: the minimums would be
        // 1 << 30 and the maximums -1.
        ASSERT_TRUE(ink.any()) << c.what;
        EXPECT_GE(ink.minX, 100) << c.what;
        EXPECT_LT(ink.maxX, 300) << c.what;
        // The box covers y 120 to 180 of a 300 pixel frame, so it is centred and these bounds hold
        // whether rows are counted from the top or the bottom.
        EXPECT_GE(ink.minY, 120) << c.what;
        EXPECT_LT(ink.maxY, 180) << c.what;
    }
}

TEST_F(LabelFrame, AutoSizeShrinksOnlyWhatDoesNotFit) {
    Renderer& r = render_->renderer();
    FontSpec font;
    font.pixelSize = 48;
    TextStyle style;
    style.autoSize = true;
    style.minPixelSize = 8;
    EXPECT_EQ(r.FittedPixelSize("OK", font, 200, 80, style), 48);
    const int shrunk = r.FittedPixelSize("Parking practice for careful drivers", font, 200, 80, style);
    EXPECT_LT(shrunk, 48);
    EXPECT_GE(shrunk, 8);
    // These two checks pin the result from both sides: the text fits 200 pixels at the chosen size
    // and no longer fits one pixel larger.
    EXPECT_LE(r.MeasureText("Parking practice for careful drivers", FontSpec{font.path, 0, shrunk}).x, 200);
    EXPECT_GT(r.MeasureText("Parking practice for careful drivers", FontSpec{font.path, 0, shrunk + 1}).x,
              200);
    style.minPixelSize = 30;
    // The minimum wins over fitting: the size stops at 30 even though the text is then too wide.
    EXPECT_EQ(r.FittedPixelSize("Parking practice for careful drivers", font, 200, 80, style), 30);
    style.wrap = true;
    style.minPixelSize = 8;
    EXPECT_GT(r.FittedPixelSize("Parking practice for careful drivers", font, 200, 80, style), shrunk)
        << "wrapping lets a longer text keep a larger size";
}

}  // namespace
