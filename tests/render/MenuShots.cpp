// Screenshots of the menus and the lesson selection in seven scripts at two screen shapes, saved
// to build/screenshots for people to look at, with the faults a person would see checked: text
// cut off at its box, labels on top of each other, labels off the screen, labels that draw
// nothing.
#include <filesystem>

#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichTextLabel.h"
#include "engine/ui/TextLabel.h"
#include "game/Main/LanguageTable.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Vec2;

// A rectangle in screen pixels, with x0, y0 as its lower-left corner and x1, y1 as its
// upper-right. Overlaps counts on that order of the corners.
struct Box {
    float x0, y0, x1, y1;
    // Boxes that share a pixel or less do not count as overlapping, so rounding at a common edge
    // is forgiven. With one box ending at x 100, a neighbour starting at 99 passes (99 < 99 is
    // false) and one starting at 98 fails, if their heights overlap too.
    bool Overlaps(const Box& o) const {
        return x0 < o.x1 - 1 && o.x0 < x1 - 1 && y0 < o.y1 - 1 && o.y0 < y1 - 1;
    }
};

struct MenuShots : scenario::Session {
    // Saving comes with the label checks, so each call tests whatever is on the screen at that
    // moment. If the picture cannot be saved, the ASSERT leaves only this function: the labels go
    // unchecked and the calling test carries on.
    void Shot(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png";
        ASSERT_TRUE(game->SaveScreenshot(path)) << path;
        CheckLabels(name);
    }
    // Presses the button component itself instead of tapping a point on the screen, then runs two
    // frames before the next step looks at the result.
    void Click(const std::string& path) {
        Comp<engine::Button>(path).Click();
        Frames(2);
    }

    // Corners 0 and 2 are opposite each other, which is enough for an upright box. The object must
    // have a RectTransform, as the pointer is used unchecked.
    Box BoxOf(const engine::SceneObject& o) {
        std::array<Vec2, 4> c{};
        o.GetComponent<engine::RectTransform>()->GetWorldCorners(c);
        return {c[0].x, c[0].y, c[2].x, c[2].y};
    }

    // Scripts written with spaces break lines only between words: a line that starts inside a
    // word means the word was cut in two.
    void ExpectWholeWords(engine::Renderer& r, const std::string& text, const engine::FontSpec& font,
                          const engine::TextStyle& style, float width, const std::string& where) {
        // The layout's run offsets are used below as indexes into this array, so the UTF-8 text is
        // first decoded to one entry per character code. The decoding expects well-formed text.
        std::u32string cps;
        for (size_t i = 0; i < text.size();) {
            const auto c = static_cast<unsigned char>(text[i]);
            const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // The mask keeps the lead byte's payload bits. For E0 A4 B9, n is 3 and the mask 0x0F,
            // which gives 0; the next two bytes add 0x24 and 0x39, making U+0939.
            char32_t cp = n == 1 ? c : c & (0x7F >> n);
            for (int k = 1; k < n && i + k < text.size(); ++k) cp = (cp << 6) | (text[i + k] & 0x3F);
            cps.push_back(cp);
            i += n;
        }
        const engine::TextLayout layout = r.LayoutText(text, font, style, width);
        // Starts at the second line, since the first has no break before it.
        for (size_t l = 1; l < layout.lines().size(); ++l) {
            size_t start = SIZE_MAX;
            // The smallest offset is where the line begins in the text, whatever order its runs
            // are listed in. A line without runs keeps SIZE_MAX and is skipped below.
            for (const auto& run : layout.lines()[l].runs) start = std::min(start, run.start);
            if (start == 0 || start >= cps.size()) continue;
            const char32_t before = cps[start - 1];
            const char32_t at = cps[start];
            // A break is fair if a space, newline, hyphen, slash, comma or bracket stands before
            // it, or a space or opening bracket after it. "left/" then "right" passes; "park" then
            // "ing" does not.
            const bool boundary = before == U' ' || before == U'\n' || at == U' ' || before == U'-' ||
                                  before == U'/' || before == U',' || before == U'(' || at == U'(';
            EXPECT_TRUE(boundary) << where << " is broken inside a word at line " << l;
        }
    }

    // Every label that shows text: inside the screen, clear of every other label, and its text
    // fits its box at the size it is drawn (nothing cut off).
    // Whether the shot's language writes spaces between words (so that lines may break only there).
    bool breaksWords = true;

    void CheckLabels(const std::string& shot) {
        engine::Renderer& r = game->render().renderer();
        const float w = static_cast<float>(r.width());
        const float h = static_cast<float>(r.height());
        struct Shown {
            std::string path;
            Box box;
        };
        std::vector<Shown> shown;
        // Both kinds of label go through this one check, and each is compared with those already
        // in `shown`, so every pair is tested once.
        auto check = [&](const engine::SceneObject& o, const std::string& text, const engine::FontSpec& face,
                         const engine::TextStyle& style) {
            // Hidden labels are not recorded either, so the text of a closed panel cannot clash
            // with the open one.
            if (text.empty() || !o.activeInHierarchy()) return;
            const Box b = BoxOf(o);
            const std::string where = shot + ": " + o.Path() + " \"" + text + "\"";
            EXPECT_GE(b.x0, -1) << where;
            EXPECT_GE(b.y0, -1) << where;
            EXPECT_LE(b.x1, w + 1) << where;
            EXPECT_LE(b.y1, h + 1) << where;
            const float bw = b.x1 - b.x0;
            const float bh = b.y1 - b.y0;
            const int size = r.FittedPixelSize(text, face, bw, bh, style);
            // Everything below is measured at the size really drawn, not the size the label was
            // set in.
            engine::FontSpec drawn = face;
            drawn.pixelSize = size;
            Vec2 need = r.MeasureText(text, drawn, style.wrap ? bw : 0, style.rtl);
            if (style.fitInk) {
                // Fitted by its letters: those must all show, the rest of its line boxes may not.
                engine::TextStyle whole = style;
                // The size is already fitted; fitting again in the very tall box below could
                // change it.
                whole.autoSize = false;
                // Tall enough that no line is cut, so the ink's height is what the letters need
                // and can be held against the real box.
                const float tall = 100000;
                const auto ink = r.TextInkRect(
                    text, drawn, {Vec2{0, 0}, Vec2{0, tall}, Vec2{bw, tall}, Vec2{bw, 0}}, whole);
                need.y = ink.max.y - ink.min.y;
            }
            EXPECT_LE(need.x, bw + 1) << where << " needs " << need.x << " of " << bw;
            EXPECT_LE(need.y, bh + 1) << where << " needs " << need.y << " of " << bh;
            if (style.wrap && breaksWords) ExpectWholeWords(r, text, drawn, style, bw, where);
            // Readable: not shrunk below 14 pixels on a 1080-line screen, nor below 11 on any.
            EXPECT_GE(size, std::max(11.0f, 14.0f * h / 1080) - 0.5f) << where;
            for (const Shown& s : shown) EXPECT_FALSE(s.box.Overlaps(b)) << where << " overlaps " << s.path;
            // Nor may it reach over a button it does not belong to.
            for (auto* button : game->engine().scenes().FindObjectsOfType<engine::Button>()) {
                const engine::SceneObject& bo = button->sceneObject();
                if (!bo.activeInHierarchy()) continue;
                bool ancestor = false;
                // The walk starts at the label's own object, so a button's caption is excused
                // whether it sits on the button or anywhere beneath it.
                for (const engine::SceneObject* p = &o; p; p = p->parent()) ancestor = ancestor || p == &bo;
                if (!ancestor) {
                    EXPECT_FALSE(BoxOf(bo).Overlaps(b)) << where << " reaches over " << bo.Path();
                }
            }
            shown.push_back({o.Path(), b});
        };
        for (auto* label : game->engine().scenes().FindObjectsOfType<engine::TextLabel>())
            check(label->sceneObject(), label->text, label->Face(), label->Style());
        for (auto* rich : game->engine().scenes().FindObjectsOfType<engine::RichTextLabel>())
            check(rich->sceneObject(), rich->text, rich->Face(), rich->Style());
        // Without this, a screen showing no text would pass every check above.
        EXPECT_FALSE(shown.empty()) << shot;
    }
};

const char* const kLanguages[] = {"english", "arabic", "hindi", "korean", "japanese", "thai", "russian"};
// The last two share one shape but not one height: at 720 lines the readable minimum works out at
// 14 * 720 / 1080 = 9.3, so the floor of 11 applies instead.
const std::pair<int, int> kSizes[] = {{2636, 1080}, {1920, 1080}, {1280, 720}};

std::string SizeName(std::pair<int, int> s) {
    return std::to_string(s.first) + "x" + std::to_string(s.second);
}

TEST_F(MenuShots, EveryMenuPanelInSevenScripts) {
    for (auto size : kSizes) {
        for (const char* language : kLanguages) {
            const std::string tag = std::string(language) + "_" + SizeName(size);
            SCOPED_TRACE(tag);
            // Set before the first Shot of each pass, because CheckLabels reads it. Japanese and
            // Thai are written without spaces, so the whole-word check would fail on proper line
            // breaks.
            breaksWords = std::string(language) != "japanese" && std::string(language) != "thai";
            Launch(
                "MainMenu", "free_parking", size,
                std::string(R"({"first_start": "false", "car_color": 2, "language": ")") + language + "\"}");
            Frames(2);
            Shot("menu_main_" + tag);
            Click("Canvas/MainMenu/PerformOption");
            Shot("menu_options_" + tag);
            Click("Canvas/OptionMenu/ClickLaunguageSelect");
            Shot("menu_language_" + tag);
            // The button's name ends in the language's font index. Choosing the language already
            // in use keeps the later shots in the script named by their tag.
            Click("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_" +
                  std::to_string(game::FontIndexOf(language)));
            Shot("menu_language_box_" + tag);
            Click("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageOk");
            Click("Canvas/OptionMenu/ClickCarClolorSelect");
            Shot("menu_color_" + tag);
            Click("Canvas/SettingCarColor/SelectCarColor.ClickOkButton");
            // Options are closed before the credits open, since labels still showing there would
            // count in the credits shot.
            Click("Canvas/OptionMenu/ClickOptionOk");
            Click("Canvas/MainMenu/PerformCredit");
            Shot("menu_credits_" + tag);
        }
    }
}

TEST_F(MenuShots, FirstRunWheelSide) {
    for (auto size : kSizes) {
        for (const char* language : {"english", "arabic", "thai"}) {
            const std::string tag = std::string(language) + "_" + SizeName(size);
            SCOPED_TRACE(tag);
            breaksWords = std::string(language) != "japanese" && std::string(language) != "thai";
            // No saved settings are passed here, unlike in the test above, so the language is
            // picked by clicks before the wheel side is shown.
            Launch("MainMenu", "free_parking", size);
            Frames(2);
            Click("Canvas/SelectLanguage/LanguageButtons/ClickLanguage_" +
                  std::to_string(game::FontIndexOf(language)));
            Click("Canvas/SelectLanguage/LanguageCheckBox/ClickLanguageOk");
            Shot("menu_wheelside_" + tag);
        }
    }
}

TEST_F(MenuShots, SelectionScreenInSevenScripts) {
    for (auto size : kSizes) {
        for (const char* language : kLanguages) {
            const std::string tag = std::string(language) + "_" + SizeName(size);
            SCOPED_TRACE(tag);
            breaksWords = std::string(language) != "japanese" && std::string(language) != "thai";
            Launch("SelectStage", "free_parking", size, std::string(R"({"language": ")") + language + "\"}");
            Frames(2);
            Shot("select_" + tag);
            // The label checks say nothing about pictures, so the first lesson's button image is
            // checked by its sprite name, in every script and size.
            EXPECT_EQ(Find("Canvas/LessonGroup1/ClickStage1_1")->GetComponent<engine::Image>()->sprite->name,
                      "stage_button_first");
        }
    }
}

}  // namespace
