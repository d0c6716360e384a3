/*
 * Tests the point list of a LineRenderer as a queue and as a resizable array, without drawing
 * anything. The fixture attaches the component to an object in an engine's persistent scene. The
 * tests then append at the back, drop from the front or resize, and read the points back by index.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/LineRenderer.h"

namespace {

using engine::LineRenderer;
using engine::Vec3;

// Reduces the line to its x values, enough to identify points that the tests number by x.
std::vector<float> Xs(const LineRenderer& line) {
    std::vector<float> xs;
    for (size_t i = 0; i < line.positionCount(); ++i) xs.push_back(line.GetPosition(i).x);
    return xs;
}

class LineRendererTest : public ::testing::Test {
protected:
    engine::Engine engine;
    // Initialised after engine, which is declared first; the scene must exist before the component
    // can be added.
    LineRenderer& line = engine.scenes().persistentScene().CreateObject("trail").AddComponent<LineRenderer>();
};

TEST_F(LineRendererTest, AppendAndRemoveFrontKeepTheNewestPointsInOrder) {
    struct Step {
        int append;     // points appended, numbered on from the last
        size_t remove;  // then removed from the front
        std::vector<float> expected;
    };
    // The steps build on one another. After 0 to 4 lose their first, 1 to 4 remain; removing three
    // leaves 4; appending 5 to 8 and removing two leaves 6, 7, 8.
    const Step steps[] = {
        {3, 0, {0, 1, 2}}, {2, 1, {1, 2, 3, 4}}, {0, 3, {4}},
        {4, 2, {6, 7, 8}}, {0, 10, {}},  // more than there are: all go
        {1, 0, {9}},
    };
    int next = 0;
    for (const Step& s : steps) {
        for (int i = 0; i < s.append; ++i, ++next) line.AppendPosition({static_cast<float>(next), 0});
        line.RemoveFront(s.remove);
        EXPECT_EQ(Xs(line), s.expected) << "after appending up to " << next - 1;
    }
}

TEST_F(LineRendererTest, BoundedTrailKeepsTheLastPoints) {
    // How a car trail is used: append each frame, drop the oldest beyond a limit.
    constexpr size_t kLimit = 100;
    for (int i = 0; i < 5000; ++i) {
        line.AppendPosition({static_cast<float>(i), static_cast<float>(-i)});
        // The check matters because the counts are unsigned: with one point, 1 - 100 would wrap to
        // a huge number and the whole trail would be removed.
        if (line.positionCount() > kLimit) line.RemoveFront(line.positionCount() - kLimit);
    }
    ASSERT_EQ(line.positionCount(), kLimit);
    EXPECT_EQ(line.GetPosition(0), (Vec3{4900, -4900}));
    EXPECT_EQ(line.GetPosition(kLimit - 1), (Vec3{4999, -4999}));
}

TEST_F(LineRendererTest, SetPositionCountGrowsWithOriginsAndShrinksFromTheBack) {
    line.SetPositions({{1, 1}, {2, 2}, {3, 3}});
    line.SetPositionCount(5);
    EXPECT_EQ(line.GetPosition(2), (Vec3{3, 3}));
    EXPECT_EQ(line.GetPosition(4), (Vec3{}));
    line.SetPosition(4, {9, 9});
    EXPECT_EQ(line.GetPosition(4), (Vec3{9, 9}));
    // Cuts from the back, so the oldest points 1 and 2 survive, the opposite end from RemoveFront.
    line.SetPositionCount(2);
    EXPECT_EQ(Xs(line), (std::vector<float>{1, 2}));
    line.SetPositions({});
    EXPECT_EQ(line.positionCount(), 0u);
}

}  // namespace
