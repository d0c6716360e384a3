/*
 * Checks the splitting of an outline into convex pieces, along with the hull, convexity and
 * crossing tests that belong to it. The main parameterized test judges a split by its properties
 * instead of by exact pieces, so a different but equally good split still passes. Small helpers
 * build outlines and test points independently of the code under test. Outlines without area and
 * outlines that cross themselves have their own tests, since they give no pieces and the hull
 * respectively.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/physics/ConvexDecomposition.h"

using engine::ConvexDecomposition;
using engine::Vec2;
using Polygon = ConvexDecomposition::Polygon;

namespace {

// The corner limit given to Split. It sets the bound for the twenty-cornered circle: each cut adds
// two corners in total, so two cuts give 20 + 4 = 24, just enough for three pieces of eight.
constexpr int kMaxCorners = 8;

// Casts a ray from p towards larger x and flips the answer at each edge it crosses; an odd number
// of crossings means inside. It works for concave outlines and either winding. An empty polygon
// gives false, because the loop never runs.
bool InsidePolygon(Vec2 p, const Polygon& poly) {
    bool inside = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Vec2 a = poly[i], b = poly[j];
        // The first test holds only if the edge's ends lie on different sides of p.y, so
        // horizontal edges are skipped and the division never has a zero divisor. An end exactly
        // at p.y counts as not above, so a corner shared by two edges isn't counted twice when the
        // ray passes through it.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// The plain average of the corners, not weighted by area. For a convex piece it lies within the
// piece, which makes it a fair probe point; poly must not be empty.
Vec2 Centroid(const Polygon& poly) {
    Vec2 sum;
    for (Vec2 p : poly) sum += p;
    return sum / static_cast<float>(poly.size());
}

Polygon Reversed(Polygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// Corners run counter-clockwise from (radius, 0) and lie on the circle itself, so the polygon's
// area is a little below the circle's.
Polygon Circle(int corners, float radius) {
    Polygon p;
    for (int i = 0; i < corners; ++i) {
        const float a = static_cast<float>(i) * 2 * engine::kPi / static_cast<float>(corners);
        p.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    return p;
}

// A car body seen from above with its two mirrors sticking out: concave at four corners.
const Polygon kCarWithMirrors{{-3, 0}, {3, 0},   {3, 10},  {4, 10},  {4, 11},  {3, 11},
                              {3, 16}, {-3, 16}, {-3, 11}, {-4, 11}, {-4, 10}, {-3, 10}};

struct OutlineCase {
    const char* name;
    Polygon outline;
    size_t maxPieces;  // what a decent split needs at most
    // GoogleTest finds this by argument-dependent lookup and prints the case name in its messages.
    friend void PrintTo(const OutlineCase& c, std::ostream* os) { *os << c.name; }
};

class Outlines : public ::testing::TestWithParam<OutlineCase> {};

// The pieces are what the physics shape accepts, and they cover the outline exactly: each lies
// inside it, and their areas add up to its area, so none overlap and nothing is missing.
TEST_P(Outlines, SplitIntoConvexPiecesCoveringTheOutlineExactly) {
    const OutlineCase& c = GetParam();
    const ConvexDecomposition::Result r = ConvexDecomposition::Split(c.outline, kMaxCorners);
    EXPECT_FALSE(r.selfCrossing);
    ASSERT_FALSE(r.pieces.empty());
    EXPECT_LE(r.pieces.size(), c.maxPieces);
    float area = 0;
    for (const Polygon& piece : r.pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), static_cast<size_t>(kMaxCorners));
        EXPECT_TRUE(ConvexDecomposition::IsConvex(piece)) << "pieces are convex and counter-clockwise";
        EXPECT_TRUE(InsidePolygon(Centroid(piece), c.outline));
        area += ConvexDecomposition::SignedArea(piece);
    }
    // The outline may be clockwise and so have a negative area, while the pieces are
    // counter-clockwise and add up positively; fabs makes the two comparable. For the L both sides
    // are 4 + 3 = 7.
    EXPECT_NEAR(area, std::fabs(ConvexDecomposition::SignedArea(c.outline)), 1e-3f);
}

// The last number of each case follows from its shape: the U is a base and two arms, the comb a
// spine and four teeth. The names become part of the test names, so they must be unique and free
// of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Physics, Outlines,
    ::testing::Values(
        OutlineCase{"Square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        OutlineCase{"SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        OutlineCase{"Octagon", Circle(8, 2), 1}, OutlineCase{"TwentyCorners", Circle(20, 2), 3},
        OutlineCase{"L", {{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}, 2},
        OutlineCase{"LClockwise", Reversed({{0, 0}, {4, 0}, {4, 1}, {1, 1}, {1, 4}, {0, 4}}), 2},
        OutlineCase{"U", {{0, 0}, {9, 0}, {9, 6}, {8, 6}, {8, 1}, {1, 1}, {1, 6}, {0, 6}}, 3},
        OutlineCase{"CarWithMirrors", kCarWithMirrors, 3},
        OutlineCase{"Comb",
                    {{0, 0},
                     {7, 0},
                     {7, 3},
                     {6, 3},
                     {6, 1},
                     {5, 1},
                     {5, 3},
                     {4, 3},
                     {4, 1},
                     {3, 1},
                     {3, 3},
                     {2, 3},
                     {2, 1},
                     {1, 1},
                     {1, 3},
                     {0, 3}},
                    5},
        OutlineCase{"Arrow", {{0, 0}, {2, 1}, {0, 2}, {1, 1}}, 2},
        // Corners on straight edges and repeated corners are what hand-made content has.
        OutlineCase{"LWithExtraCorners",
                    {{0, 0}, {2, 0}, {4, 0}, {4, 0}, {4, 1}, {2.5f, 1}, {1, 1}, {1, 4}, {0, 4}, {0, 2}},
                    2},
        OutlineCase{"FarFromOriginInPixels",
                    {{1000, 1000}, {1400, 1000}, {1400, 1100}, {1100, 1100}, {1100, 1400}, {1000, 1400}},
                    2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ConvexDecomposition, ConvexOutlineSmallEnoughStaysOnePieceInItsOwnCorners) {
    const Polygon quad{{0, 0}, {3, 0}, {3, 1}, {0, 1}};
    const auto r = ConvexDecomposition::Split(quad, kMaxCorners);
    ASSERT_EQ(r.pieces.size(), 1u);
    // This compares corner by corner, so the starting corner and the direction have to be kept
    // too.
    EXPECT_EQ(r.pieces[0], quad);
}

struct DegenerateCase {
    const char* name;
    Polygon outline;
    friend void PrintTo(const DegenerateCase& c, std::ostream* os) { *os << c.name; }
};

class NoArea : public ::testing::TestWithParam<DegenerateCase> {};

TEST_P(NoArea, GivesNoPieces) {
    const auto r = ConvexDecomposition::Split(GetParam().outline, kMaxCorners);
    EXPECT_TRUE(r.pieces.empty());
    EXPECT_FALSE(r.selfCrossing);
}

// OnALine runs out to 3 and doubles back to 2, overlapping itself, yet that must not be reported
// as a crossing.
INSTANTIATE_TEST_SUITE_P(Physics, NoArea,
                         ::testing::Values(DegenerateCase{"Empty", {}}, DegenerateCase{"OnePoint", {{1, 1}}},
                                           DegenerateCase{"TwoPoints", {{0, 0}, {1, 1}}},
                                           DegenerateCase{"ThreeTimesTheSame", {{1, 1}, {1, 1}, {1, 1}}},
                                           DegenerateCase{"OnALine", {{0, 0}, {1, 0}, {3, 0}, {2, 0}}},
                                           DegenerateCase{"ZeroScaled", {{0, 0}, {0, 0}, {0, 0}, {0, 0}}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConvexDecomposition, SelfCrossingOutlineFallsBackToItsHull) {
    const auto r = ConvexDecomposition::Split({{0, 0}, {2, 2}, {2, 0}, {0, 2}}, kMaxCorners);
    EXPECT_TRUE(r.selfCrossing);
    ASSERT_EQ(r.pieces.size(), 1u);
    // The hull is the 2 x 2 square, hence 4. The bow tie's own signed area is 0, as its halves
    // wind in opposite directions and cancel out.
    EXPECT_NEAR(ConvexDecomposition::SignedArea(r.pieces[0]), 4, 1e-5f);
}

TEST(ConvexDecomposition, StarDrawnInOneStrokeIsNotConvex) {
    Polygon star;
    // Steps of two visit the corners in the order 0, 2, 4, 1, 3. Every turn goes the same way, so
    // a convexity check that looked at turn directions alone would accept the star.
    for (int i = 0; i < 5; ++i) star.push_back(Circle(5, 1)[(i * 2) % 5]);
    EXPECT_FALSE(ConvexDecomposition::IsConvex(star));
    EXPECT_FALSE(ConvexDecomposition::IsSimple(star));
    EXPECT_TRUE(ConvexDecomposition::IsConvex(Circle(5, 1)));
}

TEST(ConvexDecomposition, HullDropsInnerAndEdgePoints) {
    const Polygon hull =
        ConvexDecomposition::ConvexHull({{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}, {0, 2}});
    // (1, 0) lies on an edge, (1, 1) inside, and (0, 2) is given twice. The comparison also fixes
    // the order: counter-clockwise from (0, 0).
    EXPECT_EQ(hull, (Polygon{{0, 0}, {2, 0}, {2, 2}, {0, 2}}));
}

}  // namespace
