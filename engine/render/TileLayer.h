#pragma once

#include <SDL2/SDL.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Vec.h"
#include "engine/render/Color.h"

namespace engine {

// A picture of part of the world kept in square tiles of kTilePx pixels, laid on the world's
// own axes at a fixed number of pixels per world unit. Shapes are drawn into the tiles once; a
// frame then only composites the tiles it sees (Renderer::DrawTileLayer), whatever the camera's
// turn, so what has been drawn costs the same however much of it there is. Tiles exist only where
// something was drawn. A new scale (the camera zoomed) empties the layer: its owner draws again.
//
// Tiles hold premultiplied colour (what blending onto a cleared tile gives), so compositing is
// the "over" rule on premultiplied pixels.
class TileLayer {
public:
    static constexpr int kTilePx = 256;

    TileLayer();
    ~TileLayer();
    TileLayer(const TileLayer&) = delete;
    TileLayer& operator=(const TileLayer&) = delete;

    // True when the scale changed and the layer was emptied.
    bool SetPixelsPerUnit(float pixelsPerUnit);
    float pixelsPerUnit() const { return ppu_; }
    // Counts every change of the tiles' pictures.
    uint64_t version() const { return version_; }
    void Clear();

    // Fills a quad (world corners BL, TL, TR, BR) into every tile it touches.
    void DrawQuad(const std::array<Vec2, 4>& worldCorners, Color color);
    // Draws a polyline of constant width (world units) into every tile it touches.
    void DrawPolyline(const std::vector<Vec2>& worldPoints, float widthWorld, Color color);

    struct Tile {
        int tx = 0, ty = 0;
        SDL_Surface* surface = nullptr;  // ARGB8888, premultiplied
        SDL_Renderer* painter = nullptr;
        SDL_Texture* texture = nullptr;  // a window renderer's copy, remade when stale
        SDL_Renderer* textureOwner = nullptr;
        bool textureStale = true;
    };
    const std::map<std::pair<int, int>, Tile>& tiles() const { return tiles_; }
    std::map<std::pair<int, int>, Tile>& tiles() { return tiles_; }
    size_t bytes() const { return tiles_.size() * kTilePx * kTilePx * 4; }
    // World corners of a tile: BL, TL, TR, BR.
    std::array<Vec2, 4> TileCorners(int tx, int ty) const;
    // Drops every window texture made for `renderer` (it is going away).
    void ReleaseTextures();

private:
    Tile& TileAt(int tx, int ty);

    float ppu_ = 0;
    uint64_t version_ = 0;
    std::map<std::pair<int, int>, Tile> tiles_;
    std::vector<SDL_Vertex> vertices_;
};

}  // namespace engine
