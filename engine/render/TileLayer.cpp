/*
 * Paints shapes into a sparse map of square surfaces, each with its own software renderer. A draw
 * call takes the bounding box of its world points, walks the tiles under it, moves the points into
 * each tile's pixels and hands the triangles to GeometryClip. A painted tile is marked stale and
 * raises version_. The scale starts at zero, and drawing is ignored until SetPixelsPerUnit has
 * been given a positive one.
 */
#include "engine/render/TileLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/GeometryClip.h"
#include "engine/render/PolylineMesh.h"

namespace engine {

TileLayer::TileLayer() = default;

TileLayer::~TileLayer() {
    Clear();
}

// A painter draws into its tile's surface, so it goes before the surface does. The texture belongs
// to another renderer, which must still exist here, because SDL frees a renderer's textures along
// with it.
void TileLayer::Clear() {
    for (auto& [key, t] : tiles_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        if (t.painter) SDL_DestroyRenderer(t.painter);
        if (t.surface) SDL_FreeSurface(t.surface);
    }
    tiles_.clear();
    ++version_;
}

// Surfaces stay, so a texture can be made again without redrawing the shapes. The pictures are
// unchanged, which is why version_ is left alone.
void TileLayer::ReleaseTextures() {
    for (auto& [key, t] : tiles_) {
        if (t.texture) SDL_DestroyTexture(t.texture);
        t.texture = nullptr;
        t.textureOwner = nullptr;
        t.textureStale = true;
    }
}

bool TileLayer::SetPixelsPerUnit(float pixelsPerUnit) {
    // Written as a negation so that NaN is turned away along with zero and negative scales.
    if (!(pixelsPerUnit > 0) || pixelsPerUnit == ppu_) return false;
    Clear();
    ppu_ = pixelsPerUnit;
    return true;
}

// World y grows upward, so y0 is the bottom edge. At 64 pixels per unit a tile is 4 units wide,
// and tile (1, -1) covers x 4 to 8 and y -4 to 0.
std::array<Vec2, 4> TileLayer::TileCorners(int tx, int ty) const {
    const float s = kTilePx / ppu_;
    const float x0 = static_cast<float>(tx) * s, y0 = static_cast<float>(ty) * s;
    return {Vec2{x0, y0}, Vec2{x0, y0 + s}, Vec2{x0 + s, y0 + s}, Vec2{x0 + s, y0}};
}

TileLayer::Tile& TileLayer::TileAt(int tx, int ty) {
    // A tile whose painter could not be made stays in the map, so the failure is logged once and
    // not retried until Clear; callers have to test painter.
    auto [it, made] = tiles_.try_emplace({tx, ty});
    Tile& t = it->second;
    if (made) {
        t.tx = tx;
        t.ty = ty;
        t.surface = SDL_CreateRGBSurfaceWithFormat(0, kTilePx, kTilePx, 32, SDL_PIXELFORMAT_ARGB8888);
        if (t.surface) {
            SDL_FillRect(t.surface, nullptr, 0);
            t.painter = SDL_CreateSoftwareRenderer(t.surface);
        }
        if (!t.painter) {
            Log::Warning(std::string("tile layer: cannot make a tile: ") + SDL_GetError());
        } else {
            // This mode multiplies the source colour by its alpha: half-opaque white on the
            // cleared tile leaves about 128 in all four channels.
            SDL_SetRenderDrawBlendMode(t.painter, SDL_BLENDMODE_BLEND);
        }
    }
    return t;
}

void TileLayer::DrawQuad(const std::array<Vec2, 4>& worldCorners, Color color) {
    if (!(ppu_ > 0) || color.a <= 0) return;
    Vec2 lo = worldCorners[0], hi = worldCorners[0];
    for (const Vec2& p : worldCorners) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float s = kTilePx / ppu_;
    const SDL_Color c{static_cast<Uint8>(std::lround(Clamp01(color.r) * 255)),
                      static_cast<Uint8>(std::lround(Clamp01(color.g) * 255)),
                      static_cast<Uint8>(std::lround(Clamp01(color.b) * 255)),
                      static_cast<Uint8>(std::lround(Clamp01(color.a) * 255))};
    static constexpr int kIndices[6] = {0, 1, 2, 0, 2, 3};
    // floor, not a bare cast, keeps negative coordinates in the right tile: with 4-unit tiles, y =
    // -1 gives -0.25 and so tile -1, where a cast would give 0.
    for (int ty = static_cast<int>(std::floor(lo.y / s)); ty <= static_cast<int>(std::floor(hi.y / s));
         ++ty) {
        for (int tx = static_cast<int>(std::floor(lo.x / s)); tx <= static_cast<int>(std::floor(hi.x / s));
             ++tx) {
            Tile& t = TileAt(tx, ty);
            if (!t.painter) continue;
            SDL_Vertex v[4];
            for (int i = 0; i < 4; ++i) {
                const Vec2 w = worldCorners[static_cast<size_t>(i)];
                // Subtracting from the tile's top edge flips y: at 64 pixels per unit in tile row
                // 0, world y 1 lands on 256 - 64 = 192.
                v[i] = SDL_Vertex{{w.x * ppu_ - static_cast<float>(tx * kTilePx),
                                   static_cast<float>((ty + 1) * kTilePx) - w.y * ppu_},
                                  c,
                                  {0, 0}};
            }
            GeometryClip::Draw(t.painter, nullptr, 0, 0, v, 4, kIndices, 6, kTilePx, kTilePx);
            // SDL may queue draw commands; flushing puts the pixels in the surface before other
            // code reads it.
            SDL_RenderFlush(t.painter);
            t.textureStale = true;
            ++version_;
        }
    }
}

void TileLayer::DrawPolyline(const std::vector<Vec2>& worldPoints, float widthWorld, Color color) {
    if (worldPoints.size() < 2 || !(ppu_ > 0) || !(widthWorld > 0) || color.a <= 0) return;
    Vec2 lo = worldPoints[0], hi = worldPoints[0];
    for (const Vec2& p : worldPoints) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    // Joins reach a mitre's length past the points.
    const float margin = widthWorld * 0.5f * PolylineMesh::kMiterLimit + 2.0f / ppu_;
    const float s = kTilePx / ppu_;
    const int tx0 = static_cast<int>(std::floor((lo.x - margin) / s));
    const int tx1 = static_cast<int>(std::floor((hi.x + margin) / s));
    const int ty0 = static_cast<int>(std::floor((lo.y - margin) / s));
    const int ty1 = static_cast<int>(std::floor((hi.y + margin) / s));
    const auto r = static_cast<Uint8>(std::lround(Clamp01(color.r) * 255));
    const auto g = static_cast<Uint8>(std::lround(Clamp01(color.g) * 255));
    const auto b = static_cast<Uint8>(std::lround(Clamp01(color.b) * 255));
    const auto a = static_cast<Uint8>(std::lround(Clamp01(color.a) * 255));
    std::vector<Vec2> local(worldPoints.size());
    PolylineMesh mesh;
    for (int ty = ty0; ty <= ty1; ++ty) {
        for (int tx = tx0; tx <= tx1; ++tx) {
            // Tile pixels: x right, y down from the tile's top edge.
            for (size_t i = 0; i < worldPoints.size(); ++i) {
                local[i] = {worldPoints[i].x * ppu_ - static_cast<float>(tx * kTilePx),
                            static_cast<float>((ty + 1) * kTilePx) - worldPoints[i].y * ppu_};
            }
            mesh.Build(local, widthWorld * ppu_, {0, 0},
                       {static_cast<float>(kTilePx), static_cast<float>(kTilePx)});
            // Tiles the line misses end here, before TileAt would create an empty one for them.
            if (mesh.indices().empty()) continue;
            Tile& t = TileAt(tx, ty);
            if (!t.painter) continue;
            vertices_.clear();
            for (const Vec2& v : mesh.vertices())
                vertices_.push_back(SDL_Vertex{{v.x, v.y}, {r, g, b, a}, {0, 0}});
            GeometryClip::Draw(t.painter, nullptr, 0, 0, vertices_.data(), static_cast<int>(vertices_.size()),
                               mesh.indices().data(), static_cast<int>(mesh.indices().size()), kTilePx, kTilePx);
            SDL_RenderFlush(t.painter);
            t.textureStale = true;
            ++version_;
        }
    }
}

}  // namespace engine
