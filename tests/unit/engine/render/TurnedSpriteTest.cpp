// A sprite drawn turned the same way frame after frame is turned once into a texture of its
// bounds on screen and copied from there on later frames. The copy must look like the turned
// draw, follow the sprite when it moves by whole pixels, never stand in for another size or
// angle, and stay bounded however many angles a sprite is seen at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteRenderer.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Renderer;
using engine::Vec2;
using namespace rendertest;

// Soft edges, see-through parts and a corner mark, so that a copy turned, placed or blended
// differently shows.
const char* kKerbSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="96" height="32" viewBox="0 0 96 32">)"
    R"(<rect x="2" y="2" width="92" height="28" rx="6" fill="#d8d8d8"/>)"
    R"(<rect x="0" y="0" width="24" height="32" fill="#c02020"/>)"
    R"(<circle cx="70" cy="16" r="9" fill="#2060c0" fill-opacity="0.5"/></svg>)";

// The corners BL, TL, TR, BR of a w x h rectangle about `centre`, turned by `deg`.
std::array<Vec2, 4> Turned(Vec2 centre, float w, float h, float deg) {
    const float rad = deg * engine::kDegToRad, c = std::cos(rad), s = std::sin(rad);
    auto at = [&](float x, float y) { return centre + Vec2{x * c - y * s, x * s + y * c}; };
    return {at(-w / 2, -h / 2), at(-w / 2, h / 2), at(w / 2, h / 2), at(w / 2, -h / 2)};
}

std::array<Vec2, 4> Moved(std::array<Vec2, 4> corners, Vec2 by) {
    for (Vec2& c : corners) c = c + by;
    return corners;
}

struct Difference {
    int worst = 0;        // the largest difference of a channel, 0..255
    long differing = 0;   // pixels with a channel off by more than `tolerance`
};

int ChannelDifference(uint32_t a, uint32_t b) {
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff)));
    return worst;
}

// Two frames of the test's size compared colour by colour. With `slack`, a pixel matches when a
// pixel of the other frame next to it does (both ways): turning resamples the picture, which
// may move an edge within the texel it falls in, but never further.
Difference Compare(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int tolerance,
                   bool slack = false) {
    constexpr int W = 200, H = 100;
    Difference d;
    if (a.size() != b.size() || a.size() != static_cast<size_t>(W * H)) return {255, W * H};
    auto oneWay = [&](const std::vector<uint32_t>& p, const std::vector<uint32_t>& q) {
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const uint32_t v = p[static_cast<size_t>(y * W + x)];
                int best = ChannelDifference(v, q[static_cast<size_t>(y * W + x)]);
                const int reach = slack ? 1 : 0;
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= W || ny >= H) continue;
                        best = std::min(best, ChannelDifference(v, q[static_cast<size_t>(ny * W + nx)]));
                    }
                d.worst = std::max(d.worst, best);
                d.differing += best > tolerance;
            }
        }
    };
    oneWay(a, b);
    if (slack) oneWay(b, a);
    return d;
}

class TurnedSpriteTest : public HeadlessTest {
protected:
    // A frame: a two-colour backdrop, then the sprite.
    std::vector<uint32_t> Draw(const engine::Sprite& sprite, const std::array<Vec2, 4>& corners,
                               Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}, Color tint = kWhite) {
        Frame([&](Renderer& r) {
            r.DrawQuad(Rect(0, 0, kWidth, kHeight / 2.0f), kRed);
            r.DrawQuad(Rect(0, kHeight / 2.0f, kWidth, kHeight), kWhite);
            r.DrawSpriteRegion(sprite, corners, uvMin, uvMax, tint);
        });
        std::vector<uint32_t> argb;
        EXPECT_TRUE(renderer_->ReadFrame(argb));
        return argb;
    }
    // The same frame turned by the triangle code, by a renderer that keeps no copies.
    std::vector<uint32_t> DrawnDirectly(const engine::Sprite& sprite, const std::array<Vec2, 4>& corners,
                                        Vec2 uvMin = {0, 0}, Vec2 uvMax = {1, 1}, Color tint = kWhite) {
        std::unique_ptr<Renderer> kept = std::move(renderer_);
        SetUp();
        renderer_->SetTurnedCopies(false);
        std::vector<uint32_t> argb = Draw(sprite, corners, uvMin, uvMax, tint);
        EXPECT_EQ(renderer_->stats().turnedCopies, 0u);
        renderer_ = std::move(kept);
        return argb;
    }
    size_t Copies() const { return renderer_->stats().turnedCopies; }
};

TEST_F(TurnedSpriteTest, ASpriteTurnedTheSameWayIsTurnedOnceAndLooksTheSame) {
    const engine::Sprite kerb = WriteSprite("kerb", kKerbSvg, 3.0f);
    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
        Vec2 uvMin{0, 0}, uvMax{1, 1};
        Color tint = kWhite;
        // Pixels allowed to differ (see below).
        long allowed = 8;
    };
    std::array<Vec2, 4> mirrored = Turned({100, 50}, 90, 30, 20);
    std::swap(mirrored[0], mirrored[3]);
    std::swap(mirrored[1], mirrored[2]);
    const Case cases[] = {
        {"a little turned", Turned({100, 50}, 90, 30, 7)},
        {"turned steeply, between pixels", Turned({101.37f, 48.81f}, 72, 24, 131)},
        {"mirrored", mirrored},
        {"part of it", Turned({96, 52}, 80, 40, -35), {0.1f, 0.2f}, {0.8f, 0.9f}},
        {"tinted and see-through", Turned({100, 50}, 90, 30, 63), {0, 0}, {1, 1}, Color{0.5f, 1, 0.8f, 0.6f}},
        // Cut at the frame's edge, the turned draw samples its texture a texel off along the
        // cut; the copy, turned whole, does not.
        {"reaching past the frame's edges", Turned({20, 90}, 110, 40, 25), {0, 0}, {1, 1}, kWhite, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        renderer_ = nullptr;
        SetUp();
        const std::vector<uint32_t> direct = DrawnDirectly(kerb, c.corners, c.uvMin, c.uvMax, c.tint);
        const std::vector<uint32_t> first = Draw(kerb, c.corners, c.uvMin, c.uvMax, c.tint);
        EXPECT_EQ(Copies(), 1u) << "it is turned once and kept";
        const size_t bytes = renderer_->stats().turnedCopyBytes;
        EXPECT_GT(bytes, 0u);
        EXPECT_LE(bytes, 4u * 160 * 160) << "a copy is the size of the sprite's bounds on screen";
        const std::vector<uint32_t> copied = Draw(kerb, c.corners, c.uvMin, c.uvMax, c.tint);
        EXPECT_EQ(Copies(), 1u) << "and not again";
        EXPECT_TRUE(first == copied) << "the frame that made the copy looks like the ones after";
        // The copy turns the picture itself and samples it a little otherwise: an edge may land
        // a pixel over, a soft edge's shade may differ, and a sharp corner's last pixel may go
        // either way; no more.
        const Difference d = Compare(direct, copied, 40, true);
        EXPECT_LE(d.differing, c.allowed) << "pixels the copy draws otherwise than the turned draw (worst "
                                          << d.worst << ")";
    }
}

TEST_F(TurnedSpriteTest, TheCopyFollowsWholePixelMovesAndIsNeverShownForAnotherDraw) {
    const engine::Sprite kerb = WriteSprite("kerb", kKerbSvg, 3.0f);
    const std::array<Vec2, 4> base = Turned({90.3f, 47.6f}, 80, 26, 33);
    // Moved by whole pixels, the same copy serves, at the new place.
    Draw(kerb, base);
    ASSERT_EQ(Copies(), 1u);
    for (Vec2 by : {Vec2{7, 0}, Vec2{-12, 5}, Vec2{3, -9}}) {
        SCOPED_TRACE(testing::Message() << "moved by " << by);
        const std::vector<uint32_t> copied = Draw(kerb, Moved(base, by));
        EXPECT_EQ(Copies(), 1u) << "a whole-pixel move needs no copy of its own";
        const Difference d = Compare(copied, DrawnDirectly(kerb, Moved(base, by)), 40, true);
        EXPECT_LE(d.differing, 8) << "worst " << d.worst;
    }
    // Any other size, angle, part or place within the pixel is drawn as it is: never with the
    // copy made for another.
    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
        Vec2 uvMin{0, 0}, uvMax{1, 1};
    };
    const Case others[] = {
        {"zoomed in", Turned({90.3f, 47.6f}, 96, 31.2f, 33)},
        {"turned further", Turned({90.3f, 47.6f}, 80, 26, 36)},
        {"another part", base, {0, 0}, {0.5f, 1}},
        {"half a pixel along", Moved(base, {0.5f, 0})},
    };
    for (const Case& c : others) {
        SCOPED_TRACE(c.what);
        const size_t before = Copies();
        const Difference d = Compare(Draw(kerb, c.corners, c.uvMin, c.uvMax),
                                     DrawnDirectly(kerb, c.corners, c.uvMin, c.uvMax), 40, true);
        EXPECT_LE(d.differing, 8) << "drawn with a copy of its own (worst " << d.worst << ")";
        EXPECT_EQ(Copies(), before + 1);
    }
}

TEST_F(TurnedSpriteTest, AResizedFrameKeepsNoCopiesAndDrawsAfresh) {
    const engine::Sprite kerb = WriteSprite("kerb", kKerbSvg, 3.0f);
    const std::array<Vec2, 4> corners = Turned({60, 40}, 80, 26, 21);
    Draw(kerb, corners);
    ASSERT_EQ(Copies(), 1u);
    renderer_->OnResize(kWidth / 2, kHeight);
    EXPECT_EQ(Copies(), 0u);
    EXPECT_EQ(renderer_->stats().turnedCopyBytes, 0u);
    const std::vector<uint32_t> after = Draw(kerb, corners);
    EXPECT_EQ(renderer_->width(), kWidth / 2);
    EXPECT_NE(std::count(after.begin(), after.end(), 0xFFD8D8D8u), 0) << "the sprite is still drawn";
}

TEST_F(TurnedSpriteTest, ASpriteSeenAtEveryAngleKeepsBoundedCopies) {
    const engine::Sprite kerb = WriteSprite("kerb", kKerbSvg, 3.0f);
    // A view that keeps turning: a new angle every frame.
    for (int i = 0; i < 400; ++i) {
        const std::array<Vec2, 4> corners = Turned({100, 50}, 60, 20, 0.7f * static_cast<float>(i) + 1);
        Draw(kerb, corners);
    }
    // Only the last few frames' copies stay.
    const size_t kept = engine::SpriteCache::kTurnedIdleFrames + 1;
    EXPECT_LE(Copies(), kept);
    EXPECT_LE(renderer_->stats().turnedCopyBytes, kept * 4u * 72 * 72);
    EXPECT_GT(Copies(), 0u);
    // Many pieces of one sprite in one frame are each kept, up to the cap.
    Frame([&](Renderer& r) {
        for (int i = 0; i < 300; ++i)
            r.DrawSprite(kerb, Turned({static_cast<float>(i % 20) * 10, static_cast<float>(i / 20) * 7}, 12, 4,
                                      static_cast<float>(i) * 1.1f + 0.5f));
    });
    // (The small pieces are rasterised apart from the large ones: the large one's copies are
    // still among the last frames'.)
    EXPECT_GE(Copies(), engine::SpriteCache::kMaxTurnedPerSprite);
    EXPECT_LE(Copies(), engine::SpriteCache::kMaxTurnedPerSprite + kept);
}

// A camera that slides along the world moves what stands still by whole pixels, so that a turned
// sprite on the ground is turned once however far and however finely the camera goes.
TEST(CameraViewTest, AlignedViewMovesTheWorldByWholePixels) {
    struct Case {
        const char* what;
        Vec2 position;
        float rotationDeg;
        float pixelsPerUnit;
    };
    const Case cases[] = {
        {"at the origin", {0, 0}, 0, 14.2f},
        {"between pixels", {3.137f, -7.91f}, 0, 14.2f},
        {"turned", {-12.4f, 31.05f}, 37, 9.5f},
        {"far out", {4812.33f, -2291.7f}, -118, 28.4f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Camera::View v;
        v.position = c.position;
        v.cosRot = std::cos(c.rotationDeg * engine::kDegToRad);
        v.sinRot = std::sin(c.rotationDeg * engine::kDegToRad);
        v.pixelsPerUnit = c.pixelsPerUnit;
        v.screenCentre = {1318, 540};
        const engine::Camera::View aligned = v.AlignedToPixels();
        const Vec2 origin = aligned.ToScreen({0, 0});
        EXPECT_NEAR(origin.x, std::round(origin.x), 0.01f);
        EXPECT_NEAR(origin.y, std::round(origin.y), 0.01f);
        const Vec2 shift = aligned.ToScreen({1.5f, 2}) - v.ToScreen({1.5f, 2});
        EXPECT_LE(std::abs(shift.x), 0.5f + 1e-3f);
        EXPECT_LE(std::abs(shift.y), 0.5f + 1e-3f);
    }
}

class TurnedWorldTest : public WorldTest {};

TEST_F(TurnedWorldTest, ATurnedSpriteOnTheGroundIsTurnedOnceWhileTheCameraSlides) {
    const engine::Sprite kerb = WriteSprite("kerb", kKerbSvg);
    auto sprite = std::make_shared<engine::Sprite>(kerb);
    sprite->aspect = 3.0f;
    for (float deg : {17.0f, 64.0f}) {
        engine::SceneObject& o = Create("Kerb" + std::to_string(static_cast<int>(deg)), {deg / 10 - 4, 1, 0}, deg);
        auto& r = o.AddComponent<engine::SpriteRenderer>();
        r.sprite = sprite;
        r.size = {9, 3};
    }
    // The camera creeps along a slant, a fraction of a pixel a frame, as a car rolling off does.
    for (int frame = 0; frame < 40; ++frame) {
        cameraObject_->transform().SetPosition({0.037f * static_cast<float>(frame), 0.011f * static_cast<float>(frame), 0});
        Render();
    }
    EXPECT_EQ(renderer().stats().turnedCopies, 2u) << "one copy for each kerb, made once";
    EXPECT_EQ(renderer().stats().drawn, 2);
}

}  // namespace
