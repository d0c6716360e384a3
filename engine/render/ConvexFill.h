#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstdint>

namespace engine {

// Fills an opaque convex quad straight into a 32-bit frame, a row span at a time: for a turned
// quad, many times faster than SDL's software triangles, which test every pixel of the
// quad's bounds. A pixel is filled when its centre lies inside, with the edges half-open
// (a centre exactly on the left or top edge is in, on the right or bottom edge out), so that
// quads sharing an edge leave neither a gap nor a pixel drawn twice along it.
class ConvexFill {
public:
    // `corners` in the frame's pixels (y down), in either turning order. False, drawing nothing,
    // when they are not a convex quad with an area or are no numbers: draw those some other way.
    static bool Fill(SDL_Surface* frame, const std::array<SDL_FPoint, 4>& corners, uint32_t argb);
};

}  // namespace engine
