// The image header reader on any bytes: never crashes, and a size it gives is finite and
// positive (the sprite's aspect is its ratio).
#include <cmath>
#include <cstdint>
#include <string_view>

#include "engine/render/ImageHeader.h"
#include "support/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    (void)engine::ImageHeader::LooksLikeSvg(bytes);
    if (std::optional<engine::Vec2> s = engine::ImageHeader::Size(bytes)) {
        FUZZ_CHECK(std::isfinite(s->x) && std::isfinite(s->y) && s->x > 0 && s->y > 0,
                   "size finite, positive");
        FUZZ_CHECK(std::isfinite(s->x / s->y) && s->x / s->y > 0, "aspect finite, positive");
    }
    return 0;
}
