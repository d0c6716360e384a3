#include "engine/render/SvgWork.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/render/ImageHeader.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::SvgWork;
using namespace rendertest;

std::string Svg(const std::string& body, const char* size = "width=\"100\" height=\"100\"") {
    return std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" ") + size + ">" + body + "</svg>";
}

struct ScanCase {
    const char* name;
    std::string svg;
    size_t elements;
    int depth;
    double dashes;    // within 10 %
    double coverage;  // within 0.02
};

class SvgWorkScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(SvgWorkScanTest, CountsTheWorkFromTheText) {
    const ScanCase& c = GetParam();
    const SvgWork w = SvgWork::Scan(c.svg);
    EXPECT_EQ(w.elements, c.elements);
    EXPECT_EQ(w.depth, c.depth);
    EXPECT_NEAR(w.dashes, c.dashes, c.dashes * 0.1 + 1e-9);
    EXPECT_NEAR(w.coverage, c.coverage, 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SvgWorkScanTest,
    ::testing::Values(
        ScanCase{"wholeRect", Svg(R"(<rect width="100" height="100"/>)"), 2, 2, 0, 1},
        // A stroke is a second pass over its box, padded by half its width.
        ScanCase{"strokedQuarter", Svg(R"(<rect x="0" y="0" width="50" height="50" stroke="#000" stroke-width="0"/>)"),
                 2, 2, 0, 0.5},
        // Outline 400 over a period of 20 (two entries): 40 dashes.
        ScanCase{"dashedRect",
                 Svg(R"(<rect width="100" height="100" fill="none" stroke="#000" stroke-dasharray="10 10"/>)"), 2, 2, 40, 1},
        // The pattern comes from the group, in a style; an odd list is said twice.
        ScanCase{"inheritedOddDashes",
                 Svg(R"(<g style="stroke:#000; stroke-dasharray: 5"><g><path d="M0 0 h100 v100"/></g></g>)"), 4, 4, 40, 2},
        // Relative commands walk from the current point: a square of 30 once round: 120.
        ScanCase{"relativePath",
                 Svg(R"(<path d="m10 10 l30 0 0 30 -30 0 z" stroke="red" fill="none" stroke-dasharray="1 1"/>)"),
                 2, 2, 120, 0.09},
        // A pattern that adds up to nothing is drawn solid.
        ScanCase{"nothingPattern",
                 Svg(R"(<line x1="0" y1="0" x2="100" y2="0" stroke="#000" stroke-dasharray="0 0"/>)"), 2, 2, 0, 0},
        // No stroke, nothing dashed.
        ScanCase{"unstroked", Svg(R"(<circle r="10" cx="50" cy="50" stroke-dasharray="0.001"/>)"), 2, 2, 0, 0.04},
        // Scaled down by a group: a quarter of the picture, however large the rect says it is.
        ScanCase{"scaledGroup", Svg(R"x(<g transform="scale(0.5)"><rect width="100" height="100"/></g>)x"), 3, 3, 0, 0.25},
        // Far outside the picture covers nothing; a huge one no more than the picture.
        ScanCase{"outsideAndHuge",
                 Svg(R"(<rect x="500" y="500" width="10" height="10"/><rect x="-1e9" y="-1e9" width="3e9" height="3e9"/>)"),
                 3, 2, 0, 1},
        ScanCase{"viewBox",
                 Svg(R"(<rect x="10" y="10" width="10" height="10"/>)", R"(viewBox="10 10 20 20" width="5")"), 2, 2, 0, 0.25},
        // A stray character after a close (found by fuzzing) ends the walk like any other text.
        ScanCase{"strayAfterClose", Svg(R"(<path d="M0 0 L10 0 Z~~ L5 5 z~"/>)"), 2, 2, 0, 0},
        // The prolog and comments are not elements, but as for the rasteriser a comment ends at
        // its first '>'.
        ScanCase{"prolog", "<?xml version=\"1.0\"?><!-- a --><!DOCTYPE svg>" + Svg("<g/>"), 2, 2, 0, 0},
        ScanCase{"commentEndsAtItsFirstBracket", Svg(R"(<!-- > <rect width="100" height="100"/> -->)"), 2, 2, 0, 1},
        // Paint given on the picture itself holds for every shape (found by fuzzing), and only a
        // group's closing tag ends what the group gave.
        ScanCase{"paintOnThePicture",
                 Svg(R"(<line x2="100" stroke="#000"/>)", R"(width="100" height="100" stroke-dasharray="1 1")"), 2, 2,
                 100, 0.01},
        // Dash items split at spaces and commas, each the number it starts with (found by fuzzing).
        ScanCase{"dashItemsAsTheRasteriserSplitsThem",
                 Svg(R"(<line x2="100" stroke="#000" stroke-dasharray="1 1.x5"/>)"), 2, 2, 100, 0.01},
        ScanCase{"onlyGroupsEndTheirPaint",
                 Svg(R"(<g stroke="#000" stroke-dasharray="1 1"><defs></defs><line x2="100"/></g><line x2="100"/>)"),
                 5, 3, 100, 0.01}),
    [](const auto& info) { return std::string(info.param.name); });

// The two pictures that froze the game: 130 bytes of hundred-thousandth dashes, and 280,000
// rects in 15 MB.
std::string TinyDashes() {
    return Svg(R"(<rect x="5" y="5" width="90" height="90" fill="none" stroke="#000" stroke-dasharray="0.00001 0.00001"/>)");
}
std::string ManyRects() {
    std::string body;
    for (int i = 0; i < 280000; ++i) body += R"(<rect x="1" y="1" width="9" height="9" fill="#123456"/>)";
    return Svg(body, R"(width="2636" height="1080")");
}

TEST(SvgWork, RefusesWhatWouldTakeMinutesAndSaysWhy) {
    struct Case {
        std::string svg;
        const char* says;
    };
    std::string deep;
    for (int i = 0; i < 40; ++i) deep += "<g>";
    deep += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 40; ++i) deep += "</g>";
    std::string overdrawn;
    for (int i = 0; i < 1000; ++i) overdrawn += R"(<rect width="100" height="100"/>)";
    const Case cases[] = {
        {TinyDashes(), "has strokes of about 36000000 dashes, more than the 20000 a picture may have"},
        {ManyRects(), "has more than the 4000 elements a picture may have"},
        {Svg(deep), "nests its elements 42 deep, more than the 32 a picture may"},
        {Svg(overdrawn), "covers itself about 1000 times over, more than the 64 a picture may"},
    };
    for (const Case& c : cases) {
        const auto why = SvgWork::Scan(c.svg).Refusal(64, 64);
        ASSERT_TRUE(why.has_value()) << c.says;
        EXPECT_EQ(*why, c.says);
    }
    // What depends on the size: a picture covered twenty times is fine small, not at 4096 x 4096.
    std::string layered;
    for (int i = 0; i < 20; ++i) layered += R"(<rect width="100" height="100"/>)";
    const SvgWork w = SvgWork::Scan(Svg(layered));
    EXPECT_FALSE(w.Refusal(1024, 1024).has_value());
    ASSERT_TRUE(w.Refusal(4096, 4096).has_value());
    EXPECT_NE(w.Refusal(4096, 4096)->find("would fill about"), std::string::npos);
}

// Every picture the game ships passes at the largest texture a sprite can have.
TEST(SvgWork, TheGamesOwnPicturesPassAtTheLargestSize) {
    int checked = 0;
    for (const char* folder : {"sprites", "ads"}) {
        for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(DS_DATA_DIR) / folder)) {
            if (entry.path().extension() != ".svg") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            const auto size = engine::ImageHeader::SvgSize(text.str());
            ASSERT_TRUE(size.has_value()) << entry.path();
            const double aspect = size->x / size->y;
            const double h = aspect > 1 ? 4096 / aspect : 4096, w = h * aspect;
            const auto why = SvgWork::Scan(text.str()).Refusal(w, h);
            EXPECT_FALSE(why.has_value()) << entry.path() << ": " << why.value_or("");
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

class SvgSpriteTest : public HeadlessTest {};

// Refused before the rasteriser starts: the placeholder, and one line naming the file.
TEST_F(SvgSpriteTest, HostilePicturesDrawAPlaceholderWithOneLine) {
    const struct {
        const char* name;
        std::string svg;
    } cases[] = {{"dashes", TinyDashes()}, {"rects", ManyRects()}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::Sprite sprite = WriteSprite(c.name, c.svg, 1.0f);
        LogCapture log;
        for (int i = 0; i < 3; ++i) Frame([&](engine::Renderer& r) { r.DrawSprite(sprite, Rect(50, 10, 150, 90)); });
        EXPECT_TRUE(Near(renderer_->ReadPixel(100, 50), kMagenta));
        EXPECT_EQ(log.warnings().size(), 1u);
        EXPECT_EQ(log.CountWith("sprites/" + std::string(c.name) + ".svg"), 1u);
        EXPECT_EQ(renderer_->stats().spriteRasterisations, 0u);
    }
    // The game's own pictures still draw.
    std::ifstream in(std::string(DS_DATA_DIR) + "/sprites/car_body_0.svg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const engine::Sprite car = WriteSprite("car_body_0", text.str(), 0.5f);
    Frame([&](engine::Renderer& r) { r.DrawSprite(car, Rect(80, 10, 120, 90)); });
    EXPECT_EQ(renderer_->stats().spriteRasterisations, 1u);
}

}  // namespace

namespace {

// A damaged height (found by fuzzing) makes the header read the picture 120 times wider than
// the rasteriser does: what comes out past the largest texture is refused once, not made again
// on every draw.
TEST_F(SvgSpriteTest, APictureThatComesOutTooLargeIsRefusedOnce) {
    std::ifstream in(std::string(DS_SOURCE_DIR) + "/tests/fuzz/corpus/SvgRaster/regression_height_misread.svg",
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const engine::Sprite sprite = WriteSprite("misread", text.str(), 120.0f);
    LogCapture log;
    for (int i = 0; i < 3; ++i) Frame([&](engine::Renderer& r) { r.DrawSprite(sprite, Rect(50, 40, 150, 60)); });
    EXPECT_EQ(log.CountWith("comes out"), 1u);
    EXPECT_EQ(renderer_->stats().spriteRasterisations, 1u);
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 50), kMagenta));
}

}  // namespace
