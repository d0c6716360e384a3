#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Renderer;
using engine::Sprite;
using engine::Vec2;
using namespace rendertest;

// Corners BL, TL, TR, BR of a w x h rectangle centred on `centre` and turned `deg` counter-clockwise.
std::array<Vec2, 4> Turned(Vec2 centre, float w, float h, float deg) {
    auto at = [&](float x, float y) { return centre + engine::Rotate({x, y}, deg); };
    return {at(-w / 2, -h / 2), at(-w / 2, h / 2), at(w / 2, h / 2), at(w / 2, -h / 2)};
}

// Pixel (x, y) of a surface in SDL's own rows (y down), whatever its format.
Color SurfacePixel(SDL_Surface* s, int x, int y) {
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    const Uint32 p =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch)[x];
    SDL_FreeSurface(argb);
    return Color::RGBA8(static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8), static_cast<uint8_t>(p),
                        static_cast<uint8_t>(p >> 24));
}

class RendererTest : public HeadlessTest {};

TEST_F(RendererTest, ClearColourFillsTheWholeFrame) {
    const Color teal = Color::RGBA8(10, 120, 130);
    renderer_->SetClearColor(teal);
    Frame([](Renderer&) {});
    EXPECT_EQ(CountPixels(teal), kWidth * kHeight);
}

TEST_F(RendererTest, UprightQuadCoversExactlyTheExpectedPixels) {
    Frame([](Renderer& r) { r.DrawQuad(Rect(20, 10, 60, 40), kGreen); });
    EXPECT_EQ(CountPixels(kGreen), 40 * 30);
    struct Probe {
        int x, y;
        bool inside;
    };
    // y is up: the quad's bottom row is y = 10, its top row y = 39.
    const Probe probes[] = {{20, 10, true},  {59, 10, true}, {20, 39, true},  {59, 39, true}, {19, 10, false},
                            {60, 10, false}, {20, 9, false}, {20, 40, false}, {40, 25, true}};
    for (const Probe& p : probes) {
        EXPECT_EQ(Near(renderer_->ReadPixel(p.x, p.y), kGreen), p.inside) << "pixel " << p.x << "," << p.y;
    }
}

TEST_F(RendererTest, TurnedQuadFillsItsDiamondOnly) {
    // A 40 x 40 square turned 45 degrees: a diamond reaching 28 px from its centre.
    Frame([](Renderer& r) { r.DrawQuad(Turned({100, 50}, 40, 40, 45), kRed); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 50), kRed));
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 76), kRed));
    EXPECT_TRUE(Near(renderer_->ReadPixel(74, 50), kRed));
    // The corners of the diamond's bounding box stay empty.
    EXPECT_TRUE(Near(renderer_->ReadPixel(76, 26), kBlack));
    EXPECT_TRUE(Near(renderer_->ReadPixel(123, 73), kBlack));
    EXPECT_NEAR(CountPixels(kRed), 1600, 1600 * 0.03);
}

TEST_F(RendererTest, QuadAtTheBottomIsAtTheBottomOfTheScreenshot) {
    Frame([](Renderer& r) { r.DrawQuad(Rect(0, 0, kWidth, 10), kGreen); });
    const std::string png = dir_ / "shot.png";
    ASSERT_TRUE(renderer_->SaveScreenshot(png));
    SDL_Surface* shot = IMG_Load(png.c_str());
    ASSERT_NE(shot, nullptr) << IMG_GetError();
    EXPECT_EQ(shot->w, kWidth);
    EXPECT_EQ(shot->h, kHeight);
    EXPECT_TRUE(Near(SurfacePixel(shot, 100, kHeight - 1), kGreen));
    EXPECT_TRUE(Near(SurfacePixel(shot, 100, kHeight - 10), kGreen));
    EXPECT_TRUE(Near(SurfacePixel(shot, 100, kHeight - 11), kBlack));
    EXPECT_TRUE(Near(SurfacePixel(shot, 100, 0), kBlack));
    SDL_FreeSurface(shot);
}

TEST_F(RendererTest, ScreenshotToAnUnwritablePlaceFailsWithAWarning) {
    Frame([](Renderer&) {});
    LogCapture log;
    const std::string bad = dir_ / "no/such/folder/shot.png";
    EXPECT_FALSE(renderer_->SaveScreenshot(bad));
    EXPECT_EQ(log.CountWith(bad), 1u);
}

// A sprite whose left half is red and right half blue, drawn 40 x 20 around the centre.
struct OrientationCase {
    const char* name;
    float deg;
    Vec2 redAt;
    Vec2 blueAt;
};

class SpriteOrientationTest : public HeadlessTest, public ::testing::WithParamInterface<OrientationCase> {};

TEST_P(SpriteOrientationTest, HalvesLandWhereTheTurnPutsThem) {
    const OrientationCase& c = GetParam();
    const Sprite sprite = WriteSprite("split", SplitSvg(40, 20, "#ff0000", "#0000ff"), 2.0f);
    Frame([&](Renderer& r) { r.DrawSprite(sprite, Turned({100, 50}, 40, 20, c.deg)); });
    const Color red = renderer_->ReadPixel(static_cast<int>(c.redAt.x), static_cast<int>(c.redAt.y));
    const Color blue = renderer_->ReadPixel(static_cast<int>(c.blueAt.x), static_cast<int>(c.blueAt.y));
    EXPECT_TRUE(Near(red, kRed, 0.05f)) << red;
    EXPECT_TRUE(Near(blue, kBlue, 0.05f)) << blue;
}

INSTANTIATE_TEST_SUITE_P(Turns, SpriteOrientationTest,
                         ::testing::Values(OrientationCase{"upright", 0, {88, 50}, {112, 50}},
                                           OrientationCase{"quarterLeft", 90, {100, 38}, {100, 62}},
                                           OrientationCase{"halfTurn", 180, {112, 50}, {88, 50}},
                                           OrientationCase{"quarterRight", -90, {100, 62}, {100, 38}},
                                           OrientationCase{"slightly", 10, {88, 48}, {112, 52}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RendererTest, SpriteIsNotUpsideDown) {
    const Sprite sprite = WriteSprite("topred", TopBottomSvg(20, 40, "#ff0000", "#0000ff"), 0.5f);
    Frame([&](Renderer& r) { r.DrawSprite(sprite, Rect(90, 30, 110, 70)); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 62), kRed, 0.05f));   // top of the screen
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 38), kBlue, 0.05f));  // bottom
}

TEST_F(RendererTest, MirroredCornersMirrorTheSprite) {
    const Sprite sprite = WriteSprite("split", SplitSvg(40, 20, "#ff0000", "#0000ff"), 2.0f);
    const auto r = Rect(80, 40, 120, 60);
    // Left and right edges swapped: BR, TR, TL, BL.
    Frame([&](Renderer& rr) { rr.DrawSprite(sprite, {r[3], r[2], r[1], r[0]}); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(112, 50), kRed, 0.05f));
    EXPECT_TRUE(Near(renderer_->ReadPixel(88, 50), kBlue, 0.05f));
}

TEST_F(RendererTest, SpriteRegionShowsOnlyThatPartOfTheImage) {
    const Sprite sprite = WriteSprite("split", SplitSvg(40, 20, "#ff0000", "#0000ff"), 2.0f);
    // The right half of the image stretched over the whole rectangle.
    Frame([&](Renderer& r) { r.DrawSpriteRegion(sprite, Rect(80, 40, 120, 60), {0.5f, 0}, {1, 1}); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(82, 50), kBlue, 0.05f));
    EXPECT_TRUE(Near(renderer_->ReadPixel(117, 50), kBlue, 0.05f));
    EXPECT_EQ(CountPixels(kRed, 0.2f), 0);
}

TEST_F(RendererTest, TintMultipliesTheSpriteUprightAndTurned) {
    const Sprite sprite = WriteSprite("white", SplitSvg(20, 20, "#ffffff", "#ffffff"), 1.0f);
    struct Case {
        float deg;
        Color tint;
        Color expected;
    };
    const Case cases[] = {
        {0, kGreen, kGreen},
        {30, kGreen, kGreen},
        {0, Color{0, 1, 0, 0.5f}, Color::RGBA8(0, 128, 0)},
        {30, Color{0, 1, 0, 0.5f}, Color::RGBA8(0, 128, 0)},
        {0, Color{1, 1, 1, 0}, kBlack},
    };
    for (const Case& c : cases) {
        Frame([&](Renderer& r) { r.DrawSprite(sprite, Turned({100, 50}, 40, 40, c.deg), c.tint); });
        const Color got = renderer_->ReadPixel(100, 50);
        EXPECT_TRUE(Near(got, c.expected, 3.0f / 255))
            << "turn " << c.deg << " tint " << c.tint << " got " << got;
    }
}

TEST_F(RendererTest, BrokenSpriteWarnsOnceAndDrawsAPlaceholder) {
    struct Case {
        const char* file;
        std::string content;  // empty: no file at all
    };
    const Case cases[] = {
        {"absent.svg", ""},
        {"garbage.svg", "this is not an image"},
        {"unsized.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"5\" height=\"5\"/></svg>"},
        {"truncated.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x10\0\0\0\x10", 24)},
    };
    for (const Case& c : cases) {
        const std::string path = std::string("sprites/") + c.file;
        if (!c.content.empty()) WriteFile(dir_.path() / path, c.content);
        const Sprite sprite{c.file, path, 1.0f};
        LogCapture log;
        for (int frame = 0; frame < 20; ++frame) {
            Frame([&](Renderer& r) { r.DrawSprite(sprite, Rect(80, 30, 120, 70)); });
        }
        EXPECT_EQ(log.warnings().size(), 1u) << c.file;
        EXPECT_EQ(log.CountWith(c.file), 1u) << c.file;
        EXPECT_TRUE(Near(renderer_->ReadPixel(100, 50), kMagenta)) << c.file;
        EXPECT_TRUE(Near(renderer_->ReadPixel(70, 50), kBlack)) << c.file;
    }
}

TEST_F(RendererTest, SpriteIsRasterisedOnceAtASteadySizeAndAtLeastAsLargeAsDrawn) {
    const Sprite sprite = WriteSprite("steady", SplitSvg(20, 10, "#ff0000", "#0000ff"), 2.0f);
    for (int frame = 0; frame < 5; ++frame) {
        Frame([&](Renderer& r) { r.DrawSprite(sprite, Rect(10, 10, 190, 100)); });
    }
    const Renderer::Stats s = renderer_->stats();
    EXPECT_EQ(s.spriteRasterisations, 1u);
    // Drawn 180 x 90 from a 20 x 10 file: rasterised at the drawn size, not the file's.
    EXPECT_GE(s.spriteTextureBytes, 180u * 90u * 4u);

    // Growing by a pixel a frame mostly stays within a bucket.
    for (int h = 40; h < 56; ++h) {
        Frame([&](Renderer& r) { r.DrawSprite(sprite, Rect(0, 0, 2.0f * h, static_cast<float>(h))); });
    }
    EXPECT_LE(renderer_->stats().spriteRasterisations, 1u + 2u);
}

class SmallSpriteBudgetTest : public HeadlessTest {
protected:
    static constexpr size_t kBudget = 64 * 1024;
    void ConfigureOptions(Renderer::Options& o) override { o.spriteCacheBytes = kBudget; }
};

TEST_F(SmallSpriteBudgetTest, TexturesStayWithinTheBudget) {
    const Sprite sprite = WriteSprite("many", SplitSvg(20, 20, "#ff0000", "#0000ff"), 1.0f);
    for (int h = 16; h <= 96; h += 16) {
        Frame([&](Renderer& r) {
            r.DrawSprite(sprite, Rect(0, 0, static_cast<float>(h), static_cast<float>(h)));
        });
        const Renderer::Stats s = renderer_->stats();
        EXPECT_TRUE(s.spriteTextureBytes <= kBudget || s.spriteTextures == 1) << "at height " << h;
    }
    // The evicted sizes come back when drawn again.
    Frame([&](Renderer& r) { r.DrawSprite(sprite, Rect(0, 0, 16, 16)); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(4, 8), kRed, 0.05f));
}

// One frame that needs more than the budget (three sprites, each over half of it) keeps them all
// for that frame: drawing the same frame again rasterises nothing, where evicting within the frame
// would rasterise every sprite on every frame.
TEST_F(SmallSpriteBudgetTest, AFrameNeedingMoreThanTheBudgetRasterisesEachSpriteOnce) {
    std::vector<Sprite> sprites;
    for (const char* name : {"a", "b", "c"})
        sprites.push_back(WriteSprite(name, SplitSvg(20, 20, "#ff0000", "#0000ff"), 1.0f));
    for (int frame = 0; frame < 5; ++frame) {
        Frame([&](Renderer& r) {
            for (size_t i = 0; i < sprites.size(); ++i) {
                const float x = 60.0f * static_cast<float>(i);
                r.DrawSprite(sprites[i], Rect(x, 0, x + 96, 96));
            }
        });
    }
    const Renderer::Stats s = renderer_->stats();
    EXPECT_EQ(s.spriteRasterisations, 3u);
    // Once a frame needs less, the overshoot goes.
    Frame([&](Renderer& r) { r.DrawSprite(sprites[0], Rect(0, 0, 96, 96)); });
    Frame([&](Renderer& r) { r.DrawSprite(sprites[0], Rect(0, 0, 16, 16)); });
    EXPECT_LE(renderer_->stats().spriteTextureBytes, kBudget);
}

// A change of screen: the new screen's first frame reuses what it shares with the old one, and
// what the old one alone drew makes room as the new one's pictures come in, so the two screens
// are never held at once; once that frame is drawn, only what it drew stays (copies included).
TEST_F(RendererTest, AChangeOfScreenKeepsOnlyWhatTheNewScreenDraws) {
    const Sprite shared = WriteSprite("shared", SplitSvg(20, 10, "#ff0000", "#0000ff"), 2.0f);
    const Sprite oldOnly = WriteSprite("old", SplitSvg(20, 20, "#00ff00", "#0000ff"), 1.0f);
    const Sprite newOnly = WriteSprite("new", SplitSvg(20, 20, "#ffff00", "#0000ff"), 1.0f);
    engine::FontSpec font;
    font.pixelSize = 24;
    for (int frame = 0; frame < 3; ++frame) {
        Frame([&](Renderer& r) {
            r.DrawSprite(shared, Rect(0, 0, 90, 45));
            r.DrawSprite(oldOnly, Rect(100, 0, 170, 70));
            r.DrawText("Old screen", font, kWhite, Rect(0, 50, 200, 100), engine::TextAlign::Left, false);
        });
    }
    ASSERT_EQ(renderer_->stats().spriteTextures, 2u);
    ASSERT_GT(renderer_->stats().stretchedCopyBytes, 0u);
    const uint64_t rasterised = renderer_->stats().spriteRasterisations;

    renderer_->ScreenChanged();
    size_t heldInFirstFrame = 0;
    Frame([&](Renderer& r) {
        r.DrawSprite(shared, Rect(0, 0, 90, 45));
        r.DrawSprite(newOnly, Rect(100, 0, 150, 50));
        r.DrawText("New screen", font, kWhite, Rect(0, 50, 200, 100), engine::TextAlign::Left, false);
        heldInFirstFrame = r.stats().spriteTextures;
    });
    EXPECT_EQ(heldInFirstFrame, 2u) << "the old screen's sprite was still held beside the new one's";
    EXPECT_EQ(renderer_->stats().spriteRasterisations, rasterised + 1) << "the shared sprite was made again";
    EXPECT_EQ(renderer_->stats().textTextures, 1u);

    renderer_->KeepOnlyLastFrameTextures();
    const Renderer::Stats s = renderer_->stats();
    EXPECT_EQ(s.spriteTextures, 2u);
    // The shared sprite is drawn at another size than it was rasterised: its copy stays; the
    // old sprite's went with it.
    EXPECT_EQ(s.stretchedCopyBytes, 90u * 45u * 4u);
}

// A long session draws text after text (every subtitle of every lecture): the texts kept for
// reuse stay within a budget sized to the drawing surface instead of piling up to a fixed one.
TEST_F(RendererTest, TextsOfALongSessionStayWithinABudgetSizedToTheSurface) {
    engine::FontSpec font;
    font.pixelSize = 64;
    size_t drawnBytes = 0;
    for (int i = 0; i < 120; ++i) {
        const std::string line = "Subtitle " + std::to_string(i) + ": check the mirror, signal, then turn the wheel";
        Frame([&](Renderer& r) { r.DrawText(line, font, kWhite, Rect(0, 0, kWidth, kHeight), engine::TextAlign::Left, false); });
        const Renderer::Stats s = renderer_->stats();
        if (i == 0) drawnBytes = s.textTextureBytes;
        ASSERT_LE(s.textTextureBytes, Renderer::kMinCacheBytes) << "after text " << i;
    }
    // The texts really were large enough to pass the budget many times over.
    EXPECT_GT(drawnBytes * 120, 4 * Renderer::kMinCacheBytes);
}

TEST_F(RendererTest, PassesRunByOrderThenByInsertion) {
    std::vector<std::string> ran;
    const int ui = renderer_->AddPass(100, [&](Renderer&) { ran.push_back("ui"); });
    const int world = renderer_->AddPass(0, [&](Renderer&) { ran.push_back("world"); });
    const int debug = renderer_->AddPass(0, [&](Renderer&) { ran.push_back("world2"); });
    renderer_->RenderFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"world", "world2", "ui"}));

    ran.clear();
    renderer_->RemovePass(world);
    renderer_->RenderFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"world2", "ui"}));

    // A pass that removes a later one: the removed pass does not run in that frame.
    ran.clear();
    const int remover = renderer_->AddPass(-1, [&](Renderer& r) { r.RemovePass(ui); });
    renderer_->RenderFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"world2"}));
    renderer_->RemovePass(remover);
    renderer_->RemovePass(debug);
}

TEST_F(RendererTest, ReadPixelOutsideTheFrameWarnsOnce) {
    Frame([](Renderer&) {});
    LogCapture log;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(renderer_->ReadPixel(kWidth + i, 0), (Color{0, 0, 0, 0}));
    EXPECT_EQ(renderer_->ReadPixel(-1, 5), (Color{0, 0, 0, 0}));
    EXPECT_EQ(log.warnings().size(), 1u);
    EXPECT_EQ(log.CountWith(std::to_string(kWidth)), 1u);
}

TEST_F(RendererTest, OffScreenPrimitivesAreCulledAndPartlyVisibleOnesDrawn) {
    struct Case {
        std::array<Vec2, 4> corners;
        bool visible;
    };
    const Case cases[] = {
        {Rect(-50, 10, -1, 40), false},        {Rect(201, 10, 260, 40), false},
        {Rect(10, 101, 40, 150), false},       {Rect(10, -80, 40, -0.5f), false},
        {Rect(-50, 10, 5, 40), true},          {Rect(190, 90, 260, 150), true},
        {Turned({-10, 50}, 40, 40, 45), true},  // its corner reaches x = 18
    };
    for (const Case& c : cases) {
        Frame([&](Renderer& r) { r.DrawQuad(c.corners, kGreen); });
        const Renderer::Stats s = renderer_->stats();
        EXPECT_EQ(s.drawn, c.visible ? 1 : 0) << c.corners[0] << " " << c.corners[2];
        EXPECT_EQ(s.culled, c.visible ? 0 : 1);
        EXPECT_EQ(CountPixels(kGreen) > 0, c.visible);
    }
}

TEST_F(RendererTest, PolylineHasItsWidthAndMitredCorners) {
    Frame([](Renderer& r) { r.DrawPolyline({{10, 50}, {190, 50}}, 10, kWhite); });
    // Half the width either side of y = 50: rows 45 to 54.
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 45), kWhite));
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 54), kWhite));
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 44), kBlack));
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 55), kBlack));

    // An L: right, then up. The outer corner is filled, not notched.
    Frame([](Renderer& r) { r.DrawPolyline({{20, 20}, {100, 20}, {100, 90}}, 10, kWhite); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(103, 16), kWhite));
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 60), kWhite));
    EXPECT_TRUE(Near(renderer_->ReadPixel(60, 20), kWhite));
    EXPECT_TRUE(Near(renderer_->ReadPixel(60, 30), kBlack));
}

TEST_F(RendererTest, SharpTurnsDoNotSpike) {
    // A hairpin: an unbounded mitre would shoot far past the turning point.
    Frame([](Renderer& r) { r.DrawPolyline({{20, 48}, {150, 50}, {20, 52}}, 6, kWhite); });
    EXPECT_TRUE(Near(renderer_->ReadPixel(140, 50), kWhite));
    int beyond = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 150 + 3 * 2 + 1; x < kWidth; ++x)
            beyond += Near(renderer_->ReadPixel(x, y), kBlack) ? 0 : 1;
    }
    EXPECT_EQ(beyond, 0);
}

TEST_F(RendererTest, PolylineOffScreenIsCulledAndRepeatedPointsAreHarmless) {
    Frame([](Renderer& r) { r.DrawPolyline({{-100, -100}, {-50, -80}, {-10, -60}}, 4, kWhite); });
    EXPECT_EQ(renderer_->stats().culled, 1);
    EXPECT_EQ(renderer_->stats().drawn, 0);

    // A car standing still appends the same point many times.
    Frame([](Renderer& r) {
        r.DrawPolyline({{20, 50}, {20, 50}, {20, 50}, {100, 50}, {100, 50}, {100, 80}, {100, 80}}, 4, kWhite);
    });
    EXPECT_TRUE(Near(renderer_->ReadPixel(60, 50), kWhite));
    EXPECT_TRUE(Near(renderer_->ReadPixel(100, 70), kWhite));
}

TEST_F(RendererTest, TextDrawsInsideItsBoxInItsColour) {
    const auto box = Rect(20, 20, 180, 80);
    const Color orange = Color::RGBA8(255, 128, 0);
    Frame([&](Renderer& r) {
        r.DrawText("Hello", engine::FontSpec{}, orange, box, engine::TextAlign::Center, false);
    });
    int inside = 0, outside = 0, orangeish = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const Color c = renderer_->ReadPixel(x, y);
            if (Near(c, kBlack)) continue;
            (x >= 20 && x < 180 && y >= 20 && y < 80 ? inside : outside)++;
            orangeish += Near(c, orange, 0.03f) ? 1 : 0;
        }
    }
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    // Fully covered glyph pixels are exactly the colour asked for.
    EXPECT_GT(orangeish, 20);
}

// Mean position of the lit pixels of the last frame.
Vec2 Centroid(Renderer& r) {
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < r.height(); ++y) {
        for (int x = 0; x < r.width(); ++x) {
            if (Near(r.ReadPixel(x, y), kBlack)) continue;
            sx += x;
            sy += y;
            ++n;
        }
    }
    return n ? Vec2{static_cast<float>(sx / n), static_cast<float>(sy / n)} : Vec2{-1, -1};
}

TEST_F(RendererTest, TextAlignmentPlacesTheBlockInTheBox) {
    using engine::TextAlign;
    using engine::TextVAlign;
    struct Case {
        TextAlign h;
        TextVAlign v;
        float minX, maxX, minY, maxY;  // where the centroid must fall
    };
    // Box x 10..190, y 10..90; "Hi" at 20 px is about 20 px wide and 27 px tall.
    const Case cases[] = {
        {TextAlign::Left, TextVAlign::Middle, 10, 40, 40, 60},
        {TextAlign::Center, TextVAlign::Middle, 90, 110, 40, 60},
        {TextAlign::Right, TextVAlign::Middle, 160, 190, 40, 60},
        {TextAlign::Center, TextVAlign::Top, 90, 110, 65, 90},
        {TextAlign::Center, TextVAlign::Bottom, 90, 110, 10, 35},
    };
    engine::FontSpec font;
    font.pixelSize = 20;
    for (const Case& c : cases) {
        Frame([&](Renderer& r) { r.DrawText("Hi", font, kWhite, Rect(10, 10, 190, 90), c.h, c.v, false); });
        const Vec2 at = Centroid(*renderer_);
        EXPECT_TRUE(at.x >= c.minX && at.x <= c.maxX && at.y >= c.minY && at.y <= c.maxY)
            << "align " << static_cast<int>(c.h) << "/" << static_cast<int>(c.v) << " centroid " << at;
    }
}

TEST_F(RendererTest, TextInATurnedBoxTurnsWithIt) {
    engine::FontSpec font;
    font.pixelSize = 20;
    // A box 160 wide and 40 tall stood on its end: the text runs up the screen.
    Frame([&](Renderer& r) {
        r.DrawText("IIIIIIII", font, kWhite, Turned({100, 50}, 90, 30, 90), engine::TextAlign::Center, false);
    });
    int minX = kWidth, maxX = 0, minY = kHeight, maxY = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (Near(renderer_->ReadPixel(x, y), kBlack)) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    ASSERT_LT(minX, maxX);
    EXPECT_GT(maxY - minY, 2 * (maxX - minX)) << "text should be taller than wide";
}

TEST_F(RendererTest, WrappingBreaksLongTextIntoLines) {
    engine::FontSpec font;
    font.pixelSize = 16;
    const std::string text = "the quick brown fox jumps over the lazy dog";
    const Vec2 oneLine = renderer_->MeasureText(text, font);
    const Vec2 wrapped = renderer_->MeasureText(text, font, 100);
    EXPECT_GT(oneLine.x, 200);
    EXPECT_LE(wrapped.x, 100);
    EXPECT_GT(wrapped.y, 3 * oneLine.y);
    const Vec2 twoLines = renderer_->MeasureText("first\nsecond", font);
    EXPECT_GT(twoLines.y, 1.8f * renderer_->MeasureText("first", font).y);
}

TEST_F(RendererTest, RightToLeftAndCjkTextDraw) {
    struct Case {
        const char* text;
        engine::FontSpec font;
        bool rtl;
    };
    const Case cases[] = {
        {"\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
         {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf", 0, 24},
         true},
        {"\xe3\x81\x93\xe3\x82\x93\xe3\x81\xab\xe3\x81\xa1\xe3\x81\xaf",
         {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 0, 24},
         false},
    };
    for (const Case& c : cases) {
        Frame([&](Renderer& r) {
            r.DrawText(c.text, c.font, kWhite, Rect(10, 10, 190, 90), engine::TextAlign::Right, false, c.rtl);
        });
        EXPECT_GT(kWidth * kHeight - CountPixels(kBlack), 50) << c.text;
    }
}

TEST_F(RendererTest, MissingFontFallsBackToTheDefaultWithOneWarning) {
    LogCapture log;
    const engine::FontSpec missing{dir_ / "nofont.ttf", 0, 24};
    for (int i = 0; i < 5; ++i) {
        Frame([&](Renderer& r) {
            r.DrawText("Hello", missing, kWhite, Rect(10, 10, 190, 90), engine::TextAlign::Center, false);
        });
    }
    EXPECT_EQ(log.CountWith("nofont.ttf"), 1u);
    EXPECT_GT(kWidth * kHeight - CountPixels(kBlack), 50);
}

TEST_F(RendererTest, FadingTextReusesOneTexture) {
    for (int i = 0; i <= 10; ++i) {
        Frame([&](Renderer& r) {
            r.DrawText("Fade", engine::FontSpec{}, Color{1, 1, 1, i / 10.0f}, Rect(10, 10, 190, 90),
                       engine::TextAlign::Center, false);
        });
    }
    EXPECT_EQ(renderer_->stats().textRenders, 1u);
}

TEST_F(RendererTest, HeadlessResizeKeepsDrawing) {
    const Sprite sprite = WriteSprite("split", SplitSvg(40, 20, "#ff0000", "#0000ff"), 2.0f);
    Frame([&](Renderer& r) { r.DrawSprite(sprite, Rect(10, 10, 50, 30)); });
    renderer_->OnResize(120, 80);
    EXPECT_EQ(renderer_->width(), 120);
    EXPECT_EQ(renderer_->height(), 80);
    // Textures of the old renderer are gone; the sprite is rasterised again for the new one.
    Frame([&](Renderer& r) {
        r.DrawSprite(sprite, Rect(60, 40, 120, 70));
        r.DrawText("x", engine::FontSpec{}, kWhite, Rect(0, 0, 40, 40), engine::TextAlign::Center, false);
    });
    EXPECT_TRUE(Near(renderer_->ReadPixel(65, 55), kRed, 0.05f));
    EXPECT_TRUE(Near(renderer_->ReadPixel(115, 55), kBlue, 0.05f));
    EXPECT_GT(120 * 80 - CountPixels(kBlack), 100);
}

TEST(RendererOptions, UnusableSizeFallsBackToTheReferenceSize) {
    LogCapture log;
    Renderer::Options options;
    options.headless = true;
    options.width = 0;
    options.height = -5;
    Renderer r(options, nullptr);
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.width(), 1318);
    EXPECT_EQ(r.height(), 540);
    EXPECT_EQ(log.CountWith("0x-5"), 1u);
}

}  // namespace
