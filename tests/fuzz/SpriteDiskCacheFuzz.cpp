// A kept sprite file read back on any bytes: never crashes, and a picture it gives is within the
// largest texture, as high as asked and, written out again, the very same file.
#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/render/SpriteDiskCache.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // The seeds were made from this text at this height.
    const std::string_view svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"3\"/>";
    constexpr int kHeight = 3;
    if (SDL_Surface* s = engine::SpriteDiskCache::Decode(bytes, svg, kHeight)) {
        FUZZ_CHECK(s->w > 0 && s->w <= engine::SpriteDiskCache::kMaxSidePx, "width within the largest texture");
        FUZZ_CHECK(s->h == kHeight, "the height asked for");
        FUZZ_CHECK(engine::SpriteDiskCache::Encode(svg, kHeight, s) == std::string(bytes), "written out the same");
        SDL_FreeSurface(s);
    }
    return 0;
}
