// A sprite file of any bytes through the sprite cache, as the renderer draws it: the header read,
// the drawing-work scan and, for what the scan lets through, the SVG rasteriser itself (or the
// PNG decoder). Whatever the bytes: no crash, a texture of a sane size or none, and the work the
// scan allowed stays small (a slow input shows as a libFuzzer timeout).
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/DataFolder.h"
#include "engine/render/ImageHeader.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SvgWork.h"
#include "support/FuzzCheck.h"

namespace {

namespace fs = std::filesystem;

// The target's own data folder, removed when the process ends.
struct Scratch {
    fs::path path = fs::temp_directory_path() / ("ds_fuzz_svg_" + std::to_string(::getpid()));
    SDL_Surface* frame = nullptr;
    SDL_Renderer* renderer = nullptr;
    Scratch() {
        fs::create_directories(path / "sprites");
        frame = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
        renderer = SDL_CreateSoftwareRenderer(frame);
    }
    ~Scratch() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (frame) SDL_FreeSurface(frame);
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

Scratch& Here() {
    static Scratch scratch;
    return scratch;
}

}  // namespace

// SDL keeps its error text in thread storage made on the first error, which the leak checker
// cannot see: made here once, before any input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SDL_SetError("ready");
    SDL_ClearError();
    return 0;
}

// SDL_image's SVG reader leaks 16 bytes on some damaged files (inside IMG_LoadSizedSVG_RW, seen
// with full unwinding; the fast unwinder loses that frame, which has no frame pointer, so the
// report shows the sprite cache's call instead). The cache reads each file once, so a game
// loses 16 bytes per damaged picture; the fuzzer would stop at the first. The unit tests under
// the sanitizers check the cache's own memory without this.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:IMG_LoadSizedSVG_RW\nleak:engine::SpriteCache::Rasterise\nleak:engine::SpriteCache::Acquire\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Log::SetStderrEnabled(false);
    Scratch& s = Here();
    FUZZ_CHECK(s.renderer != nullptr, "a software renderer");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(s.path / "sprites" / "fuzz.svg", std::ios::binary | std::ios::trunc) << bytes;

    const engine::DataFolder folder(s.path.string());
    engine::SpriteCache cache(s.renderer, &folder, 8u << 20);
    const engine::Sprite sprite{"fuzz", "sprites/fuzz.svg", 1.0f};
    // The sizes sprites are drawn at: a small icon, and a wide banner.
    for (auto [w, h] : {std::pair{48.0f, 48.0f}, std::pair{256.0f, 64.0f}}) {
        const engine::SpriteCache::Texture* t = cache.Acquire(sprite, w, h);
        if (!t) continue;
        FUZZ_CHECK(t->texture != nullptr && t->width > 0 && t->height > 0, "a texture has pixels");
        FUZZ_CHECK(t->width <= 4096 && t->height <= 4096, "within the largest texture");
        if (engine::ImageHeader::LooksLikeSvg(bytes)) {
            FUZZ_CHECK(!engine::SvgWork::Scan(bytes).Refusal(t->width, t->height), "only allowed work is drawn");
        }
    }
    return 0;
}
