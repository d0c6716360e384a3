#pragma once

#include "engine/math/Vec.h"

namespace engine {

// An axis-aligned rectangle: the bottom-left corner (x, y) and the extent. Widths and heights
// may be negative when a layout asks for it; min() and max() are then swapped like the layout.
struct Rect {
    float x = 0, y = 0, width = 0, height = 0;

    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr bool operator==(const Rect&) const = default;
};

}  // namespace engine
