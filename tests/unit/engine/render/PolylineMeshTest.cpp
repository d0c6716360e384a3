/*
 * Checks the triangles PolylineMesh builds for a thick line, using geometry alone and no renderer.
 * Build takes points, a width and the viewport corners; the tests then measure the area, vertex
 * positions and index range of the result. Area stands in for shape, since gaps or overlapping
 * triangles would change the sum. One mesh is often built several times, so a build must not keep
 * anything from the one before.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/render/PolylineMesh.h"

namespace {

using engine::PolylineMesh;
using engine::Vec2;

const Vec2 kViewMin{0, 0};
const Vec2 kViewMax{200, 100};

// Half the absolute cross product of two edges, so the winding order of the triangle does not
// matter.
float TriangleArea(Vec2 a, Vec2 b, Vec2 c) {
    return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

float MeshArea(const PolylineMesh& m) {
    float area = 0;
    const auto& v = m.vertices();
    const auto& i = m.indices();
    // Comparing k + 2 with the size avoids an unsigned wrap on an empty mesh. Overlapping
    // triangles are counted twice.
    for (size_t k = 0; k + 2 < i.size(); k += 3) area += TriangleArea(v[i[k]], v[i[k + 1]], v[i[k + 2]]);
    return area;
}

// Distance from p to the nearest of the polyline's points.
float NearestPointDistance(Vec2 p, const std::vector<Vec2>& pts) {
    float best = 1e9f;
    for (Vec2 q : pts) best = std::min(best, (p - q).Length());
    return best;
}

TEST(PolylineMesh, StraightSegmentIsARectangleOfTheWidth) {
    PolylineMesh m;
    m.Build({{10, 50}, {110, 50}}, 6, kViewMin, kViewMax);
    // Two triangles, six indices. The edges lie 3 either side of y = 50, at 47 and 53.
    ASSERT_EQ(m.indices().size(), 6u);
    EXPECT_NEAR(MeshArea(m), 100 * 6, 1e-3);
    for (Vec2 v : m.vertices()) EXPECT_NEAR(std::abs(v.y - 50), 3, 1e-4);
}

TEST(PolylineMesh, JoinsStayNearTheirPointWhateverTheTurn) {
    struct Case {
        const char* name;
        std::vector<Vec2> points;
    };
    const Case cases[] = {
        {"right angle", {{20, 20}, {100, 20}, {100, 90}}},
        {"gentle", {{20, 20}, {100, 30}, {180, 30}}},
        {"hairpin", {{20, 48}, {150, 50}, {20, 52}}},
        {"reversal", {{20, 50}, {150, 50}, {20, 50}}},
        {"zigzag", {{10, 10}, {40, 90}, {70, 10}, {100, 90}, {130, 10}}},
    };
    const float width = 8, half = width / 2;
    for (const Case& c : cases) {
        PolylineMesh m;
        m.Build(c.points, width, kViewMin, kViewMax);
        ASSERT_FALSE(m.indices().empty()) << c.name;
        for (Vec2 v : m.vertices()) {
            // No vertex is further from its point than a mitre at the limit.
            EXPECT_LE(NearestPointDistance(v, c.points), half * PolylineMesh::kMiterLimit + 1e-3f) << c.name;
        }
        // A negative index turns into a huge value in the cast, so this one comparison catches
        // both ends of the range.
        for (int i : m.indices()) ASSERT_LT(static_cast<size_t>(i), m.vertices().size()) << c.name;
    }
}

TEST(PolylineMesh, RightAngleIsMitredToAFullCorner) {
    PolylineMesh m;
    // The outer corner is at (105, 15). The first bar covers x 20 to 105, and the second adds y 25
    // to 90, so the shared square is counted once. That corner lies about 7.07 from the point,
    // 1.42 half widths, which the mitre limit has to allow.
    m.Build({{20, 20}, {100, 20}, {100, 90}}, 10, kViewMin, kViewMax);
    // Two 5-wide bars meeting in a square corner: 85 x 10 plus 10 x 75 minus nothing missing.
    EXPECT_NEAR(MeshArea(m), 85 * 10 + 65 * 10, 1e-2);
}

TEST(PolylineMesh, RepeatedPointsAndDegenerateInputGiveNoBrokenTriangles) {
    PolylineMesh m;
    // Coinciding points give no direction to offset from; normalising a zero-length segment would
    // divide by zero.
    m.Build({{20, 50}, {20, 50}, {20, 50}}, 4, kViewMin, kViewMax);
    EXPECT_TRUE(m.indices().empty());
    m.Build({{20, 50}}, 4, kViewMin, kViewMax);
    EXPECT_TRUE(m.indices().empty());
    m.Build({{20, 50}, {120, 50}}, 0, kViewMin, kViewMax);
    EXPECT_TRUE(m.indices().empty());

    // The repeats at both ends must collapse, leaving one segment of 100 by 4.
    m.Build({{20, 50}, {20, 50}, {120, 50}, {120, 50}}, 4, kViewMin, kViewMax);
    EXPECT_NEAR(MeshArea(m), 100 * 4, 1e-3);
    for (Vec2 v : m.vertices()) EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y));
}

TEST(PolylineMesh, SegmentsOffTheViewportAreLeftOut) {
    // A long trail that leaves the screen and comes back: only the visible stretches are built.
    std::vector<Vec2> trail;
    // Runs from x = -1000 to 2000. The segments from -10 to 200 make seven, and one more touches
    // the right edge at 200.
    for (int i = 0; i <= 100; ++i) trail.push_back({-1000.0f + 30.0f * i, 50});
    PolylineMesh m;
    m.Build(trail, 4, kViewMin, kViewMax);
    const size_t visibleSegments = m.indices().size() / 6;
    // 30-unit steps over a 200-wide screen: about 7 segments touch it, not 100.
    EXPECT_GE(visibleSegments, 7u);
    EXPECT_LE(visibleSegments, 10u);
    // Segments that cross the edge keep their full length of 30; clipping them to the viewport
    // would make the area smaller.
    EXPECT_NEAR(MeshArea(m), visibleSegments * 30 * 4, 1e-2);

    // The mesh still holds the visible trail here, so this also shows that a build with nothing
    // visible clears the old triangles.
    m.Build({{-100, -100}, {-50, -200}}, 4, kViewMin, kViewMax);
    EXPECT_TRUE(m.indices().empty());
}

}  // namespace
