/*
 * Checks that text drawn while its font file is missing is reused until the pack source reports a
 * landing, then rendered once more with the real font. The test installs a fake pack source and
 * raises its count by hand, repeating one identical Acquire call so that the render count tells
 * reuse from redraw.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/AssetPacks.h"
#include "engine/render/TextCache.h"
#include "tests/unit/engine/render/support/RenderTestSupport.h"

namespace {

// Packs whose landing the test decides.
class LandingPacks : public engine::AssetPacks {
public:
    uint64_t landed = 0;
    uint64_t landedCount() const override { return landed; }
    bool fetches() const override { return true; }
};

// A web page draws its first frames before a language's font has come; once the font's pack is in,
// what was drawn in the default font in its stead must be drawn again in the font itself.
TEST(TextCachePacksTest, TextDrawnBeforeItsFontArrivedIsDrawnAgainOnceItLands) {
    rendertest::TempDir dir;
    const std::string path = (dir / "NotoSansThai-Regular.ttf");
    auto owned = std::make_unique<LandingPacks>();
    // Taken before the move empties owned, so the test can still change the count.
    LandingPacks* packs = owned.get();
    engine::AssetPacks::SetCurrent(std::move(owned));
    engine::Log::SetStderrEnabled(false);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(surface, nullptr);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ASSERT_NE(renderer, nullptr);
    {
        engine::TextCache cache(renderer, 1u << 20);
        const engine::FontSpec thai{path, 0, 24};
        const std::string text = "\xE0\xB8\xAA\xE0\xB8\xA7\xE0\xB8\xB1\xE0\xB8\xAA\xE0\xB8\x94\xE0\xB8\xB5";
        auto opened = [&] {
            // An opened file is listed as its path, '#' and the face index, here 0 from the spec.
            const auto& files = cache.openedFontFiles();
            return std::find(files.begin(), files.end(), path + "#0") != files.end();
        };
        ASSERT_NE(cache.Acquire(text, thai, 0, engine::TextAlign::Left, false), nullptr);
        EXPECT_EQ(cache.renders(), 1u);
        EXPECT_FALSE(opened());

        // The file now exists but landed is still 0, so its mere presence on disk must not cause a
        // redraw.
        std::filesystem::copy_file("/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf", path);
        cache.Acquire(text, thai, 0, engine::TextAlign::Left, false);
        EXPECT_EQ(cache.renders(), 1u) << "nothing landed: the drawn text is reused";

        packs->landed = 1;
        ASSERT_NE(cache.Acquire(text, thai, 0, engine::TextAlign::Left, false), nullptr);
        EXPECT_EQ(cache.renders(), 2u) << "drawn again once the pack landed";
        EXPECT_TRUE(opened()) << "with the font that came";
        // The count stays at 1, so one landing costs one redraw, not one per call.
        cache.Acquire(text, thai, 0, engine::TextAlign::Left, false);
        EXPECT_EQ(cache.renders(), 2u);
        cache.Release();
    }
    // The cache's scope has ended before its renderer goes; the surface the software renderer
    // draws into is freed after it.
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    engine::AssetPacks::SetCurrent(nullptr);
    engine::Log::SetStderrEnabled(true);
}

}  // namespace
