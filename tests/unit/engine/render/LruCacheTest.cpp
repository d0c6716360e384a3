/*
 * Checks which values an LruCache drops, when, and in what order. Put stores values that write
 * their names to a shared list when destroyed, so the tests see actual destruction and not just a
 * missing key. The fixture's budget is 10, and the costs in each test are chosen to cross it at a
 * known insertion.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/LruCache.h"

namespace {

using engine::LruCache;

// A value that records its own destruction, as a texture freeing itself would.
struct Tracked {
    std::string name;
    std::shared_ptr<std::vector<std::string>> freed;
    Tracked(std::string n, std::shared_ptr<std::vector<std::string>> f)
        : name(std::move(n)), freed(std::move(f)) {}
    // Moving leaves the source's freed pointer null, so the temporaries passed on the way into the
    // cache die silently and a name is recorded once, by the last holder.
    Tracked(Tracked&& o) noexcept : name(std::move(o.name)), freed(std::move(o.freed)) {}
    // Assigning over a held value would lose its name without a record, so the cache has to
    // destroy and construct values instead.
    Tracked& operator=(Tracked&&) = delete;
    ~Tracked() {
        if (freed) freed->push_back(name);
    }
};

class LruCacheTest : public ::testing::Test {
protected:
    std::shared_ptr<std::vector<std::string>> freed = std::make_shared<std::vector<std::string>>();
    LruCache<std::string, Tracked> cache{10};

    void Put(const std::string& key, size_t cost) { cache.Insert(key, Tracked(key, freed), cost); }
};

TEST_F(LruCacheTest, EvictsTheLeastRecentlyUsedOnceOverBudget) {
    Put("a", 4);
    Put("b", 4);
    ASSERT_NE(cache.Find("a"), nullptr);  // "b" is now the oldest use
    // The total would be 12, over the budget of 10; dropping "b" alone brings it to 8, so "a" must
    // stay.
    Put("c", 4);
    EXPECT_EQ(*freed, std::vector<std::string>{"b"});
    EXPECT_TRUE(cache.Contains("a"));
    EXPECT_FALSE(cache.Contains("b"));
    EXPECT_TRUE(cache.Contains("c"));
    EXPECT_EQ(cache.cost(), 8u);
}

TEST_F(LruCacheTest, EvictsAsManyAsItTakes) {
    Put("a", 3);
    Put("b", 3);
    Put("c", 3);
    // The total of 18 falls to 15, 12 and then 9 as the old items go, so it takes all three,
    // oldest first.
    Put("big", 9);
    EXPECT_EQ(*freed, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(cache.size(), 1u);
    EXPECT_EQ(cache.cost(), 9u);
}

TEST_F(LruCacheTest, KeepsAnItemLargerThanTheWholeBudget) {
    Put("a", 2);
    // Even an empty cache could not fit 50 into 10, yet the newest item is kept and the cache
    // stays over budget until the next insertion.
    Put("huge", 50);
    ASSERT_NE(cache.Find("huge"), nullptr);
    EXPECT_EQ(cache.Find("huge")->name, "huge");
    EXPECT_FALSE(cache.Contains("a"));
    // The next insertion pushes it out.
    Put("b", 1);
    EXPECT_FALSE(cache.Contains("huge"));
    EXPECT_TRUE(cache.Contains("b"));
}

TEST_F(LruCacheTest, ClearAndShrinkingTheBudgetFreeValues) {
    Put("a", 4);
    Put("b", 4);
    // Eviction happens at once, without waiting for an insertion: 8 is over 5, and dropping the
    // older "a" leaves 4.
    cache.SetBudget(5);
    EXPECT_EQ(*freed, std::vector<std::string>{"a"});
    cache.Clear();
    EXPECT_EQ(*freed, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_EQ(cache.cost(), 0u);
    EXPECT_EQ(cache.Find("b"), nullptr);
}

}  // namespace
