// Rasterised sprites kept on disk between runs: a later renderer reads them back with the very
// pixels it would have rasterised, and any file that is not exactly what it should be is a miss.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/SpriteDiskCache.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

using engine::Renderer;
using engine::SpriteDiskCache;
using namespace rendertest;

// At 60 by 40 the picture has the aspect 1.5 that the sprite below is given, and its second colour
// is half see-through, so the kept pixels include partial alpha.
const std::string kSvg = SplitSvg(60, 40, "#d04020", "rgba(30, 90, 200, 0.5)");

// The bytes with the one at `at` changed by `mask`.
std::string Flip(std::string b, size_t at, unsigned char mask) {
    // An offset past the end leaves the bytes as they were. XOR with a nonzero mask is sure to
    // change the byte: 0x40 turns 0x00 into 0x40 and 0x40 into 0x00.
    if (at < b.size()) b.replace(at, 1, 1, static_cast<char>(static_cast<unsigned char>(b[at]) ^ mask));
    return b;
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class SpriteDiskCacheTest : public ::testing::Test {
protected:
    SpriteDiskCacheTest() : data_(dir_.path().string()) {
        WriteFile(dir_.path() / "sprites" / "flag.svg", kSvg);
    }

    // A fresh renderer over the cache folder draws the sprite; its frame and stats.
    std::vector<uint32_t> DrawWithNewRenderer(Renderer::Stats* stats = nullptr) {
        Renderer::Options options;
        options.headless = true;
        options.width = 120;
        options.height = 80;
        options.spriteDiskCacheDir = (dir_.path() / "cache").string();
        // Each call builds its own renderer, so the folder under dir_ is the only thing one call
        // can hand to the next.
        Renderer r(options, &data_);
        const engine::Sprite flag{"flag", "sprites/flag.svg", 1.5f};
        const int id = r.AddPass(0, [&](Renderer& rr) { rr.DrawSprite(flag, Rect(10, 10, 100, 70)); });
        r.RenderFrame();
        // The pass refers to the local sprite, which is destroyed before the renderer, so it is
        // removed here. The frame is already rendered and can still be read.
        r.RemovePass(id);
        std::vector<uint32_t> frame;
        EXPECT_TRUE(r.ReadFrame(frame));
        if (stats) *stats = r.stats();
        return frame;
    }
    std::vector<std::filesystem::path> CacheFiles() {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // With the error code, a cache folder that does not exist gives an empty list instead of
        // an exception.
        for (const auto& e : std::filesystem::directory_iterator(dir_.path() / "cache", ec)) files.push_back(e.path());
        return files;
    }

    // Must stay declared before data_, whose constructor takes this folder's path.
    TempDir dir_;
    engine::DataFolder data_;
};

TEST_F(SpriteDiskCacheTest, ALaterRunReadsTheSpriteBackWithTheSamePixels) {
    Renderer::Stats first, second;
    const std::vector<uint32_t> rasterised = DrawWithNewRenderer(&first);
    EXPECT_EQ(first.spriteDiskLoads, 0u);
    ASSERT_EQ(CacheFiles().size(), 1u) << "the rasterised picture is kept";
    const std::vector<uint32_t> readBack = DrawWithNewRenderer(&second);
    EXPECT_EQ(second.spriteDiskLoads, 1u) << "a later run reads it back";
    EXPECT_TRUE(rasterised == readBack);
}

// A damaged, foreign or stale file is never drawn: the sprite is rasterised again, looks as it
// should, and the file is written anew.
TEST_F(SpriteDiskCacheTest, AFileThatIsNotExactlyThePictureIsAMissAndIsWrittenAgain) {
    const std::vector<uint32_t> good = DrawWithNewRenderer();
    ASSERT_EQ(CacheFiles().size(), 1u);
    const std::filesystem::path file = CacheFiles().front();
    const std::string bytes = ReadAll(file);
    // Keeps the damage below meaningful: with more than 200 bytes the fixed offsets up to 24
    // exist, and the middle byte lies at 100 or later, well clear of them.
    ASSERT_GT(bytes.size(), 200u);
    struct Case {
        const char* what;
        std::function<std::string(std::string)> damage;
    };
    // Each damage starts from the intact bytes, so the cases do not add up. The fixed offsets
    // follow the file's layout and have to move with it, or a case no longer tests what its label
    // says.
    const Case cases[] = {
        {"empty", [](std::string) { return std::string(); }},
        {"another format's magic", [](std::string b) { return Flip(b, 0, 0x20); }},
        {"cut short", [](std::string b) { return b.substr(0, b.size() - 7); }},
        {"a byte too many", [](std::string b) { return b + "!"; }},
        {"a pixel changed", [](std::string b) { return Flip(b, b.size() / 2, 0x40); }},
        {"made from another text", [](std::string b) { return Flip(b, 24, 0x01); }},
        {"another height", [](std::string b) { return Flip(b, 12, 0x01); }},
        {"a width past the largest texture", [](std::string b) { return Flip(b, 10, 0x70); }},
        {"an unknown pixel layout", [](std::string b) { return Flip(b, 16, 0x55); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The stream is a temporary, closed at the end of this statement, so the damaged bytes are
        // on disk before the renderer looks for them.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.damage(bytes);
        Renderer::Stats stats;
        EXPECT_TRUE(DrawWithNewRenderer(&stats) == good);
        // Equal pixels alone would not show a miss; the zero count shows that the frame did not
        // come from the damaged file.
        EXPECT_EQ(stats.spriteDiskLoads, 0u);
        EXPECT_EQ(ReadAll(file), bytes) << "written anew";
    }
}

TEST(SpriteDiskCacheFormat, EncodedPicturesDecodeToTheSamePixelsAndOnlyForTheirOwnText) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 7, 5, 32, SDL_PIXELFORMAT_ABGR8888);
    ASSERT_NE(s, nullptr);
    // Indexing straight through works because a row is 7 * 4 = 28 bytes with no padding. No byte
    // overflows, as the last pixel is 34 * 0x01020304 = 0x22446688, so the 35 pixels all differ
    // and so do the channels within each but the first.
    for (int i = 0; i < 7 * 5; ++i) static_cast<uint32_t*>(s->pixels)[i] = 0x01020304u * static_cast<uint32_t>(i);
    const std::string file = SpriteDiskCache::Encode("<svg/>", 5, s);
    ASSERT_FALSE(file.empty());
    SDL_Surface* back = SpriteDiskCache::Decode(file, "<svg/>", 5);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->format->format, s->format->format);
    // Encoding the decoded surface again and comparing the bytes checks its pixels and size in one
    // step.
    EXPECT_EQ(SpriteDiskCache::Encode("<svg/>", 5, back), file);
    // One added space makes it another text, and below, height 6 asks for another size; either
    // must give null.
    EXPECT_EQ(SpriteDiskCache::Decode(file, "<svg />", 5), nullptr);
    EXPECT_EQ(SpriteDiskCache::Decode(file, "<svg/>", 6), nullptr);
    EXPECT_TRUE(SpriteDiskCache::Encode("<svg/>", 4, s).empty()) << "the picture is not that height";
    SDL_FreeSurface(back);
    SDL_FreeSurface(s);
}

}  // namespace
