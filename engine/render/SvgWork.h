#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// How much drawing an SVG asks of the rasteriser, read from the text without drawing it. The
// rasteriser runs on the main thread and cannot be stopped, and its cost is not its file size:
// 130 bytes of dashes a hundred-thousandth of a unit long run for minutes, and a few thousand
// shapes over the whole picture for as long. So a sprite's SVG is scanned first and refused when
// the work passes caps far above what any of the game's own pictures need.
struct SvgWork {
    size_t elements = 0;
    int depth = 0;
    // Dashes all dashed strokes are cut into: each shape's outline length over its dash pattern.
    double dashes = 0;
    // Shapes times the share of the picture each covers (its box, clipped to the picture): the
    // pixels the rasteriser fills, per pixel of the picture.
    double coverage = 0;
    // Shapes the rasteriser walks the whole picture for (fills and strokes each count once).
    size_t passes = 0;

    static SvgWork Scan(std::string_view svgText);

    // The game's own pictures have at most 58 elements nested 4 deep, 16 dashes, a coverage of
    // 4.5 and 58 passes. The rasteriser takes about 16 ns a filled pixel, 0.04 ns a walked one
    // and 8 us a dash: at the largest texture (4096 x 4096) every cap below is a few seconds at
    // most, and at the sizes sprites are drawn a fraction of one.
    static constexpr size_t kMaxElements = 4000;
    static constexpr int kMaxDepth = 32;
    static constexpr double kMaxDashes = 20000;
    static constexpr double kMaxCoverage = 64;
    // Filled pixels (coverage times the raster's pixels) and pixels walked (passes times them).
    static constexpr double kMaxFilledPixels = 2.5e8;
    static constexpr double kMaxWalkedPixels = 1.0e10;

    // Why drawing it at widthPx x heightPx is refused ("has 280000 elements, more than the 4000
    // a sprite may have"), or nullopt when it may be drawn.
    std::optional<std::string> Refusal(double widthPx, double heightPx) const;
};

}  // namespace engine
