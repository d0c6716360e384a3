#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/FontStore.h"
#include "engine/render/TextLayout.h"
#include "engine/render/ThaiWordBreaker.h"
#include "engine/render/UnicodeText.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::FontSpec;
using engine::Renderer;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextStyle;
using namespace rendertest;

const std::string kNoto = "/usr/share/fonts/truetype/noto/";
const FontSpec kLatin{kNoto + "NotoSans-Regular.ttf", 0, 32};
const FontSpec kArabic{kNoto + "NotoSansArabic-Regular.ttf", 0, 32};
const FontSpec kDevanagari{kNoto + "NotoSansDevanagari-Regular.ttf", 0, 32};
const FontSpec kThai{kNoto + "NotoSansThai-Regular.ttf", 0, 32};
const FontSpec kJapanese{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 32};

const std::string kMarhaba = "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7";  // "hello", five joined letters

// The runs of a layout in reading order, and the text of each line put back together.
std::vector<std::string> LineTexts(const TextLayout& layout) {
    std::vector<std::string> out;
    for (const auto& line : layout.lines()) {
        std::vector<TextLayout::Run> runs = line.runs;
        std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
        std::string text;
        for (const auto& r : runs) text += r.utf8;
        out.push_back(text);
    }
    return out;
}

const TextLayout::Run* RunAt(const TextLayout& layout, size_t codePoint) {
    for (const auto& line : layout.lines()) {
        for (const auto& r : line.runs) {
            if (codePoint >= r.start && codePoint < r.end) return &r;
        }
    }
    return nullptr;
}

class TextLayoutTest : public HeadlessTest {
protected:
    engine::FontStore fonts_;
    void ConfigureOptions(Renderer::Options& options) override {
        options.width = kW;
        options.height = kH;
    }
    static constexpr int kW = 400, kH = 120;

    int Width(const std::string& text, const FontSpec& font) {
        return static_cast<int>(renderer_->MeasureText(text, font).x);
    }
    // Ink (0..1) of each pixel of the frame's rows y0..y1 and columns x0..x1.
    std::vector<float> Ink(int x0, int x1, int y0, int y1) {
        std::vector<float> ink;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) ink.push_back(renderer_->ReadPixel(x, y).g);
        }
        return ink;
    }
    void DrawLeft(const std::string& text, const FontSpec& font, bool rtl) {
        TextStyle style;
        style.valign = engine::TextVAlign::Top;
        style.rtl = rtl;
        Frame([&](Renderer& r) { r.DrawText(text, font, kWhite, Rect(10, 0, kW - 10, kH), style); });
    }
};

float Difference(const std::vector<float>& a, const std::vector<float>& b) {
    float d = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) d += std::abs(a[i] - b[i]);
    return d;
}

TEST_F(TextLayoutTest, ArabicReadsRightToLeftWithItsNumbersInOrder) {
    const std::string text = kMarhaba + " 123";
    for (bool rtl : {false, true}) {
        SCOPED_TRACE(rtl ? "right-to-left label" : "plain label");
        TextStyle style;
        style.rtl = rtl;
        const TextLayout layout = renderer_->LayoutText(text, kArabic, style);
        ASSERT_EQ(layout.lines().size(), 1u);
        const TextLayout::Run* word = RunAt(layout, 0);
        const TextLayout::Run* digits = RunAt(layout, 6);
        ASSERT_TRUE(word && digits);
        EXPECT_TRUE(word->rtl);
        EXPECT_FALSE(digits->rtl) << "numbers run left to right inside Arabic";
        // The first letter read is the rightmost on screen; the number comes after it, on its left.
        EXPECT_GT(word->x, digits->x);
        EXPECT_EQ(word->x + word->width, layout.width());
    }

    // On screen: the left end of the drawn text is "123" exactly as drawn alone, not "321".
    const int digitsWidth = Width("123", kArabic);
    DrawLeft(text, kArabic, true);
    const std::vector<float> drawn = Ink(10, 10 + digitsWidth, 0, kH);
    DrawLeft("123", kArabic, false);
    const std::vector<float> inOrder = Ink(10, 10 + digitsWidth, 0, kH);
    DrawLeft("321", kArabic, false);
    const std::vector<float> reversed = Ink(10, 10 + digitsWidth, 0, kH);
    float total = 0;
    for (float v : inOrder) total += v;
    ASSERT_GT(total, 50);
    EXPECT_LT(Difference(drawn, inOrder), 0.05f * total);
    EXPECT_GT(Difference(drawn, reversed), 0.3f * total);
}

TEST_F(TextLayoutTest, TheFirstArabicLetterReadIsDrawnAtTheRight) {
    // DAL then REH: neither joins the letter after it, so each keeps its own shape and can be
    // compared with itself drawn alone. Drawn right-aligned, the right end of the pair is DAL.
    const std::string dal = "\xd8\xaf", reh = "\xd8\xb1";
    auto drawRight = [&](const std::string& text) {
        TextStyle style;
        style.valign = engine::TextVAlign::Top;
        style.align = TextAlign::Right;
        style.rtl = true;
        Frame([&](Renderer& r) { r.DrawText(text, kArabic, kWhite, Rect(10, 0, kW - 10, kH), style); });
    };
    const int w = std::max(Width(dal, kArabic), Width(reh, kArabic));
    drawRight(dal + reh);
    const std::vector<float> pair = Ink(kW - 10 - w, kW - 10, 0, kH);
    drawRight(dal);
    const std::vector<float> first = Ink(kW - 10 - w, kW - 10, 0, kH);
    drawRight(reh);
    const std::vector<float> second = Ink(kW - 10 - w, kW - 10, 0, kH);
    EXPECT_LT(Difference(pair, first), Difference(pair, second) * 0.5f);
}

TEST_F(TextLayoutTest, ArabicLettersJoin) {
    // Joined, a letter takes its narrow initial, medial or final form; alone, its wide isolated one.
    const std::string beh = "\xd8\xa8";
    int isolated = 0;
    for (const std::string letter : {"\xd9\x85", "\xd8\xb1", "\xd8\xad", "\xd8\xa8", "\xd8\xa7"})
        isolated += Width(letter, kArabic);
    EXPECT_LT(Width(kMarhaba, kArabic), 0.85f * isolated);
    EXPECT_LT(Width(beh + beh + beh, kArabic), 0.7f * 3 * Width(beh, kArabic));

    // And the joined word has no gap in it: every column between its ends has ink.
    DrawLeft(beh + beh + beh + beh, kArabic, true);
    int first = kW, last = -1;
    std::vector<bool> inked(kW, false);
    for (int x = 0; x < kW; ++x) {
        for (int y = 0; y < kH && !inked[static_cast<size_t>(x)]; ++y)
            inked[static_cast<size_t>(x)] = renderer_->ReadPixel(x, y).g > 0.2f;
        if (inked[static_cast<size_t>(x)]) {
            first = std::min(first, x);
            last = x;
        }
    }
    ASSERT_LT(first, last);
    for (int x = first; x <= last; ++x) EXPECT_TRUE(inked[static_cast<size_t>(x)]) << "gap at column " << x;
}

TEST_F(TextLayoutTest, IndicConjunctsAndVowelSignsAreShaped) {
    // KA + VIRAMA + SSA makes one conjunct, narrower than its parts set side by side.
    const int parts = Width("\xe0\xa4\x95", kDevanagari) + Width("\xe0\xa5\x8d", kDevanagari) +
                      Width("\xe0\xa4\xb7", kDevanagari);
    EXPECT_LT(Width("\xe0\xa4\x95\xe0\xa5\x8d\xe0\xa4\xb7", kDevanagari), 0.8f * parts);
    // The vowel sign I is written before its consonant though it follows it: the pair drawn
    // shaped starts with the sign's stem, left of where the consonant alone starts.
    DrawLeft("\xe0\xa4\x95\xe0\xa4\xbf", kDevanagari, false);  // KI
    const std::vector<float> ki = Ink(10, 10 + Width("\xe0\xa4\x95", kDevanagari), 0, kH);
    DrawLeft("\xe0\xa4\x95", kDevanagari, false);
    const std::vector<float> ka = Ink(10, 10 + Width("\xe0\xa4\x95", kDevanagari), 0, kH);
    float total = 0;
    for (float v : ka) total += v;
    EXPECT_GT(Difference(ki, ka), 0.3f * total) << "the sign is not placed before the consonant";
    // Bengali: KA + VIRAMA + SSA too.
    const FontSpec bengali{kNoto + "NotoSansBengali-Regular.ttf", 0, 32};
    const int bParts =
        Width("\xe0\xa6\x95", bengali) + Width("\xe0\xa7\x8d", bengali) + Width("\xe0\xa6\xb7", bengali);
    EXPECT_LT(Width("\xe0\xa6\x95\xe0\xa7\x8d\xe0\xa6\xb7", bengali), 0.8f * bParts);
}

TEST_F(TextLayoutTest, ScriptsWithoutSpacesWrapBetweenLetters) {
    struct Case {
        const char* what;
        std::string text;
        FontSpec font;
        int wrap;
    };
    const Case cases[] = {
        {"thai",
         "\xe0\xb8\x81\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb8\x96\xe0\xb8\xad\xe0\xb8\xa2\xe0\xb8\x88\xe0\xb8\xad"
         "\xe0"
         "\xb8\x94\xe0\xb8\xa3\xe0\xb8\x96\xe0\xb9\x83\xe0\xb8\xab\xe0\xb9\x89\xe0\xb8\xad\xe0\xb8\xa2\xe0"
         "\xb8"
         "\xb9\xe0\xb9\x88\xe0\xb9\x83\xe0\xb8\x99\xe0\xb8\x81\xe0\xb8\xa3\xe0\xb8\xad\xe0\xb8\x9a",
         kThai, 120},
        {"japanese",
         "\xe6\x9e\xa0\xe3\x81\xae\xe4\xb8\xad\xe3\x81\xa7\xe6\xad\xa2\xe3\x81\xbe\xe3\x82\x8a\xe3\x80\x81"
         "\xe3\x82\xae\xe3\x82\xa2\xe3\x82\x92P\xe3\x81\xab\xe5\x85\xa5\xe3\x82\x8c\xe3\x81\xbe\xe3\x81\x97"
         "\xe3\x82\x87\xe3\x81\x86\xe3\x80\x82",
         kJapanese, 150},
        {"chinese",
         "\xe8\xaf\xb7\xe5\x9c\xa8\xe6\xa1\x86\xe5\x86\x85\xe5\x81\x9c\xe8\xbd\xa6\xef\xbc\x8c\xe5\xb9\xb6"
         "\xe5"
         "\x9c\xa8\x31\x30\xe7\xa7\x92\xe5\x86\x85\xe6\x8c\x82\xe5\x85\xa5\x50\xe6\x8c\xa1\xe3\x80\x82",
         FontSpec{kJapanese.path, 2, 32}, 150},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextStyle style;
        style.wrap = true;
        const TextLayout layout = renderer_->LayoutText(c.text, c.font, style, static_cast<float>(c.wrap));
        const std::vector<std::string> lines = LineTexts(layout);
        ASSERT_GE(lines.size(), 3u);
        std::string joined;
        for (const std::string& l : lines) joined += l;
        EXPECT_EQ(joined, c.text) << "no character lost or repeated";
        for (const auto& line : layout.lines()) EXPECT_LE(line.width, c.wrap);
        for (const std::string& l : lines) {
            const std::u32string cps = engine::DecodeUtf8(l);
            ASSERT_FALSE(cps.empty());
            EXPECT_FALSE(engine::IsCombining(cps.front())) << "a line starts with a mark: " << l;
            EXPECT_NE(cps.front(), U'\u3001') << l;
            EXPECT_NE(cps.front(), U'\u3002') << l;
            EXPECT_NE(cps.front(), U'\uFF0C') << l;
            EXPECT_NE(cps.back(), U'\u0E40') << "a leading vowel ends a line: " << l;
        }
        if (c.font == kThai) {
            // Thai lines end where the dictionary says a word ends.
            const std::vector<size_t> words = engine::ThaiWordBreaker::Breaks(engine::DecodeUtf8(c.text));
            ASSERT_FALSE(words.empty());
            size_t at = 0;
            for (size_t i = 0; i + 1 < lines.size(); ++i) {
                at += engine::DecodeUtf8(lines[i]).size();
                EXPECT_NE(std::find(words.begin(), words.end(), at), words.end()) << "a word cut at " << at;
            }
        }
    }
}

TEST(ThaiWordBreaker, FindsTheWordsOfASentence) {
    // "kan thoi jot rot": the act of reversing to park a car, four words without spaces.
    const std::u32string text = U"\u0E01\u0E32\u0E23\u0E16\u0E2D\u0E22\u0E08\u0E2D\u0E14\u0E23\u0E16";
    EXPECT_EQ(engine::ThaiWordBreaker::Breaks(text), (std::vector<size_t>{3, 6, 9}));
    EXPECT_TRUE(engine::ThaiWordBreaker::Breaks(U"\u0E01").empty());
}

TEST_F(TextLayoutTest, WrappedRightToLeftLinesAlignAtTheRight) {
    std::string text;
    for (int i = 0; i < 8; ++i) text += kMarhaba + " ";
    TextStyle style;
    style.wrap = true;
    style.rtl = true;
    style.align = TextAlign::Right;
    const TextLayout layout = renderer_->LayoutText(text, kArabic, style, 260);
    ASSERT_GE(layout.lines().size(), 2u);
    for (const auto& line : layout.lines()) {
        EXPECT_LE(line.width, 260);
        EXPECT_EQ(line.x + line.width, layout.width());
    }
    // The first word read is on the first line.
    EXPECT_EQ(RunAt(layout, 0), &layout.lines()[0].runs.back());
}

TEST_F(TextLayoutTest, CharactersAFontLacksComeFromTheirScriptsFont) {
    struct Case {
        const char* what;
        std::string text;
        FontSpec font;
        size_t probe;  // a code point whose run is checked
        std::string expectedFont;
    };
    const Case cases[] = {
        {"Latin word inside Arabic", kMarhaba + " OK", kArabic, 6, kLatin.path},
        {"digits inside Arabic stay Arabic", kMarhaba + " 12", kArabic, 6, kArabic.path},
        {"digits in Thai", "\xe0\xb8\x81 10", kThai, 2, kLatin.path},
        {"Arabic in an English label", "Hi " + kMarhaba, kLatin, 3, kArabic.path},
        {"Latin inside Japanese stays Japanese", "\xe3\x81\x82P", kJapanese, 1, kJapanese.path},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TextLayout layout = renderer_->LayoutText(c.text, c.font, TextStyle{});
        const TextLayout::Run* run = RunAt(layout, c.probe);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->font.path, c.expectedFont);
        EXPECT_EQ(run->font.pixelSize, c.font.pixelSize);
    }
}

TEST_F(TextLayoutTest, AMissingFontFileIsWarnedAboutOnceAndItsTextStillShows) {
    LogCapture log;
    const FontSpec missing{dir_ / "arabic_font_gone.ttf", 0, 32};
    for (int i = 0; i < 3; ++i) {
        const TextLayout layout = renderer_->LayoutText(kMarhaba + " OK", missing, TextStyle{});
        // The default font stands in; the Arabic letters it lacks come from the Arabic font.
        const TextLayout::Run* word = RunAt(layout, 0);
        const TextLayout::Run* latin = RunAt(layout, 6);
        ASSERT_TRUE(word && latin);
        EXPECT_EQ(word->font.path, kArabic.path);
        EXPECT_TRUE(word->rtl);
        EXPECT_EQ(latin->font.path, missing.path) << "what the stand-in draws stays with the label's font";
        DrawLeft(kMarhaba, missing, false);
    }
    EXPECT_EQ(log.CountWith("arabic_font_gone.ttf"), 1u);
    EXPECT_GT(kW * kH - CountPixels(kBlack), 200);
}

TEST_F(TextLayoutTest, AnOverlongTextIsCutWithOneWarning) {
    LogCapture log;
    std::string text;
    while (text.size() < 100 * 1024) text += "Drive slowly and look around. ";
    TextStyle style;
    style.wrap = true;
    for (int i = 0; i < 2; ++i) {
        const TextLayout layout = renderer_->LayoutText(text, kLatin, style, 2000);
        ASSERT_FALSE(layout.lines().empty());
        EXPECT_LE(layout.lines().back().runs.back().end, 64u * 1024);
        EXPECT_GT(layout.lines().back().runs.back().end, 60u * 1024);
    }
    EXPECT_EQ(log.CountWith("is cut to"), 1u);

    // Unwrapped, the line would be millions of pixels wide: drawn, it stops at a texture's size.
    const TextLayout line = renderer_->LayoutText(text, kLatin, TextStyle{});
    ASSERT_GT(line.width(), 16384);
    SDL_Surface* drawn = line.Render(fonts_);
    ASSERT_NE(drawn, nullptr);
    EXPECT_EQ(drawn->w, 16384);
    EXPECT_EQ(drawn->h, line.height());
    SDL_FreeSurface(drawn);
    EXPECT_EQ(log.CountWith("is drawn only up to"), 1u);
}

TEST_F(TextLayoutTest, ParagraphsAndBlankLinesKeepTheirPlaces) {
    const TextLayout layout = renderer_->LayoutText("First\n\nThird\r\n", kLatin, TextStyle{});
    ASSERT_EQ(layout.lines().size(), 4u);
    EXPECT_EQ(LineTexts(layout), (std::vector<std::string>{"First", "", "Third", ""}));
    for (size_t i = 1; i < layout.lines().size(); ++i)
        EXPECT_EQ(layout.lines()[i].y, layout.lines()[i - 1].y + layout.lines()[i - 1].height);
}

TEST_F(TextLayoutTest, AWordLongerThanTheLineIsCutBetweenLetters) {
    TextStyle style;
    style.wrap = true;
    const std::string word = "Fahrschulunterrichtsstunde";
    const TextLayout layout = renderer_->LayoutText(word, kLatin, style, 90);
    ASSERT_GE(layout.lines().size(), 3u);
    std::string joined;
    for (const std::string& l : LineTexts(layout)) joined += l;
    EXPECT_EQ(joined, word);
    for (const auto& line : layout.lines()) EXPECT_LE(line.width, 90);
    // Even a box narrower than one letter gets every letter, one per line.
    EXPECT_EQ(renderer_->LayoutText("WW", kLatin, style, 3).lines().size(), 2u);
}

}  // namespace

namespace {

// Texts that wrap to two lines on the selection screen and under the lectures, in the scripts
// that break between words (English, Arabic, Hindi), by dictionary (Thai) and between letters
// (Japanese).
struct EvenCase {
    const char* what;
    std::string text;
    FontSpec font;
};

const EvenCase kEvenCases[] = {
    {"english", "Move off in D and look well ahead, to where the road bends.", kLatin},
    {"english name", "Turning into a narrow entrance", kLatin},
    {"arabic", "\xd9\x8a\xd8\xa8\xd8\xaf\xd8\xa3 \xd9\x83\xd9\x84 \xd8\xaf\xd8\xb1\xd8\xb3 \xd8\xa8\xd8\xb4"
               "\xd8\xb1\xd8\xad \xd9\x82\xd8\xb5\xd9\x8a\xd8\xb1\xd8\x8c",
     kArabic},
    {"hindi", "\xe0\xa4\xb9\xe0\xa4\xb0 \xe0\xa4\xaa\xe0\xa4\xbe\xe0\xa4\xa0 \xe0\xa4\x8f\xe0\xa4\x95 "
              "\xe0\xa4\x9b\xe0\xa5\x8b\xe0\xa4\x9f\xe0\xa5\x87 \xe0\xa4\xb8\xe0\xa5\x87 \xe0\xa4\xb6\xe0"
              "\xa5\x81\xe0\xa4\xb0\xe0\xa5\x82 \xe0\xa4\xb9\xe0\xa5\x8b\xe0\xa4\xa4\xe0\xa4\xbe \xe0\xa4"
              "\xb9\xe0\xa5\x88,",
     kDevanagari},
    {"japanese", "\xe8\x87\xaa\xe5\x88\x86\xe3\x81\xa7\xe3\x82\xb3\xe3\x83\xbc\xe3\x82\xb9\xe3\x82\x92\xe8"
                 "\xb5\xb0\xe3\x82\x8a\xe3\x81\xbe\xe3\x81\x99\xe3\x80\x82",
     kJapanese},
    {"thai", "\xe0\xb8\x81\xe0\xb8\xb2\xe0\xb8\xa3\xe0\xb8\x82\xe0\xb8\xb1\xe0\xb8\x9a\xe0\xb9\x80\xe0\xb8"
             "\x94\xe0\xb8\xb4\xe0\xb8\x99\xe0\xb8\xab\xe0\xb8\x99\xe0\xb9\x89\xe0\xb8\xb2\xe0\xb9\x80\xe0"
             "\xb8\x82\xe0\xb9\x89\xe0\xb8\xb2\xe0\xb8\x8a\xe0\xb9\x88\xe0\xb8\xad\xe0\xb8\x87\xe0\xb8\x88"
             "\xe0\xb8\xad\xe0\xb8\x94",
     kThai},
};

}  // namespace

// A text that needs two lines is broken where they come out about even, never leaving one short
// word alone on the second line; the lines still fit and nothing is lost.
TEST_F(TextLayoutTest, TwoLinesComeOutEvenWithNoWordLeftAlone) {
    TextStyle style;
    style.wrap = true;
    for (const EvenCase& c : kEvenCases) {
        SCOPED_TRACE(c.what);
        const int full = Width(c.text, c.font);
        int twoLineWidths = 0;
        for (int wrap = full / 2 + 8; wrap < full; wrap += 5) {
            const TextLayout layout = renderer_->LayoutText(c.text, c.font, style, static_cast<float>(wrap));
            if (layout.lines().size() != 2) continue;
            ++twoLineWidths;
            const std::vector<std::string> lines = LineTexts(layout);
            std::string joined = lines[0] + lines[1];
            std::string flat = c.text;
            std::erase(joined, ' ');
            std::erase(flat, ' ');
            EXPECT_EQ(joined, flat) << "at " << wrap;
            const int w0 = layout.lines()[0].width, w1 = layout.lines()[1].width;
            EXPECT_LE(std::max(w0, w1), wrap);
            EXPECT_GE(std::min(w0, w1), std::max(w0, w1) * 2 / 5)
                << "at " << wrap << ": \"" << lines[0] << "\" / \"" << lines[1] << "\"";
        }
        EXPECT_GT(twoLineWidths, 3);
    }
}

namespace {

// A label fitted by its letters keeps its size in a box lower than the font's line box but as
// tall as the letters, draws every inked pixel inside that box, and sets its lines closer where
// the font's lines are far apart.
class InkFitTest : public TextLayoutTest {
protected:
    // Inked pixels of the last frame in rows y0..y1 (y up), every column.
    int InkedRows(int y0, int y1) {
        int n = 0;
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y) {
            for (int x = 0; x < kW; ++x) n += renderer_->ReadPixel(x, y).g > 0.02f ? 1 : 0;
        }
        return n;
    }
};

TEST_F(InkFitTest, LettersKeepTheirSizeAndAllShowInABoxAsTallAsThem) {
    struct Case {
        const char* script;
        FontSpec font;
        std::string text;
    };
    const Case cases[] = {
        {"latin", kLatin, "Best 21.4 s"},
        {"arabic", kArabic, "\xd8\xa7\xd9\x84\xd8\xa3\xd9\x81\xd8\xb6\xd9\x84 21.4"},  // "best" with a hamza
        {"thai", kThai,
         "\xe0\xb8\x94\xe0\xb8\xb5\xe0\xb8\x97\xe0\xb8\xb5\xe0\xb9\x88\xe0\xb8\xaa\xe0\xb8\xb8\xe0\xb8\x94"},
        {"devanagari", kDevanagari,
         "\xe0\xa4\xb8\xe0\xa4\xb0\xe0\xa5\x8d\xe0\xa4\xb5\xe0\xa4\xb6\xe0\xa5\x8d\xe0\xa4\xb0\xe0\xa5\x87"
         "\xe0\xa4\xb7\xe0\xa5\x8d\xe0\xa4\xa0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        TextStyle style;
        style.align = TextAlign::Center;
        style.autoSize = true;
        style.minPixelSize = 4;
        style.fitInk = true;
        // The letters alone, drawn in a box with room to spare.
        const auto tall = Rect(0, 0, kW, kH);
        const auto free = renderer_->TextInkRect(c.text, c.font, tall, style);
        ASSERT_FALSE(free.empty());
        const float letters = free.max.y - free.min.y;
        const float lineBox = renderer_->MeasureText(c.text, c.font).y;
        ASSERT_LT(letters + 2, lineBox) << "the case needs letters lower than the line";
        Frame([&](Renderer& r) { r.DrawText(c.text, c.font, kWhite, tall, style); });
        const int whole = InkedRows(0, kH);
        ASSERT_GT(whole, 50);

        // A box one pixel taller than the letters, in the middle of the frame.
        const float bottom = 40, top = bottom + letters + 1;
        const auto box = Rect(0, bottom, kW, top);
        EXPECT_EQ(renderer_->FittedPixelSize(c.text, c.font, kW, top - bottom, style), c.font.pixelSize);
        const auto ink = renderer_->TextInkRect(c.text, c.font, box, style);
        EXPECT_GE(ink.min.y, bottom);
        EXPECT_LE(ink.max.y, top);
        Frame([&](Renderer& r) { r.DrawText(c.text, c.font, kWhite, box, style); });
        const int inBox = InkedRows(static_cast<int>(bottom), static_cast<int>(top));
        EXPECT_EQ(InkedRows(0, kH), inBox) << "ink outside the box";
        EXPECT_NEAR(inBox, whole, whole / 50) << "letters cut";

        // Fitted by its line boxes the same text shrinks there.
        style.fitInk = false;
        EXPECT_LT(renderer_->FittedPixelSize(c.text, c.font, kW, top - bottom, style), c.font.pixelSize);
    }
}

TEST_F(InkFitTest, LinesStandCloserOnlyWhereTheFontSetsThemFarApart) {
    TextStyle style;
    style.wrap = true;
    const struct {
        const char* script;
        FontSpec font;
        std::string text;
        bool closer;
    } cases[] = {
        {"arabic", kArabic, kMarhaba + "\n" + kMarhaba, true},
        {"latin", kLatin, "Steering\nthrough", false},
        // Marks stacked above the first line, a vowel below the second: nothing meets between.
        {"thai", kThai, "\u0E17\u0E32\u0E07\u0E40\u0E25\u0E35\u0E49\u0E22\u0E27\n\u0E21\u0E38\u0E21\u0E09\u0E32\u0E01", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        style.fitInk = false;
        const TextLayout loose = renderer_->LayoutText(c.text, c.font, style, kW);
        style.fitInk = true;
        const TextLayout fitted = renderer_->LayoutText(c.text, c.font, style, kW);
        ASSERT_EQ(loose.lines().size(), 2u);
        ASSERT_EQ(fitted.lines().size(), 2u);
        const int looseGap = loose.lines()[1].y - loose.lines()[0].y;
        const int fittedGap = fitted.lines()[1].y - fitted.lines()[0].y;
        EXPECT_LE(fittedGap, style.maxLineAdvance(c.font.pixelSize));
        EXPECT_EQ(fittedGap < looseGap, c.closer);
        // The block still holds the whole of every line.
        for (const auto& line : fitted.lines()) EXPECT_LE(line.y + line.height, fitted.height());
        // However close, the letters of one line never reach the next one's: a blank row between.
        SDL_Surface* drawn = fitted.Render(fonts_);
        ASSERT_NE(drawn, nullptr);
        bool blank = false;
        for (int y = fitted.lines()[0].y + fitted.lines()[0].baseline; y < fitted.lines()[1].y + fitted.lines()[1].baseline && !blank; ++y) {
            bool inked = false;
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(drawn->pixels) + y * drawn->pitch);
            for (int x = 0; x < drawn->w; ++x) inked = inked || (row[x] >> 24) != 0;
            blank = !inked;
        }
        SDL_FreeSurface(drawn);
        EXPECT_TRUE(blank) << "the lines' letters touch";
    }
}

}  // namespace
