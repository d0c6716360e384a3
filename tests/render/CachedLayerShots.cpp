#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/TileLayer.h"
#include "tests/scenarios/SessionFixture.h"

namespace {

// How far two screenshots of the same frame are apart.
struct Difference {
    long pixels = 0;     // pixels of the frame
    long differing = 0;  // pixels with a channel off by more than the tolerance
    double meanAbs = 0;  // mean channel difference, 0..255
};

Difference Compare(const std::string& a, const std::string& b, int tolerance) {
    Difference d;
    SDL_Surface* sa = IMG_Load(a.c_str());
    SDL_Surface* sb = IMG_Load(b.c_str());
    if (!sa || !sb || sa->w != sb->w || sa->h != sb->h) {
        ADD_FAILURE() << "cannot compare " << a << " and " << b;
    } else {
        SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_ARGB8888, 0);
        double sum = 0;
        for (int y = 0; y < ca->h; ++y) {
            const auto* ra =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(ca->pixels) + y * ca->pitch);
            const auto* rb =
                reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(cb->pixels) + y * cb->pitch);
            for (int x = 0; x < ca->w; ++x) {
                int worst = 0;
                for (int shift : {0, 8, 16}) {
                    const int diff = std::abs(static_cast<int>((ra[x] >> shift) & 0xff) -
                                              static_cast<int>((rb[x] >> shift) & 0xff));
                    worst = std::max(worst, diff);
                    sum += diff;
                }
                d.differing += worst > tolerance;
                ++d.pixels;
            }
        }
        d.meanAbs = sum / (3.0 * static_cast<double>(d.pixels));
        SDL_FreeSurface(ca);
        SDL_FreeSurface(cb);
    }
    if (sa) SDL_FreeSurface(sa);
    if (sb) SDL_FreeSurface(sb);
    return d;
}

struct CachedLayerShots : scenario::Session {
    std::string ShotNow(const std::string& name) {
        std::filesystem::create_directories(DS_SCREENSHOT_DIR);
        const std::string path = std::string(DS_SCREENSHOT_DIR) + "/" + name + ".png";
        EXPECT_TRUE(game->SaveScreenshot(path)) << path;
        return path;
    }
    void SetTracksCached(bool cached) {
        for (const char* line : {"LineRenderer_1", "LineRenderer_2"})
            Comp<engine::LineRenderer>(line).cacheDrawn = cached;
    }
};

// The tracks drawn from their layer look as they do drawn whole, in a frame with a turned
// camera and a long trail behind the car: the same frame, both ways.
TEST_F(CachedLayerShots, TyreTracksFromTheirLayerLookAsDrawnWhole) {
    Launch("PlayCar", "3_6", {2636, 1080}, R"({"key_legend": "false"})", /*autopilot=*/true);
    // Drawn every few frames, so the layer takes the trail chunk by chunk as in play.
    for (int i = 0; i < 240; ++i) {
        Frames(10);
        game->render().RenderNow();
    }
    const auto& line = Comp<engine::LineRenderer>("LineRenderer_1");
    ASSERT_GT(line.positionCount(), 30u) << "a trail long enough to be drawn into the layer";
    const std::string cached = ShotNow("tracks_cached");
    ASSERT_GT(line.bakedPoints(), 2 * engine::LineRenderer::kBakeChunk) << "in more than one chunk";
    ASSERT_NE(line.layer(), nullptr);
    EXPECT_GT(line.layer()->tiles().size(), 0u);
    SetTracksCached(false);
    const std::string whole = ShotNow("tracks_whole");
    const Difference d = Compare(cached, whole, 20);
    RecordProperty("differingPixels", static_cast<int>(d.differing));
    std::printf("tracks: %ld of %ld pixels differ by more than 20, mean difference %.4f\n", d.differing,
                d.pixels, d.meanAbs);
    // Only the edges of the marks may fall on the other side of a pixel.
    EXPECT_LT(d.differing, d.pixels / 2000) << d.differing << " of " << d.pixels;
    EXPECT_LT(d.meanAbs, 0.2);

    // And the marks are there to compare: without the lines the frame differs where they lie.
    for (const char* l : {"LineRenderer_1", "LineRenderer_2"})
        Comp<engine::LineRenderer>(l).SetEnabled(false);
    const std::string none = ShotNow("tracks_none");
    const Difference marks = Compare(cached, none, 20);
    std::printf("tracks: %ld pixels of marks\n", marks.differing);
    EXPECT_GT(marks.differing, 20 * d.differing + 2000);
}

}  // namespace

namespace {

using FrameShots = CachedLayerShots;

// Leaving out the renderer's own clear (the world pass fills the frame with the camera's
// background first) changes no pixel of a driving frame, nor of the title screen.
TEST_F(FrameShots, OneClearPerFrameDrawsTheSamePicture) {
    struct Case {
        const char* scene;
        const char* stage;
    };
    for (const Case& c : {Case{"PlayCar", "2_2"}, Case{"MainMenu", ""}}) {
        SCOPED_TRACE(c.scene);
        Launch(c.scene, c.stage, {1318, 540});
        Seconds(1);
        const std::string once = ShotNow(std::string("clear_once_") + c.scene);
        game->render().renderer().SetClearEachFrame(true);
        const std::string twice = ShotNow(std::string("clear_twice_") + c.scene);
        game->render().renderer().SetClearEachFrame(false);
        const Difference d = Compare(once, twice, 0);
        EXPECT_EQ(d.differing, 0);
    }
}

}  // namespace
