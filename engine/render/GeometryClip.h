#pragma once

#include <SDL2/SDL.h>

#include <vector>

namespace engine {

// Makes triangles safe for SDL's software rasteriser (the headless frame, the tile layer's
// painters, and any window without a GPU driver). That rasteriser works in 32-bit fixed point:
// a vertex far outside the target overflows its edge functions, and a textured triangle whose
// area times its texel coordinates passes 2^31 samples texels outside the texture, which reads
// outside memory. So before SDL sees triangles that could do either, they are cut to the target,
// and textured ones further along a grid of cells small enough for their texture; the others,
// which SDL already bounds to the target, are drawn whole. Colours and texture
// coordinates are interpolated along the cut edges, so what is drawn inside the target is the
// triangle as it was.
//
// The result is a list of separate triangles, three vertices each, drawn with an index list that
// shares none: SDL's software renderer turns two triangles that share an edge and look like an
// upright rectangle into a plain copy, which would lose a mirrored or quarter-turned image.
class GeometryClip {
public:
    // Side of the grid cells for a texture of texW x texH texels on a target of width x height;
    // 0 when the target itself is small enough (and for no texture).
    static float CellFor(int texW, int texH, float width, float height);

    // Appends to `out` the parts inside 0..width x 0..height (SDL's pixels, y down) of the
    // triangles `indices` name (three a triangle) in `vertices`, cut along cells of `cellPx`
    // when it is above 0. Triangles with a corner that is not a finite number are left out.
    static void Clip(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount, float width,
                     float height, float cellPx, std::vector<SDL_Vertex>& out);

    // Whether SDL's software rasteriser could not take the triangles as they are: a corner far
    // past the target (or not a number), or a textured triangle too large for its texture.
    static bool NeedsCut(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                         float width, float height, int texW, int texH);

    // Clips the triangles to the renderer's target (width x height) and draws them; the texture
    // may be null. Returns what SDL_RenderGeometry returns (0 when nothing was left to draw).
    static int Draw(SDL_Renderer* renderer, SDL_Texture* texture, int texW, int texH, const SDL_Vertex* vertices,
                    int vertexCount, const int* indices, int indexCount, float width, float height);
};

}  // namespace engine
