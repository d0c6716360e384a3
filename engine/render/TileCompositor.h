#pragma once

#include <array>

#include "engine/math/Vec.h"

struct SDL_Surface;

namespace engine {

// Draws a tile layer's tiles onto the headless frame without SDL's triangle code: a premultiplied
// "over" of one tile, pixel by pixel, the frame's pixel centres mapped back into the tile
// (nearest texel), however the tile is turned. Rows are y down on both surfaces.
class TileCompositor {
public:
    // `screenUp` are the tile's corners BL, TL, TR, BR in screen pixels, y up from the bottom of a
    // frame `frameHeight` rows high.
    static void Composite(SDL_Surface* frame, const SDL_Surface* tile, const std::array<Vec2, 4>& screenUp,
                          int frameHeight);
};

}  // namespace engine
