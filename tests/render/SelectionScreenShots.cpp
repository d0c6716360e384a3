// The selection screen as a player sees it in each script and on wide, tall and short screens:
// the letters of every lesson button's labels readable, whole and inside its frame, clear of the
// line under the number and of each other; names on at most two lines before they shrink; and
// the whole screen mirrored for a right-to-left reader.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/PlayerFiles.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/render/ThaiWordBreaker.h"
#include "engine/render/UnicodeText.h"
#include "engine/ui/TextLabel.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

using engine::Vec2;

constexpr std::pair<int, int> kSizes[] = {{2636, 1080}, {1920, 1080}, {1600, 500}, {1280, 720}};
const char* const kLanguages[] = {"english", "arabic", "japanese", "hindi", "thai"};

struct SelectionScreenShots : scenario::Session {
    static std::string Size(std::pair<int, int> s) {
        return std::to_string(s.first) + "x" + std::to_string(s.second);
    }
    // The selection screen with 1-1, 1-2 and 2-1 cleared, so that ticks, best times and the
    // "next" badge all show.
    void Open(const std::string& language, std::pair<int, int> size) {
        std::ofstream(
            engine::PlayerFiles((dir / "prefs.json").string()).path(engine::PlayerFiles::Kind::Progress))
            << R"({"1_1.attempts": 3, "1_1.clears": 1, "1_1.best_ms": 21400,
                  "1_2.attempts": 2, "1_2.clears": 1, "1_2.best_ms": 121400,
                  "2_1.attempts": 1, "2_1.clears": 1, "2_1.best_ms": 48250})";
        Launch("SelectStage", "1_1", size,
               R"({"first_start": "false", "first_lecture": "false", "language": ")" + language + "\"}");
        Frames(3);
    }
    static std::string Button(const std::string& id) {
        return "Canvas/LessonGroup" + id.substr(0, 1) + "/ClickStage" + id;
    }
    static engine::Rect Box(const std::array<Vec2, 4>& c) {
        return engine::Rect{std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::abs(c[2].x - c[0].x),
                            std::abs(c[2].y - c[0].y)};
    }
    struct Fitted {
        int size = 0;
        engine::TextLayout layout;
        float width = 0;
    };
    // The size a label is drawn at and its lines there, as the label draws itself.
    Fitted Fit(const std::string& path) {
        auto& label = Comp<engine::TextLabel>(path);
        const engine::Rect box = Box(Corners(path));
        engine::Renderer& r = game->render().renderer();
        Fitted f;
        f.size = r.FittedPixelSize(label.text, label.Face(), box.width, box.height, label.Style());
        engine::FontSpec face = label.Face();
        face.pixelSize = f.size;
        f.layout = r.LayoutText(label.text, face, label.Style(), box.width);
        f.width = box.width;
        return f;
    }
    // The height of a text's letters laid out at the font's size, wrapped at `width`.
    float InkHeight(const std::string& text, const engine::FontSpec& face, engine::TextStyle style,
                    float width) {
        style.autoSize = false;
        style.valign = engine::TextVAlign::Top;
        const float tall = 100000;
        // Screen pixels run up from the bottom: bottom-left, top-left, top-right, bottom-right.
        const std::array<Vec2, 4> box{Vec2{0, 0}, Vec2{0, tall}, Vec2{width, tall}, Vec2{width, 0}};
        const auto ink = game->render().renderer().TextInkRect(text, face, box, style);
        return ink.max.y - ink.min.y;
    }
    // The height of a label's letters as drawn, if its box were tall enough for all of them.
    float Unclipped(const std::string& path) {
        auto& label = Comp<engine::TextLabel>(path);
        engine::FontSpec face = label.Face();
        face.pixelSize = Fit(path).size;
        return InkHeight(label.text, face, label.Style(), Box(Corners(path)).width);
    }
};

const char* const kLessons[] = {"1_1", "1_2", "2_1", "2_2", "2_3", "2_4",
                                "3_1", "3_2", "3_3", "3_4", "3_5", "3_6"};

// Where a label's letters are drawn, as parts of its button's height and width (0 at the
// bottom and at the left), however the screen's rows run.
struct TileSpan {
    float left = 0, right = 0, bottom = 0, top = 0;
};

TEST_F(SelectionScreenShots, EveryButtonLabelIsReadableInsideItsFrameAndNamesWrapBeforeShrinking) {
    // The button's picture: its inner frame and the line between the number and the name.
    constexpr float kFrameLeft = 0.065f, kFrameRight = 0.935f, kFrameBottom = 0.14f, kFrameTop = 0.92f;
    constexpr float kLineBottom = 0.633f, kLineTop = 0.65f;
    for (const char* language : kLanguages) {
        for (auto size : kSizes) {
            SCOPED_TRACE(std::string(language) + " " + Size(size));
            Open(language, size);
            std::filesystem::create_directories(DS_SCREENSHOT_DIR);
            EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/select_labels_" + language +
                                             "_" + Size(size) + ".png"));
            engine::Renderer& r = game->render().renderer();
            // 14 px at 720 lines, in proportion on taller screens.
            const float least = 14.0f * static_cast<float>(size.second) / 720.0f - 0.5f;
            for (const char* id : kLessons) {
                SCOPED_TRACE(id);
                const std::string button = Button(id);
                const auto tc = Corners(button);
                // tc: bottom-left, top-left, top-right, bottom-right.
                auto span = [&](const engine::Renderer::ScreenBox& ink) {
                    auto up = [&](float y) { return (y - tc[0].y) / (tc[1].y - tc[0].y); };
                    auto across = [&](float x) { return (x - tc[0].x) / (tc[3].x - tc[0].x); };
                    return TileSpan{std::min(across(ink.min.x), across(ink.max.x)),
                                    std::max(across(ink.min.x), across(ink.max.x)),
                                    std::min(up(ink.min.y), up(ink.max.y)),
                                    std::max(up(ink.min.y), up(ink.max.y))};
                };
                std::vector<std::string> labels = {button + "/Number", button + "/LessonName"};
                if (Get(button + "/BestTime").activeInHierarchy()) labels.push_back(button + "/BestTime");
                if (Get(button + "/Next").activeInHierarchy()) labels.push_back(button + "/Next/NextText");
                std::vector<TileSpan> inks;
                for (const std::string& path : labels) {
                    SCOPED_TRACE(path);
                    auto& label = Comp<engine::TextLabel>(path);
                    EXPECT_GE(static_cast<float>(Fit(path).size), least) << label.text;
                    const auto ink = r.TextInkRect(label.text, label.Face(), Corners(path), label.Style());
                    ASSERT_FALSE(ink.empty()) << label.text;
                    // The letters stay whole: nothing of them is cut at the label's edges.
                    const auto whole = Unclipped(path);
                    EXPECT_NEAR(ink.max.y - ink.min.y, whole, 0.5f) << label.text << " is cut";
                    const TileSpan t = span(ink);
                    inks.push_back(t);
                    const float px = 1.0f / std::abs(tc[1].y - tc[0].y);  // one pixel up the tile
                    EXPECT_GE(t.left, kFrameLeft - px) << label.text;
                    EXPECT_LE(t.right, kFrameRight + px) << label.text;
                    EXPECT_GE(t.bottom, kFrameBottom - px) << label.text;
                    EXPECT_LE(t.top, kFrameTop + px) << label.text;
                    // The number above the line, the rest below it.
                    if (path.ends_with("/Number")) {
                        EXPECT_GE(t.bottom, kLineTop) << label.text << " touches the line";
                    } else {
                        EXPECT_LE(t.top, kLineBottom) << label.text << " touches the line";
                    }
                }
                // The name's letters keep at least a pixel from the best time's and from the badge.
                const float px = 1.0f / std::abs(tc[1].y - tc[0].y);
                for (size_t i = 2; i < inks.size(); ++i) {
                    float top = inks[i].top;
                    if (labels[i].ends_with("/NextText")) {
                        top = span(engine::Renderer::ScreenBox{Corners(button + "/Next")[0],
                                                               Corners(button + "/Next")[2]})
                                  .top;
                    }
                    EXPECT_LE(top + px, inks[1].bottom)
                        << labels[i] << " touches " << Comp<engine::TextLabel>(button + "/LessonName").text;
                }
                // The tick stays clear of the number.
                if (Get(button + "/Tick").activeInHierarchy()) {
                    auto& number = Comp<engine::TextLabel>(button + "/Number");
                    const Fitted n = Fit(button + "/Number");
                    const engine::Rect nb = Box(Corners(button + "/Number"));
                    const float textLeft = nb.x + (nb.width - static_cast<float>(n.layout.width())) / 2;
                    const float textRight = textLeft + static_cast<float>(n.layout.width());
                    const engine::Rect tick = Box(Corners(button + "/Tick"));
                    const float tickSide = std::min(tick.width, tick.height);
                    const float tickMid = tick.x + tick.width / 2;
                    const bool clear = tickMid + tickSide / 2 <= textLeft || tickMid - tickSide / 2 >= textRight;
                    EXPECT_TRUE(clear) << number.text << " spans " << textLeft << "-" << textRight
                                       << ", the tick " << tickMid - tickSide / 2 << "-" << tickMid + tickSide / 2;
                }
                // A name too long for one line goes onto two before it is drawn smaller, and
                // never onto three.
                auto& name = Comp<engine::TextLabel>(button + "/LessonName");
                const Fitted f = Fit(button + "/LessonName");
                const auto& lines = f.layout.lines();
                EXPECT_LE(lines.size(), 2u) << name.text << " at " << f.size;
                // Names of a row look alike: none shrinks far below the size they are set in.
                EXPECT_GE(f.size * 5, name.fontSize * 4)
                    << name.text << " at " << f.size << " of " << name.fontSize;
                if (f.size < name.fontSize && lines.size() == 1) {
                    // One size up it takes two lines, and they do not fit.
                    engine::FontSpec bigger = name.Face();
                    bigger.pixelSize = f.size + 1;
                    EXPECT_GT(InkHeight(name.text, bigger, name.Style(), f.width),
                              Box(Corners(button + "/LessonName")).height)
                        << name.text << " shrinks to " << f.size << " of " << name.fontSize << " on one line";
                }
                // No word alone on the last line when the one before could give it company.
                if (lines.size() >= 2 && lines.back().runs.size() == 1 &&
                    lines.back().runs[0].utf8.find(' ') == std::string::npos) {
                    const auto& before = lines[lines.size() - 2];
                    const int w0 = before.width, w1 = lines.back().width;
                    EXPECT_GE(w1 * 4, w0) << "\"" << name.text << "\" leaves a short word alone";
                }
            }
        }
    }
}

TEST_F(SelectionScreenShots, ArabicReadsTheScreenFromTheRight) {
    for (auto size : kSizes) {
        for (const char* language : {"english", "arabic"}) {
            SCOPED_TRACE(std::string(language) + " " + Size(size));
            Open(language, size);
            const bool rtl = std::string(language) == "arabic";
            if (size.second == 720) {
                std::filesystem::create_directories(DS_SCREENSHOT_DIR);
                EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/select_" + language + "_" +
                                                 Size(size) + ".png"));
            }
            const float w = static_cast<float>(size.first);
            // Each row runs from its first lesson in the reading direction.
            for (const auto& [first, second] : {std::pair{"1_1", "1_2"}, {"2_1", "2_2"}, {"3_1", "3_6"}}) {
                const float a = Centre(Button(first)).x, b = Centre(Button(second)).x;
                EXPECT_EQ(a > b, rtl) << first << " at " << a << ", " << second << " at " << b;
            }
            // The group's name comes first, then its lessons.
            const float name = Centre("Canvas/LessonGroup1/LessonGroupName").x;
            EXPECT_EQ(name > Centre(Button("1_1")).x, rtl);
            // The lesson rows and the title button on the reading side, the lesson box and free
            // parking on the other.
            EXPECT_EQ(Centre("Canvas/LessonGroup1").x > w / 2, rtl);
            EXPECT_EQ(Centre("Canvas/ClickTitle").x > w / 2, rtl);
            EXPECT_EQ(Centre("Canvas/ClickStageFreeParking").x < w / 2, rtl);
            EXPECT_EQ(Centre(rtl ? "Canvas/BoxRTL" : "Canvas/BoxLTR").x < w / 2, rtl);
            // The tick on the button's leading corner.
            const auto tick = Centre(Button("1_1") + "/Tick"), tile = Centre(Button("1_1"));
            EXPECT_EQ(tick.x > tile.x, rtl);
        }
    }
}

// A Thai lesson name too wide for one line at its full size goes onto two lines and hardly
// shrinks, as the other scripts' names do; it breaks where a word ends (Thai has no spaces, the
// dictionary finds the words), as evenly as the words allow. Thai lines leave room for marks
// stacked above and below the letters that two lines seldom carry where they meet.
TEST_F(SelectionScreenShots, ThaiNamesTakeTwoLinesBetweenWordsBeforeTheyShrink) {
    for (const char* language : {"thai"}) {
        for (auto size : kSizes) {
            SCOPED_TRACE(std::string(language) + " " + Size(size));
            Open(language, size);
            if (size == std::pair{1280, 720}) {
                std::filesystem::create_directories(DS_SCREENSHOT_DIR);
                EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/select_thai_names_1280x720.png"));
            }
            engine::Renderer& r = game->render().renderer();
            for (const char* id : kLessons) {
                const std::string path = Button(id) + "/LessonName";
                auto& name = Comp<engine::TextLabel>(path);
                SCOPED_TRACE(std::string(id) + " " + name.text);
                const engine::Rect box = Box(Corners(path));
                const float oneLine = r.MeasureText(name.text, name.Face()).x;
                if (oneLine <= box.width) continue;
                const Fitted f = Fit(path);
                const auto& lines = f.layout.lines();
                EXPECT_EQ(lines.size(), 2u) << "at " << f.size << " of " << name.fontSize;
                EXPECT_GE(f.size * 10, name.fontSize * 9) << "shrinks to " << f.size << " of " << name.fontSize;
                if (lines.size() != 2) continue;
                EXPECT_GE(std::min(lines[0].width, lines[1].width) * 3, std::max(lines[0].width, lines[1].width))
                    << "one line far shorter than the other";
                size_t firstEnd = 0;
                for (const auto& run : lines[0].runs) firstEnd = std::max(firstEnd, run.end);
                const std::vector<size_t> words = engine::ThaiWordBreaker::Breaks(engine::DecodeUtf8(name.text));
                EXPECT_NE(std::find(words.begin(), words.end(), firstEnd), words.end())
                    << "the first line ends inside a word, at " << firstEnd;
            }
        }
    }
}

// The options' check boxes have their labels after them in reading order, and the lecture's back
// button stands on the side a reader starts from, its arrow pointing that way.
TEST_F(SelectionScreenShots, ArabicMirrorsTheOptionsAndTheLecturePanel) {
    for (const char* language : {"english", "arabic"}) {
        SCOPED_TRACE(language);
        const bool rtl = std::string(language) == "arabic";
        const std::string prefs = R"({"first_start": "false", "language": ")" + std::string(language) + "\"}";
        Launch("MainMenu", "1_1", {1280, 720}, prefs);
        Frames(2);
        Tap("Canvas/MainMenu/PerformOption");
        Frames(2);
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/options_mirror_" + language + ".png"));
        const std::string panel = "Canvas/OptionMenu/";
        for (const auto& [box, label] : {std::pair{"ClickSoundOn", "OptionSoundOnText"},
                                         {"ClickSoundOff", "OptionSoundOffText"},
                                         {"ClickSteeringWheelPositionLeft", "OptionSWLeftText"},
                                         {"ClickSteeringWheelPositionRight", "OptionSWRightText"}}) {
            const float b = Centre(panel + box).x, l = Centre(panel + box + "/" + label).x;
            EXPECT_EQ(l < b, rtl) << box;
            // The label lies wholly on its side of the box.
            const auto lc = Corners(panel + box + "/" + label), bc = Corners(panel + box);
            if (rtl) {
                EXPECT_LE(std::max(lc[0].x, lc[2].x), std::min(bc[0].x, bc[2].x)) << box;
            } else {
                EXPECT_GE(std::min(lc[0].x, lc[2].x), std::max(bc[0].x, bc[2].x)) << box;
            }
        }
        EXPECT_EQ(Centre(panel + "ClickSoundOn").x > Centre(panel + "ClickSoundOff").x, rtl);
        EXPECT_EQ(Centre(panel + "SoundIcon").x > Centre(panel + "ClickSoundOn").x, rtl);

        Launch("PlayVideo", "1_1", {1280, 720}, prefs);
        Frames(2);
        Tap("Canvas/ClickTransparency");
        Frames(2);
        ASSERT_TRUE(Get("Canvas/VideoButtons").activeInHierarchy());
        EXPECT_TRUE(game->SaveScreenshot(std::string(DS_SCREENSHOT_DIR) + "/lecture_panel_" + language + ".png"));
        const float back = Centre("Canvas/VideoButtons/ClickBack").x;
        EXPECT_EQ(back > Centre("Canvas/VideoButtons/ClickNext").x, rtl);
        EXPECT_EQ(back > 640, rtl);
        // Playback keeps its order: previous, play, next from left to right.
        EXPECT_LT(Centre("Canvas/VideoButtons/ClickPrev").x, Centre("Canvas/VideoButtons/ClickNext").x);
        // The arrow is drawn mirrored: the picture's left edge lies at the right.
        const auto c = Corners("Canvas/VideoButtons/ClickBack");
        EXPECT_EQ(c[0].x > c[2].x, rtl);
    }
}

}  // namespace
