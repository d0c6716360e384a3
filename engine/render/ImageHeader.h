#pragma once

#include <optional>
#include <string_view>

#include "engine/math/Vec.h"

namespace engine {

// The intrinsic size of an image file from its first bytes, without decoding it: the <svg>
// element's width/height (or its viewBox), or a PNG's header. Sprites need the aspect before the
// first draw, and rasterising an SVG just to learn its shape would waste the work.
class ImageHeader {
public:
    // Size in the file's own units; nullopt when the bytes are neither a sized SVG nor a PNG.
    static std::optional<Vec2> Size(std::string_view fileBytes);
    static std::optional<Vec2> SvgSize(std::string_view svgText);
    static std::optional<Vec2> PngSize(std::string_view pngBytes);
    static bool LooksLikeSvg(std::string_view fileBytes);
};

}  // namespace engine
