/*
 * Draws one lesson caption per script on a grid of panels in a headless renderer, saves the
 * picture, and then judges the text by reading pixels back. The sample table drives both halves:
 * the scene builder places a panel, a caption and a body text for an entry, and the checks walk
 * the same entries again. Both take their rectangles from the same two box functions, so layout
 * and measurement agree as long as one canvas unit is one screen pixel. A frame has to run between
 * loading the scene and reading pixels.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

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
#include "game/Main/FontLists.h"
#include "game/Main/LanguageTable.h"

using namespace engine;

namespace {

// The language is a key as well as a caption: game::FontIndexOf turns it into the font index that
// picks the label type and font.
struct Sample {
    const char* language;
    const char* text;
};

// A lesson caption in each script, with digits, and long enough to wrap in its panel.
const Sample kSamples[] = {
    {"english", "Lesson 3: Reverse parking. Stop inside the box and shift into P within 10 seconds."},
    {"arabic", "الدرس 3: الركن للخلف. توقف داخل المربع واضغط OK خلال 10 ثوانٍ."},
    {"hindi", "पाठ 3: पीछे की ओर पार्किंग। बॉक्स के अंदर रुकें और 10 सेकंड में P लगाएँ।"},
    {"bengali", "পাঠ ৩: পিছনে পার্কিং। বাক্সের ভিতরে থামুন এবং ১০ সেকেন্ডের মধ্যে P দিন।"},
    {"thai", "บทเรียนที่ 3: การถอยจอดรถ หยุดรถให้อยู่ในกรอบแล้วเข้าเกียร์จอดภายในสิบวินาที"},
    {"korean", "레슨 3: 후진 주차. 상자 안에 멈춘 뒤 10초 안에 P로 바꾸세요."},
    {"japanese", "レッスン3：バック駐車。枠の中で止まり、10秒以内にギアをPに入れましょう。"},
    {"chinese", "第3课：倒车入库。请在框内停车，并在10秒内挂入P挡。"},
    {"russian", "Урок 3: парковка задним ходом. Остановитесь в рамке и включите P за 10 секунд."},
    {"greek", "Μάθημα 3: στάθμευση με όπισθεν. Σταματήστε μέσα στο πλαίσιο και βάλτε P σε 10 δευτερόλεπτα."},
    {"vietnamese", "Bài 3: Lùi xe vào chỗ đỗ. Dừng hẳn trong ô và về số P trong vòng 10 giây."},
};

// Four columns and three rows fit this screen: the last column ends at 26 + 3 * 646 + 620 = 2584
// of 2636, and the third row starts at y = 1080 - 3 * 356 = 12. That gives twelve places, so a
// thirteenth sample would land at y = -344, below the screen.
constexpr int kW = 2636, kH = 1080;
constexpr int kCols = 4;
constexpr float kPanelW = 620, kPanelH = 330, kGap = 26;

struct Box {
    float x, y, w, h;  // bottom-left corner and size, screen pixels
};

// Fills rows from the left, starting at the top; y grows upwards, so later rows get a smaller y.
// Entry 10 is column 2, row 2: x = 26 + 2 * 646 = 1318, y = 12.
Box PanelBox(size_t i) {
    const size_t col = i % kCols, row = i / kCols;
    return {kGap + static_cast<float>(col) * (kPanelW + kGap),
            kH - (kPanelH + kGap) * static_cast<float>(row + 1), kPanelW, kPanelH};
}
// The text box inside a panel: 20 px margins, a caption strip at the top.
Box TextBox(size_t i) {
    // The 90 px taken off the height leave the text box ending 260 px up the panel, 10 px below
    // the caption, which starts at 270.
    const Box p = PanelBox(i);
    return {p.x + 20, p.y + 20, p.w - 40, p.h - 90};
}

class TextScriptShots : public ::testing::Test {
protected:
    TextScriptShots() {
        eng_.SetService<Input>(&input_);
        Renderer::Options options;
        options.headless = true;
        options.width = kW;
        options.height = kH;
        render_ = std::make_unique<RenderSystem>(eng_, options, &data_);
        ui_ = std::make_unique<UISystem>(eng_);
    }

    // With both anchors and the pivot at the bottom-left corner, the anchored position is the
    // box's corner and the size delta its full size. The numbers are screen pixels only while the
    // parent is the canvas, which is why captions and texts hang from it and not from their panel.
    static SceneObject& Rect(Scene& s, const std::string& name, SceneObject& parent, const Box& b) {
        SceneObject& o = s.CreateObject(name, &parent);
        auto& rt = o.AddComponent<RectTransform>();
        rt.SetAnchors({0, 0}, {0, 0});
        rt.SetPivot({0, 0});
        rt.SetAnchoredPosition({b.x, b.y});
        rt.SetSizeDelta({b.w, b.h});
        return o;
    }

    // Declaration order matters: members are destroyed in reverse, so the two systems go before
    // the engine they were built on, and the engine before the input and data folder it and the
    // renderer were given by pointer.
    DataFolder data_{DS_DATA_DIR};
    Input input_;
    Engine eng_;
    std::unique_ptr<RenderSystem> render_;
    std::unique_ptr<UISystem> ui_;
};

// All three channels must be bright, which rules out the caption (blue 0x40 is about 0.25) and the
// panel (red 0x24 is about 0.14).
bool IsInk(Color c) {
    return c.r > 0.6f && c.g > 0.6f && c.b > 0.6f;
}

TEST_F(TextScriptShots, OnePanelPerScript) {
    eng_.scenes().Register("T", [&](Scene& s) {
        SceneObject& canvas = s.CreateObject("Canvas");
        canvas.AddComponent<RectTransform>();
        canvas.AddComponent<Canvas>();
        for (size_t i = 0; i < std::size(kSamples); ++i) {
            const Sample& sample = kSamples[i];
            const int fontIndex = game::FontIndexOf(sample.language);
            SceneObject& panel = Rect(s, std::string("Panel_") + sample.language, canvas, PanelBox(i));
            panel.AddComponent<Image>().color = Color::RGBA8(0x24, 0x3b, 0x55);
            const Box p = PanelBox(i);
            SceneObject& caption = Rect(s, std::string("Caption_") + sample.language, canvas,
                                        {p.x + 20, p.y + p.h - 60, p.w - 40, 44});
            auto& title = caption.AddComponent<TextLabel>();
            title.text = std::string(sample.language) + " (font " + std::to_string(fontIndex) + ")";
            title.fontSize = 28;
            title.color = Color::RGBA8(0xff, 0xc8, 0x40);
            SceneObject& body = Rect(s, std::string("Text_") + sample.language, canvas, TextBox(i));
            if (fontIndex == game::kRightToLeftFontIndex) {
                auto& label = body.AddComponent<RichTextLabel>();
                label.text = sample.text;
                label.font = game::RichTextRtlFont();
                label.fontSize = 44;
                label.isRightToLeftText = true;
                label.autoSize = true;
                label.minFontSize = 20;
            } else {
                auto& label = body.AddComponent<TextLabel>();
                label.text = sample.text;
                label.font = game::LabelFontFor(fontIndex);
                label.fontSize = 44;
                label.autoSize = true;
                label.minFontSize = 20;
            }
        }
    });
    ASSERT_TRUE(eng_.scenes().LoadSceneNow("T"));
    eng_.loop().Frame(1.0f / 60);
    Renderer& r = render_->renderer();
    std::filesystem::create_directories(DS_SCREENSHOT_DIR);
    const std::string path = std::string(DS_SCREENSHOT_DIR) + "/text_scripts.png";
    // Saved before the pixel checks, so the picture is there to look at when one of them fails.
    ASSERT_TRUE(r.SaveScreenshot(path));

    for (size_t i = 0; i < std::size(kSamples); ++i) {
        SCOPED_TRACE(kSamples[i].language);
        const Box p = PanelBox(i), t = TextBox(i);
        // The extremes start crossed over, so a panel without ink gives a width of -2636 and fails
        // the width check too.
        int inside = 0, outside = 0, minX = kW, maxX = 0;
        // White is only the body text; the caption is yellow, the panel blue.
        for (int y = static_cast<int>(p.y); y < static_cast<int>(p.y + p.h); ++y) {
            for (int x = static_cast<int>(p.x); x < static_cast<int>(p.x + p.w); ++x) {
                if (!IsInk(r.ReadPixel(x, y))) continue;
                const bool in = x >= t.x && x < t.x + t.w && y >= t.y && y < t.y + t.h;
                (in ? inside : outside)++;
                if (in) {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                }
            }
        }
        EXPECT_GT(inside, 2000) << "the text is drawn";
        EXPECT_EQ(outside, 0) << "nothing spills out of the text box";
        // Wrapped to the box: the text fills most of its width.
        EXPECT_GT(maxX - minX, t.w * 0.7f);
        // Chosen by name here but by font index in the scene, so another right-to-left sample
        // needs adding to this condition. For arabic, entry 1, the text box spans x 692 to 1272
        // and ink must reach past 1260.
        if (std::string(kSamples[i].language) == "arabic")
            EXPECT_GT(maxX, t.x + t.w - 12) << "lines start at the right";
        else
            EXPECT_LT(minX, t.x + 12) << "lines start at the left";
    }
}

}  // namespace
