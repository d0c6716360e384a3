#include "engine/render/GeometryClip.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using engine::GeometryClip;

constexpr int kW = 320;
constexpr int kH = 200;
constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};

// A software renderer on a surface of its own, as the headless frame and the tile painters are.
class Target {
public:
    Target() {
        surface_ = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    }
    ~Target() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    SDL_Texture* texture() const { return texture_; }
    int texW() const { return texW_; }
    int texH() const { return texH_; }

    // Blocks of 8 x 8 texels, each its own opaque colour, so that a texel read from the wrong
    // place shows as the wrong colour.
    void MakeBlocks(int w, int h) {
        texW_ = w;
        texH_ = h;
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
            for (int x = 0; x < w; ++x) row[x] = BlockColour(x / 8, y / 8);
        }
        texture_ = SDL_CreateTextureFromSurface(renderer_, s);
        SDL_FreeSurface(s);
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    }
    static Uint32 BlockColour(int bx, int by) {
        const auto r = static_cast<Uint32>((bx * 37 + 11) & 0xff), g = static_cast<Uint32>((by * 53 + 29) & 0xff);
        const auto b = static_cast<Uint32>(((bx + by) * 71 + 5) & 0xff);
        return 0xff000000u | (r << 16) | (g << 8) | b;
    }

    void Clear() {
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
    }
    std::vector<Uint32> Pixels() {
        SDL_RenderFlush(renderer_);
        std::vector<Uint32> out(static_cast<size_t>(kW) * kH);
        for (int y = 0; y < kH; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface_->pixels) +
                                                              y * surface_->pitch);
            std::copy(row, row + kW, out.begin() + static_cast<ptrdiff_t>(y) * kW);
        }
        return out;
    }

private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int texW_ = 0, texH_ = 0;
};

// Corners of a w x h rectangle around `c`, turned `deg`, with the texture's corners on them
// (SDL's pixels, y down; BL, TL, TR, BR of the image).
std::array<SDL_Vertex, 4> TexturedQuad(SDL_FPoint c, float w, float h, float deg, SDL_Color colour = {255, 255, 255, 255}) {
    const float a = deg * 3.14159265f / 180.0f, cs = std::cos(a), sn = std::sin(a);
    auto at = [&](float x, float y) { return SDL_FPoint{c.x + x * cs - y * sn, c.y + x * sn + y * cs}; };
    return {SDL_Vertex{at(-w / 2, h / 2), colour, {0, 1}}, SDL_Vertex{at(-w / 2, -h / 2), colour, {0, 0}},
            SDL_Vertex{at(w / 2, -h / 2), colour, {1, 0}}, SDL_Vertex{at(w / 2, h / 2), colour, {1, 1}}};
}

// The colours each pixel may show: SDL's rasteriser rounds the corners to whole pixels and
// their texture coordinates to whole texels (and takes one texel off the largest), so a pixel
// may show any texel within two of the exact one at its centre, or at a neighbouring pixel's
// centre; 0 stands for "not covered". A texel read from the wrong place, a piece left out or a
// piece drawn where the quad is not shows as a colour outside the set.
using Allowed = std::vector<std::vector<Uint32>>;
Allowed Expected(const std::array<SDL_Vertex, 4>& q, int texW, int texH) {
    Allowed out(static_cast<size_t>(kW) * kH);
    auto cross = [](double ax, double ay, double bx, double by, double cx, double cy) {
        return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
    };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            std::vector<Uint32>& allowed = out[static_cast<size_t>(y) * kW + x];
            auto allow = [&](Uint32 c) {
                if (std::find(allowed.begin(), allowed.end(), c) == allowed.end()) allowed.push_back(c);
            };
            for (int oy = -1; oy <= 1; ++oy) {
                for (int ox = -1; ox <= 1; ++ox) {
                    const double px = x + 0.5 + ox, py = y + 0.5 + oy;
                    bool inside = false;
                    for (int t = 0; t < 2 && !inside; ++t) {
                        const SDL_Vertex& a = q[static_cast<size_t>(kQuad[t * 3])];
                        const SDL_Vertex& b = q[static_cast<size_t>(kQuad[t * 3 + 1])];
                        const SDL_Vertex& c = q[static_cast<size_t>(kQuad[t * 3 + 2])];
                        const double area = cross(a.position.x, a.position.y, b.position.x, b.position.y,
                                                  c.position.x, c.position.y);
                        const double wa =
                            cross(b.position.x, b.position.y, c.position.x, c.position.y, px, py) / area;
                        const double wb =
                            cross(c.position.x, c.position.y, a.position.x, a.position.y, px, py) / area;
                        const double wc = 1 - wa - wb;
                        if (wa < 0 || wb < 0 || wc < 0) continue;
                        inside = true;
                        const double u = (wa * a.tex_coord.x + wb * b.tex_coord.x + wc * c.tex_coord.x) * texW;
                        const double v = (wa * a.tex_coord.y + wb * b.tex_coord.y + wc * c.tex_coord.y) * texH;
                        for (int du : {-2, 0, 2}) {
                            for (int dv : {-2, 0, 2}) {
                                const int tx = std::clamp(static_cast<int>(std::floor(u)) + du, 0, texW - 1);
                                const int ty = std::clamp(static_cast<int>(std::floor(v)) + dv, 0, texH - 1);
                                allow(Target::BlockColour(tx / 8, ty / 8));
                            }
                        }
                    }
                    if (!inside) allow(0xff000000u);
                }
            }
        }
    }
    return out;
}

struct Difference {
    int wrong = 0;
    std::string first;
};
Difference Compare(const std::vector<Uint32>& got, const Allowed& allowed) {
    Difference d;
    for (size_t i = 0; i < got.size(); ++i) {
        const std::vector<Uint32>& a = allowed[i];
        if (std::find(a.begin(), a.end(), got[i]) != a.end()) continue;
        if (d.wrong++ == 0) {
            d.first = "pixel " + std::to_string(i % kW) + "," + std::to_string(i / kW);
        }
    }
    return d;
}

// Cut always (as Draw does for what SDL cannot take), then drawn with corners of their own.
void DrawClipped(Target& t, SDL_Texture* texture, const SDL_Vertex* v, int n, const int* idx, int ni) {
    std::vector<SDL_Vertex> cut;
    const float cell = texture ? GeometryClip::CellFor(t.texW(), t.texH(), kW, kH) : 0.0f;
    GeometryClip::Clip(v, n, idx, ni, kW, kH, cell, cut);
    std::vector<int> order(cut.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    if (!cut.empty()) {
        SDL_RenderGeometry(t.renderer(), texture, cut.data(), static_cast<int>(cut.size()), order.data(),
                           static_cast<int>(order.size()));
    }
}

struct QuadCase {
    const char* name;
    SDL_FPoint centre;
    float w, h, deg;
    int texW, texH;
    // The same quad handed to SDL uncut is safe to draw (small enough), so the two must agree.
    bool uncutIsSafe;
};

class ClipQuadTest : public ::testing::TestWithParam<QuadCase> {};

TEST_P(ClipQuadTest, DrawsWhatTheWholeQuadShowsInsideTheTarget) {
    const QuadCase& c = GetParam();
    Target t;
    ASSERT_TRUE(t.ok()) << SDL_GetError();
    t.MakeBlocks(c.texW, c.texH);
    const std::array<SDL_Vertex, 4> q = TexturedQuad(c.centre, c.w, c.h, c.deg);

    t.Clear();
    DrawClipped(t, t.texture(), q.data(), 4, kQuad, 6);
    const std::vector<Uint32> clipped = t.Pixels();
    const Allowed allowed = Expected(q, c.texW, c.texH);
    const Difference d = Compare(clipped, allowed);
    EXPECT_EQ(d.wrong, 0) << d.first;

    if (c.uncutIsSafe) {
        t.Clear();
        SDL_RenderGeometry(t.renderer(), t.texture(), q.data(), 4, kQuad, 6);
        const std::vector<Uint32> whole = t.Pixels();
        EXPECT_EQ(Compare(whole, allowed).wrong, 0) << "SDL's own drawing is the measure";
        // Pixel for pixel the same but for the texel rounding at the cuts.
        int same = 0, covered = 0;
        for (size_t i = 0; i < whole.size(); ++i) {
            if (whole[i] == 0xff000000u) continue;
            ++covered;
            same += whole[i] == clipped[i] ? 1 : 0;
        }
        EXPECT_GE(same, covered * 8 / 10) << same << " of " << covered << " pixels as SDL draws them uncut";
        if (std::string(c.name) == "inside") {
            EXPECT_EQ(same, covered);
        }
    }
    // The renderer's entry cuts exactly what SDL could not take, and draws the same as the cut.
    EXPECT_EQ(GeometryClip::NeedsCut(q.data(), 4, kQuad, 6, kW, kH, c.texW, c.texH), !c.uncutIsSafe);
    t.Clear();
    GeometryClip::Draw(t.renderer(), t.texture(), t.texW(), t.texH(), q.data(), 4, kQuad, 6, kW, kH);
    EXPECT_EQ(Compare(t.Pixels(), allowed).wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Quads, ClipQuadTest,
    ::testing::Values(
        // Nothing to cut: exactly what SDL draws.
        QuadCase{"inside", {160, 100}, 120, 80, 17, 64, 64, true},
        // Over the left and top edges.
        QuadCase{"partlyInsideTurned", {20, 10}, 180, 120, 25, 64, 64, true},
        // Over every edge at once.
        QuadCase{"largerThanTheTarget", {160, 100}, 500, 420, 8, 128, 128, true},
        // Quarter turned and mirrored quads: cut into pieces that look upright to SDL.
        QuadCase{"quarterTurned", {150, 90}, 200, 300, 90, 64, 64, true},
        QuadCase{"halfTurnedPastTheEdge", {300, 100}, 150, 100, 180, 64, 64, true},
        // The car park's wall: a long, slightly turned quad of a wide texture reaching thousands
        // of pixels past the target. Uncut, SDL's fixed-point texel arithmetic overflows here.
        QuadCase{"longWallFarPastTheTarget", {150, 1400}, 3614, 60, 92, 3841, 64, false},
        QuadCase{"wideTextureOverTheWholeTarget", {160, 100}, 4000, 260, 30, 4096, 256, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GeometryClip, ColoursAreInterpolatedAlongTheCuts) {
    Target t;
    ASSERT_TRUE(t.ok());
    // A triangle with a red, a green and a blue corner, two of them outside the target.
    const SDL_Vertex tri[3] = {SDL_Vertex{{-120, 40}, {255, 0, 0, 255}, {0, 0}},
                               SDL_Vertex{{200, -90}, {0, 255, 0, 255}, {0, 0}},
                               SDL_Vertex{{180, 190}, {0, 0, 255, 255}, {0, 0}}};
    const int idx[3] = {0, 1, 2};
    // A red to blue strip whose ends lie 40000 pixels either side: half of each in the middle.
    const SDL_Vertex strip[4] = {SDL_Vertex{{-40000, 60}, {255, 0, 0, 255}, {0, 0}},
                                 SDL_Vertex{{-40000, 140}, {255, 0, 0, 255}, {0, 0}},
                                 SDL_Vertex{{40320, 140}, {0, 0, 255, 255}, {0, 0}},
                                 SDL_Vertex{{40320, 60}, {0, 0, 255, 255}, {0, 0}}};
    t.Clear();
    DrawClipped(t, nullptr, strip, 4, kQuad, 6);
    const Uint32 middle = t.Pixels()[100 * kW + 160];
    EXPECT_NEAR(static_cast<int>((middle >> 16) & 0xff), 128, 2);
    EXPECT_NEAR(static_cast<int>(middle & 0xff), 127, 2);

    t.Clear();
    SDL_RenderGeometry(t.renderer(), nullptr, tri, 3, idx, 3);
    const std::vector<Uint32> whole = t.Pixels();
    t.Clear();
    DrawClipped(t, nullptr, tri, 3, idx, 3);
    const std::vector<Uint32> clipped = t.Pixels();
    int far = 0, coveredDifferently = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        const bool a = whole[i] != 0xff000000u, b = clipped[i] != 0xff000000u;
        if (a != b) {
            ++coveredDifferently;
            continue;
        }
        for (int shift : {16, 8, 0}) {
            const int ca = static_cast<int>((whole[i] >> shift) & 0xff);
            const int cb = static_cast<int>((clipped[i] >> shift) & 0xff);
            if (std::abs(ca - cb) > 2) {
                ++far;
                break;
            }
        }
    }
    EXPECT_EQ(far, 0);
    // Only pixels along the cut edges may differ in coverage (corners rounded to whole pixels).
    EXPECT_LE(coveredDifferently, kW + kH);
}

TEST(GeometryClip, WhatLiesOutsideIsLeftOutAndNothingElse) {
    std::vector<SDL_Vertex> out;
    const SDL_Vertex far[3] = {SDL_Vertex{{-5000, -5000}, {255, 255, 255, 255}, {0, 0}},
                               SDL_Vertex{{-4000, -5000}, {255, 255, 255, 255}, {1, 0}},
                               SDL_Vertex{{-4000, -4000}, {255, 255, 255, 255}, {1, 1}}};
    const int idx[3] = {0, 1, 2};
    GeometryClip::Clip(far, 3, idx, 3, kW, kH, 0, out);
    EXPECT_TRUE(out.empty());

    // A corner that is not a number, and an index past the vertices, drop their triangle only.
    const SDL_Vertex bad[4] = {SDL_Vertex{{10, 10}, {255, 255, 255, 255}, {0, 0}},
                               SDL_Vertex{{100, 10}, {255, 255, 255, 255}, {1, 0}},
                               SDL_Vertex{{100, 100}, {255, 255, 255, 255}, {1, 1}},
                               SDL_Vertex{{NAN, 100}, {255, 255, 255, 255}, {0, 1}}};
    const int badIdx[9] = {0, 1, 2, 0, 2, 3, 0, 2, 7};
    GeometryClip::Clip(bad, 4, badIdx, 9, kW, kH, 0, out);
    ASSERT_EQ(out.size(), 3u);
    for (const SDL_Vertex& v : out) EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));

    // Every piece lies inside the target and inside one grid cell, its texture coordinates in 0..1.
    out.clear();
    const std::array<SDL_Vertex, 4> q = TexturedQuad({160, 100}, 3000, 90, 11);
    GeometryClip::Clip(q.data(), 4, kQuad, 6, kW, kH, 64, out);
    ASSERT_FALSE(out.empty());
    for (size_t i = 0; i < out.size(); i += 3) {
        float minX = out[i].position.x, maxX = minX, minY = out[i].position.y, maxY = minY;
        for (size_t k = i; k < i + 3; ++k) {
            const SDL_Vertex& v = out[k];
            EXPECT_GE(v.position.x, 0);
            EXPECT_LE(v.position.x, kW);
            EXPECT_GE(v.position.y, 0);
            EXPECT_LE(v.position.y, kH);
            EXPECT_GE(v.tex_coord.x, 0);
            EXPECT_LE(v.tex_coord.x, 1);
            minX = std::min(minX, v.position.x);
            maxX = std::max(maxX, v.position.x);
            minY = std::min(minY, v.position.y);
            maxY = std::max(maxY, v.position.y);
        }
        EXPECT_EQ(std::floor(minX / 64), std::ceil(maxX / 64) - 1) << "piece " << i / 3;
        EXPECT_EQ(std::floor(minY / 64), std::ceil(maxY / 64) - 1) << "piece " << i / 3;
    }
}

TEST(GeometryClip, CellsShrinkWithTheTexture) {
    // A small texture on a small target needs no cells at all.
    EXPECT_EQ(GeometryClip::CellFor(64, 64, 320, 200), 0);
    EXPECT_EQ(GeometryClip::CellFor(0, 0, 2636, 1080), 0);
    const float big = GeometryClip::CellFor(4096, 4096, 2636, 1080);
    const float bigger = GeometryClip::CellFor(16384, 64, 2636, 1080);
    EXPECT_GT(big, 0);
    EXPECT_LT(bigger, big);
    // The rasteriser's area (8 per pixel, at most half a cell a triangle) times a texel
    // coordinate stays well inside an int.
    for (auto [side, texel] : {std::pair{big, 4097.0}, std::pair{bigger, 16385.0}}) {
        EXPECT_LT(4.0 * side * side * texel, 2147483647.0 / 2);
    }
}

}  // namespace
