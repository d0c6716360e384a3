// Turned opaque quads (a course's road pieces and markings) are filled a row at a time: each
// pixel takes the colour of the quad its centre lies in, pieces that share an edge leave no gap
// between them, and what is not a convex quad is still drawn.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Color;
using engine::Renderer;
using engine::Vec2;
using namespace rendertest;

// Whether p lies inside the convex quad, and by how far from its nearest edge (pixels).
bool Inside(const std::array<Vec2, 4>& q, Vec2 p, float& margin) {
    int sign = 0;
    margin = 1e9f;
    for (size_t i = 0; i < 4; ++i) {
        const Vec2 a = q[i], b = q[(i + 1) % 4];
        const Vec2 e = b - a;
        const float cross = e.x * (p.y - a.y) - e.y * (p.x - a.x);
        margin = std::min(margin, std::abs(cross) / e.Length());
        const int s = cross > 0 ? 1 : -1;
        if (sign != 0 && s != sign) return false;
        sign = s;
    }
    return true;
}

// A ring's pieces, as a curved road is laid: each piece shares its ends with its neighbours.
std::vector<std::array<Vec2, 4>> RingPieces(Vec2 centre, float inner, float outer, float fromDeg, float toDeg,
                                            int pieces) {
    std::vector<std::array<Vec2, 4>> out;
    auto at = [&](float r, float deg) {
        const float rad = deg * engine::kDegToRad;
        return centre + Vec2{r * std::cos(rad), r * std::sin(rad)};
    };
    for (int i = 0; i < pieces; ++i) {
        const float a = fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(pieces);
        const float b = fromDeg + (toDeg - fromDeg) * static_cast<float>(i + 1) / static_cast<float>(pieces);
        out.push_back({at(inner, a), at(outer, a), at(outer, b), at(inner, b)});
    }
    return out;
}

class ConvexFillTest : public HeadlessTest {};

TEST_F(ConvexFillTest, EachPixelTakesTheColourOfThePieceItsCentreLiesIn) {
    const Color colours[] = {kRed, kGreen, kBlue, kWhite};
    struct Case {
        const char* what;
        std::vector<std::array<Vec2, 4>> pieces;
    };
    std::vector<std::array<Vec2, 4>> mirrored = RingPieces({90, 40}, 18, 45, 200, 330, 9);
    for (auto& q : mirrored) std::swap(q[1], q[3]);
    const Case cases[] = {
        {"a bend in a few pieces", RingPieces({100, 10}, 30, 70, 20, 160, 7)},
        {"a tight bend in many", RingPieces({100.37f, 49.61f}, 8, 40, -90, 250, 31)},
        {"turned the other way round", mirrored},
        {"reaching past the frame", RingPieces({100, 50}, 60, 190, 0, 360, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame([&](Renderer& r) {
            r.Clear(kMagenta);
            for (size_t i = 0; i < c.pieces.size(); ++i) r.DrawQuad(c.pieces[i], colours[i % 4]);
        });
        int checked = 0, wrong = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                // Game pixels are y up; pixel (x, y) has its centre at (x + 0.5, y + 0.5).
                const Vec2 centre{static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f};
                Color want = kMagenta;
                float nearest = 1e9f;
                for (size_t i = 0; i < c.pieces.size(); ++i) {
                    float margin = 0;
                    const bool in = Inside(c.pieces[i], centre, margin);
                    nearest = std::min(nearest, margin);
                    if (in) want = colours[i % 4];
                }
                if (nearest < 0.01f) continue;  // on an edge: either side is right
                ++checked;
                if (!Near(renderer_->ReadPixel(x, y), want)) {
                    if (++wrong <= 5) ADD_FAILURE() << "pixel " << x << "," << y << " is " << renderer_->ReadPixel(x, y)
                                                    << ", its centre lies in " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "of " << checked << " pixels";
    }
}

TEST_F(ConvexFillTest, WhatIsNotAConvexQuadIsStillDrawn) {
    struct Case {
        const char* what;
        std::array<Vec2, 4> corners;
        Vec2 inside;
    };
    const Case cases[] = {
        // Drawn as two triangles, 0-1-2 and 0-2-3: the first holds (60, 60).
        {"crossed over", {Vec2{20, 20}, Vec2{100, 90}, Vec2{100, 20}, Vec2{20, 90}}, {80, 40}},
        {"a dent", {Vec2{20, 10}, Vec2{60, 50}, Vec2{20, 90}, Vec2{150, 50}}, {100, 50}},
        {"far past the frame", {Vec2{-4e6f, -3e6f}, Vec2{-3e6f, 5e6f}, Vec2{5e6f, 4e6f}, Vec2{4e6f, -4e6f}}, {100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame([&](Renderer& r) {
            r.Clear(kMagenta);
            r.DrawQuad(c.corners, kGreen);
        });
        EXPECT_TRUE(Near(renderer_->ReadPixel(static_cast<int>(c.inside.x), static_cast<int>(c.inside.y)), kGreen));
    }
}

}  // namespace
