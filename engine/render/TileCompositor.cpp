#include "engine/render/TileCompositor.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/render/TileLayer.h"

namespace engine {

void TileCompositor::Composite(SDL_Surface* frame, const SDL_Surface* tile, const std::array<Vec2, 4>& screenUp,
                               int frameHeight) {
    constexpr int T = TileLayer::kTilePx;
    // Screen (x right, row down) of the tile's corners: BL, TL, TR, BR.
    std::array<Vec2, 4> c{};
    for (size_t i = 0; i < 4; ++i) c[i] = {screenUp[i].x, static_cast<float>(frameHeight) - screenUp[i].y};
    // Tile texel (u right, v down) = origin + x * du + row * dv, from TL (0,0), TR (T,0), BL (0,T).
    const Vec2 ex = c[2] - c[1], ey = c[0] - c[1];
    const float det = ex.x * ey.y - ex.y * ey.x;
    if (std::abs(det) < 1e-6f) return;
    // Inverse of [ex ey] scaled by T.
    const float ixx = ey.y / det * T, ixy = -ey.x / det * T;
    const float iyx = -ex.y / det * T, iyy = ex.x / det * T;
    float minX = c[0].x, maxX = c[0].x, minY = c[0].y, maxY = c[0].y;
    for (const Vec2& p : c) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const int y0 = std::max(0, static_cast<int>(std::floor(minY)));
    const int y1 = std::min(frame->h - 1, static_cast<int>(std::ceil(maxY)));
    const int xLo = std::max(0, static_cast<int>(std::floor(minX)));
    const int xHi = std::min(frame->w - 1, static_cast<int>(std::ceil(maxX)));
    if (y0 > y1 || xLo > xHi) return;
    const auto* src = static_cast<const Uint32*>(tile->pixels);
    const int srcPitch = tile->pitch / 4;
    // The frame is walked in small blocks, so the texels a block reads stay in the cache however
    // the tile is turned (a row-by-row walk of a turned tile reads a new texel row every few
    // pixels).
    constexpr int kBandRows = 16;
    constexpr int kBlockCols = 64;
    struct RowSpan {
        int xa, xb;
        int32_t u, v;  // 16.16 at xa
    };
    std::array<RowSpan, kBandRows> spans{};
    auto fixed = [](float f) { return static_cast<int32_t>(std::lround(f * 65536.0f)); };
    const int32_t du = fixed(ixx), dv = fixed(iyx);
    for (int band = y0; band <= y1; band += kBandRows) {
        const int rows = std::min(kBandRows, y1 - band + 1);
        int bandLo = xHi + 1, bandHi = xLo - 1;
        for (int r = 0; r < rows; ++r) {
            const float py = static_cast<float>(band + r) + 0.5f - c[1].y;
            // u(x) = (x + 0.5 - c1.x) * ixx + py * ixy, v(x) = (x + 0.5 - c1.x) * iyx + py * iyy.
            const float u0 = (0.5f - c[1].x) * ixx + py * ixy;
            const float v0 = (0.5f - c[1].x) * iyx + py * iyy;
            // The x range where 0 <= u < T and 0 <= v < T.
            float lo = static_cast<float>(xLo), hi = static_cast<float>(xHi) + 1;
            auto clip = [&](float start, float step) {
                if (std::abs(step) < 1e-9f) {
                    if (start < 0 || start >= T) hi = lo - 1;
                    return;
                }
                float a = (0 - start) / step, b = (T - start) / step;
                if (a > b) std::swap(a, b);
                lo = std::max(lo, a);
                hi = std::min(hi, b);
            };
            clip(u0, ixx);
            clip(v0, iyx);
            RowSpan& sp = spans[static_cast<size_t>(r)];
            sp.xa = std::max(xLo, static_cast<int>(std::ceil(lo - 0.5f)));
            sp.xb = std::min(xHi, static_cast<int>(std::floor(hi - 0.5f)));
            sp.u = fixed(u0 + static_cast<float>(sp.xa) * ixx);
            sp.v = fixed(v0 + static_cast<float>(sp.xa) * iyx);
            if (sp.xa <= sp.xb) {
                bandLo = std::min(bandLo, sp.xa);
                bandHi = std::max(bandHi, sp.xb);
            }
        }
        for (int x0 = bandLo; x0 <= bandHi; x0 += kBlockCols) {
            const int x1 = std::min(bandHi, x0 + kBlockCols - 1);
            for (int r = 0; r < rows; ++r) {
                const RowSpan& sp = spans[static_cast<size_t>(r)];
                const int xa = std::max(sp.xa, x0), xb = std::min(sp.xb, x1);
                if (xa > xb) continue;
                auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(frame->pixels) +
                                                      static_cast<ptrdiff_t>(band + r) * frame->pitch);
                int32_t u = sp.u + (xa - sp.xa) * du, v = sp.v + (xa - sp.xa) * dv;
                for (int x = xa; x <= xb; ++x, u += du, v += dv) {
                    // The span is exact up to rounding: an index one past the edge is caught here.
                    const auto iu = static_cast<uint32_t>(u >> 16), iv = static_cast<uint32_t>(v >> 16);
                    if (iu >= static_cast<uint32_t>(T) || iv >= static_cast<uint32_t>(T)) continue;
                    const Uint32 s = src[iv * static_cast<uint32_t>(srcPitch) + iu];
                    const Uint32 a = s >> 24;
                    if (a == 0) continue;
                    if (a == 255) {
                        row[x] = s;
                        continue;
                    }
                    const Uint32 d = row[x];
                    const Uint32 k = 255 - a;
                    // Per channel: src + dst * (1 - a), rounded.
                    auto ch = [&](int shift) {
                        const Uint32 dc = (d >> shift) & 0xff;
                        const Uint32 m = dc * k + 128;
                        return std::min<Uint32>(255, ((s >> shift) & 0xff) + ((m + (m >> 8)) >> 8));
                    };
                    row[x] = 0xff000000u | (ch(16) << 16) | (ch(8) << 8) | ch(0);
                }
            }
        }
    }
}

}  // namespace engine
