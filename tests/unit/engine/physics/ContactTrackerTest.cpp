/*
 * Checks the bookkeeping that turns the begin and end calls of single touching pieces into one
 * enter event per pair of ids. Each test feeds Begin and End by hand, with TakeEnters standing for
 * the close of a step: it hands over the new enters and settles which pairs are still known. Where
 * the calls fall relative to TakeEnters therefore decides what a test proves.
 */
#include <gtest/gtest.h>

#include "engine/physics/ContactTracker.h"

using engine::ContactTracker;
using engine::Vec2;

namespace {

using Enters = std::vector<ContactTracker::Enter>;

// Keeps just the two ids of each enter, in order, so that one vector comparison checks both the
// pairs and their sequence.
std::vector<std::pair<ContactTracker::Id, ContactTracker::Id>> Pairs(const Enters& enters) {
    std::vector<std::pair<ContactTracker::Id, ContactTracker::Id>> out;
    for (const auto& e : enters) out.emplace_back(e.a, e.b);
    return out;
}

TEST(ContactTracker, PairWithSeveralTouchingPiecesEntersOnce) {
    ContactTracker t;
    t.Begin(1, 2, false, {1, 0});
    t.Begin(2, 1, false, {2, 0});  // another piece of the same pair, either way round
    const Enters enters = t.TakeEnters();
    ASSERT_EQ(enters.size(), 1u);
    EXPECT_EQ(enters[0].point, (Vec2{1, 0})) << "the pair's first piece gives the point";
    t.End(1, 2);
    EXPECT_TRUE(t.TakeEnters().empty());
    EXPECT_TRUE(t.touching(1, 2)) << "one piece still touches";
}

TEST(ContactTracker, TouchPassingFromOnePieceToAnotherIsNoNewEnter) {
    ContactTracker t;
    t.Begin(1, 2, false, {});
    ASSERT_EQ(t.TakeEnters().size(), 1u);
    // Within one step the old piece ends before the new one begins.
    t.End(1, 2);
    // The pair went from one piece to none and back to one with no TakeEnters in between, so it
    // still counts as the touch already reported.
    t.Begin(1, 2, false, {});
    EXPECT_TRUE(t.TakeEnters().empty());
}

TEST(ContactTracker, PiecesRebuiltBetweenStepsAreNoNewEnter) {
    ContactTracker t;
    t.Begin(1, 2, true, {});
    t.Begin(1, 2, true, {});
    ASSERT_EQ(t.TakeEnters().size(), 1u);
    t.End(1, 2);  // the shape is rebuilt outside the step: every piece ends ...
    t.End(1, 2);
    // The piece count runs 2, 1, 0, 1 here; passing through zero must not by itself make the
    // tracker forget the pair.
    t.Begin(1, 2, true, {});  // ... and the new one begins in the step
    EXPECT_TRUE(t.TakeEnters().empty());
}

TEST(ContactTracker, RebuiltShapeThatNoLongerTouchesLetsTheNextTouchEnter) {
    ContactTracker t;
    t.Begin(1, 2, false, {});
    ASSERT_EQ(t.TakeEnters().size(), 1u);
    t.End(1, 2);
    EXPECT_TRUE(t.TakeEnters().empty());  // a step passes without the pair touching
    EXPECT_EQ(t.pairCount(), 0u);
    t.Begin(1, 2, false, {});
    EXPECT_EQ(t.TakeEnters().size(), 1u);
}

TEST(ContactTracker, TouchBegunAndEndedWithinOneStepIsNotReported) {
    ContactTracker t;
    t.Begin(1, 2, false, {});
    t.End(1, 2);
    EXPECT_TRUE(t.TakeEnters().empty());
    EXPECT_EQ(t.pairCount(), 0u);
}

TEST(ContactTracker, EntersComeInTheOrderTheyBeganWithTheirTriggerFlag) {
    ContactTracker t;
    t.Begin(5, 1, false, {});
    t.Begin(3, 4, true, {});
    t.Begin(2, 1, false, {});
    const Enters enters = t.TakeEnters();
    // Ids come out smaller first, so Begin(5, 1) is expected as {1, 5}. The sequence is that of
    // the Begin calls: sorted by id, {1, 2} would come first.
    const std::vector<std::pair<ContactTracker::Id, ContactTracker::Id>> expected{{1, 5}, {3, 4}, {1, 2}};
    EXPECT_EQ(Pairs(enters), expected);
    EXPECT_FALSE(enters[0].trigger);
    EXPECT_TRUE(enters[1].trigger);
}

TEST(ContactTracker, ForgetsPairsThatStoppedTouching) {
    ContactTracker t;
    for (ContactTracker::Id other = 2; other < 50; ++other) t.Begin(1, other, false, {});
    t.TakeEnters();
    for (ContactTracker::Id other = 2; other < 50; ++other) t.End(1, other);
    // Ids 2 to 49 make 48 pairs, and this second take is the step end by which they must all be
    // gone.
    t.TakeEnters();
    EXPECT_EQ(t.pairCount(), 0u);
}

}  // namespace
