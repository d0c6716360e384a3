// A sprite drawn upright at another size than its texture is stretched once into a texture of
// its size on screen and drawn from that on later frames; an opaque sprite is drawn without
// blending. Neither may change a pixel of the frame.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Renderer;
using engine::Vec2;
using namespace rendertest;

// Soft edges and see-through parts, so that a stretch or a blend done differently shows.
const char* kBadgeSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48" viewBox="0 0 64 48">)"
    R"(<circle cx="24" cy="24" r="21" fill="#e0a030"/>)"
    R"(<rect x="30" y="6" width="30" height="36" rx="7" fill="#2060c0" fill-opacity="0.6"/></svg>)";
// Fills its whole box with opaque colour. The light square takes only the first eighth of each
// side, so the points sampled in the test below miss it and read plain green.
const char* kOpaqueSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">)"
    R"(<rect x="0" y="0" width="64" height="64" fill="#40a050"/>)"
    R"(<rect x="0" y="0" width="8" height="8" fill="#f0f0f0"/></svg>)";

class StretchedSpriteTest : public HeadlessTest {
protected:
    // A frame: a two-colour backdrop, then the sprite.
    std::vector<uint32_t> Draw(const engine::Sprite& sprite, const std::array<Vec2, 4>& corners, Vec2 uvMin,
                               Vec2 uvMax, Color tint) {
        // The backdrop is drawn first so that see-through parts of the sprite mix with red in the
        // upper half and white in the lower; a wrong blend then shows in the pixels.
        Frame([&](Renderer& r) {
            r.DrawQuad(Rect(0, 0, kWidth, kHeight / 2.0f), kRed);
            r.DrawQuad(Rect(0, kHeight / 2.0f, kWidth, kHeight), kWhite);
            r.DrawSpriteRegion(sprite, corners, uvMin, uvMax, tint);
        });
        std::vector<uint32_t> argb;
        EXPECT_TRUE(renderer_->ReadFrame(argb));
        return argb;
    }
};

TEST_F(StretchedSpriteTest, ASpriteAtASteadySizeIsStretchedOnceAndLooksTheSame) {
    const engine::Sprite badge = WriteSprite("badge", kBadgeSvg, 64.0f / 48);
    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
        Vec2 uvMin, uvMax;
        Color tint;
    };
    // Rect takes two corners, so the first case is 57 by 43 on screen and the second 141 by 92.
    // The third draws half the picture's width and 0.8 of its height into 50 by 60.
    const Case cases[] = {
        {"smaller than its texture", Rect(20, 10, 77, 53), {0, 0}, {1, 1}, kWhite},
        {"larger than its texture", Rect(30, 5, 171, 97), {0, 0}, {1, 1}, kWhite},
        {"part of it", Rect(40, 20, 90, 80), {0.2f, 0.1f}, {0.7f, 0.9f}, kWhite},
        {"tinted and see-through", Rect(20, 10, 77, 53), {0, 0}, {1, 1}, Color{0.5f, 1, 0.8f, 0.6f}},
        {"reaching past the frame's edges", Rect(-30, -20, 150, 115), {0, 0}, {1, 1}, kWhite},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case needs a new renderer, as copies kept for an earlier case would spoil the zero
        // expected after the first draw. The old one is let go before SetUp makes the next.
        renderer_ = nullptr;
        SetUp();
        const std::vector<uint32_t> first = Draw(badge, c.corners, c.uvMin, c.uvMax, c.tint);
        EXPECT_EQ(renderer_->stats().stretchedCopyBytes, 0u) << "a size seen once is not kept";
        const std::vector<uint32_t> second = Draw(badge, c.corners, c.uvMin, c.uvMax, c.tint);
        // Read between the second and third draws: the copy must exist by now, and the third draw
        // must neither add another nor drop it.
        const size_t kept = renderer_->stats().stretchedCopyBytes;
        const std::vector<uint32_t> third = Draw(badge, c.corners, c.uvMin, c.uvMax, c.tint);
        EXPECT_GT(kept, 0u) << "drawn at the same size again, it is stretched once and kept";
        EXPECT_EQ(renderer_->stats().stretchedCopyBytes, kept) << "and not again";
        // Whole frames are compared exactly, with no tolerance, so a copy that is off by one step
        // in one channel fails.
        EXPECT_TRUE(first == second && first == third) << "the kept copy draws other pixels";
    }
}

TEST_F(StretchedSpriteTest, ASpriteWhoseSizeChangesEveryFrameKeepsNoCopies) {
    const engine::Sprite badge = WriteSprite("badge", kBadgeSvg, 64.0f / 48);
    // The sprite grows from 40 by 30 to 127 by 88, three pixels wider and two higher each frame.
    // No size comes twice, so none earns a copy.
    for (int i = 0; i < 30; ++i) Draw(badge, Rect(10, 10, 50.0f + i * 3, 40.0f + i * 2), {0, 0}, {1, 1}, kWhite);
    EXPECT_EQ(renderer_->stats().stretchedCopyBytes, 0u);
}

// An opaque picture covers what is under it whether blended or not; tinted see-through it
// must still let the backdrop show.
TEST_F(StretchedSpriteTest, AnOpaqueSpriteCoversTheBackdropAndSeeThroughStillBlends) {
    const engine::Sprite field = WriteSprite("field", kOpaqueSvg, 1.0f);
    const Color green = Color::RGBA8(0x40, 0xa0, 0x50);
    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
    };
    // All three shapes cover both sampled points, (60, 40) over red and (60, 60) over white. The
    // turned one is a diamond around (60, 50) reaching 45 pixels each way.
    const Case cases[] = {
        {"upright at its size", Rect(20, 18, 84, 82)},
        {"upright stretched", Rect(20, 10, 120, 90)},
        {"turned", {Vec2{60, 5}, Vec2{15, 50}, Vec2{60, 95}, Vec2{105, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The second round meets a size that has been drawn before, so the same colours must also
        // hold once a stretched copy may be in use.
        for (int frame = 0; frame < 2; ++frame) {
            Draw(field, c.corners, {0, 0}, {1, 1}, kWhite);
            EXPECT_TRUE(Near(renderer_->ReadPixel(60, 40), green)) << renderer_->ReadPixel(60, 40);
            EXPECT_TRUE(Near(renderer_->ReadPixel(60, 60), green)) << renderer_->ReadPixel(60, 60);
            Draw(field, c.corners, {0, 0}, {1, 1}, Color{1, 1, 1, 0.5f});
            const Color mixedLow = renderer_->ReadPixel(60, 40), mixedHigh = renderer_->ReadPixel(60, 60);
            // Half sprite, half backdrop: green is about (0.251, 0.627, 0.314), so over red it
            // gives (0.625, 0.314, 0.157). A sprite drawn without blending here would stay plain
            // green. The tolerance of 3/255 leaves room for rounding.
            EXPECT_TRUE(Near(mixedLow, Color{(1 + green.r) / 2, green.g / 2, green.b / 2, 1}, 3.0f / 255))
                << mixedLow;
            // Over white the same mix gives about (0.625, 0.814, 0.657). Red matches the upper
            // point, so green and blue tell the two backdrops apart.
            EXPECT_TRUE(Near(mixedHigh, Color{(1 + green.r) / 2, (1 + green.g) / 2, (1 + green.b) / 2, 1}, 3.0f / 255))
                << mixedHigh;
        }
    }
}

}  // namespace
