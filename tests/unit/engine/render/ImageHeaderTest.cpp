/*
 * Checks how a picture's dimensions are read from its leading bytes, and how a requested sprite
 * height is rounded up to a texture height that nearby sizes can share. The size cases run from a
 * table of in-memory SVG and PNG data. The bucket tests sweep whole ranges of heights and mostly
 * check bounds, so the rounding steps may change as long as those bounds hold.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "engine/render/ImageHeader.h"
#include "engine/render/SpriteCache.h"

namespace {

using engine::ImageHeader;
using engine::Vec2;

struct SizeCase {
    const char* name;
    std::string bytes;
    // Empty when the bytes must be refused, as opposed to a size of zero.
    std::optional<Vec2> size;
};

TEST(ImageHeader, ReadsTheIntrinsicSize) {
    // The mm case assumes 96 pixels to the inch: 254 mm is 10 inches, so 960. The PNG strings pass
    // an explicit length because they contain zero bytes, which would otherwise end them early. In
    // the 24-byte one the last eight bytes are two big-endian numbers, 0x0100 = 256 and 0x40 = 64.
    const SizeCase cases[] = {
        {"width and height", R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="330">)",
         Vec2{140, 330}},
        {"viewBox only", R"(<svg viewBox="0 0 22 52" xmlns="http://www.w3.org/2000/svg"></svg>)",
         Vec2{22, 52}},
        {"viewBox with commas", R"(<svg viewBox="-5,-5,30,10"></svg>)", Vec2{30, 10}},
        {"px units", R"(<svg width="340px" height="170px"/>)", Vec2{340, 170}},
        {"mm units", R"(<svg width="254mm" height="127mm"/>)", Vec2{960, 480}},
        {"percent falls back to viewBox", R"(<svg width="100%" height="100%" viewBox="0 0 40 20"/>)",
         Vec2{40, 20}},
        {"prolog and comment first",
         "<?xml version=\"1.0\"?>\n<!-- drawn by hand -->\n<!DOCTYPE svg>\n<svg width='8' height='4'>",
         Vec2{8, 4}},
        {"attribute names are whole words", R"(<svg stroke-width="3" data-height="9" width="6" height="2">)",
         Vec2{6, 2}},
        {"multi-line element",
         "<svg\n  xmlns=\"http://www.w3.org/2000/svg\"\n  width=\"10\"\n  height=\"5\"\n>", Vec2{10, 5}},
        {"png header", std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\x01\x00\0\0\0\x40", 24),
         Vec2{256, 64}},
        {"not an image", "hello", std::nullopt},
        {"svg without a size", R"(<svg xmlns="http://www.w3.org/2000/svg"><rect/></svg>)", std::nullopt},
        {"zero size", R"(<svg width="0" height="10" viewBox="0 0 0 10"/>)", std::nullopt},
        {"another root element", R"(<html width="10" height="10">)", std::nullopt},
        {"short png", std::string("\x89PNG\r\n\x1a\n\0\0", 10), std::nullopt},
    };
    for (const SizeCase& c : cases) {
        const std::optional<Vec2> got = ImageHeader::Size(c.bytes);
        // Must be an ASSERT: it ends the test on a mismatch, so c.size is known to hold a value
        // when it is dereferenced below.
        ASSERT_EQ(got.has_value(), c.size.has_value()) << c.name;
        if (got) {
            EXPECT_FLOAT_EQ(got->x, c.size->x) << c.name;
            EXPECT_FLOAT_EQ(got->y, c.size->y) << c.name;
        }
    }
}

TEST(SpriteCacheBucket, BucketsAreNeverSmallerAndAtMostAnEighthLarger) {
    int previous = 0;
    for (int h = 1; h <= 4096; ++h) {
        const int b = engine::SpriteCache::BucketHeight(static_cast<float>(h), 4096);
        ASSERT_GE(b, h);
        ASSERT_EQ(b % 16, 0) << h;
        // Below 128 the flat 15 applies, just enough to reach the next multiple of 16 (1 becomes
        // 16). At 1000 the allowance is 125.
        ASSERT_LE(b - h, std::max(15, h / 8)) << h;
        ASSERT_GE(b, previous) << h;
        previous = b;
    }
    // Fractional heights round up; the cap wins over the request.
    EXPECT_EQ(engine::SpriteCache::BucketHeight(16.2f, 4096), 32);
    // With the cap in force the result may be smaller than the request, unlike in the sweep above.
    EXPECT_EQ(engine::SpriteCache::BucketHeight(5000, 4096), 4096);
    EXPECT_EQ(engine::SpriteCache::BucketHeight(0, 4096), 16);
}

TEST(SpriteCacheBucket, FewBucketsCoverTheWholeRange) {
    // A sprite zooming from tiny to full screen height must not make thousands of textures.
    std::set<int> buckets;
    for (int h = 1; h <= 1080; ++h)
        buckets.insert(engine::SpriteCache::BucketHeight(static_cast<float>(h), 4096));
    // Plain steps of 16 would already give 68 buckets up to 1080, so the steps have to widen as
    // heights grow.
    EXPECT_LT(buckets.size(), 60u);
}

}  // namespace
