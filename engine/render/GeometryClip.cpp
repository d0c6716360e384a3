#include "engine/render/GeometryClip.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>

namespace engine {
namespace {

// A corner while it is cut: position, texture coordinate and colour, in doubles so that a corner
// thousands of pixels away still gives exact cuts near the target.
struct Corner {
    double x, y, u, v, r, g, b, a;
};

// A triangle cut by four lines of the target and four of a cell keeps at most 3 + 8 corners.
constexpr size_t kMaxCorners = 16;

struct Polygon {
    std::array<Corner, kMaxCorners> c{};
    size_t n = 0;
};

Corner FromSdl(const SDL_Vertex& v) {
    auto d = [](Uint8 c) { return static_cast<double>(c); };
    return {v.position.x, v.position.y, v.tex_coord.x, v.tex_coord.y, d(v.color.r), d(v.color.g), d(v.color.b),
            d(v.color.a)};
}

Uint8 ColorByte(double c) {
    return static_cast<Uint8>(std::clamp(std::lround(c), 0L, 255L));
}

SDL_Vertex ToSdl(const Corner& c) {
    // Texture coordinates stay inside 0..1, which SDL insists on, however the cut rounded.
    return SDL_Vertex{{static_cast<float>(c.x), static_cast<float>(c.y)},
                      {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)},
                      {std::clamp(static_cast<float>(c.u), 0.0f, 1.0f), std::clamp(static_cast<float>(c.v), 0.0f, 1.0f)}};
}

double Along(const Corner& c, bool onX) {
    return onX ? c.x : c.y;
}

// Where the edge p-q crosses the line x = at (or y = at). The edge is always taken in the same
// direction, so the two triangles that share it get the very same corner: no gap and no pixel
// drawn twice along a cut.
Corner Cross(Corner p, Corner q, bool onX, double at) {
    if (std::tie(q.x, q.y, q.u, q.v) < std::tie(p.x, p.y, p.u, p.v)) std::swap(p, q);
    const double t = (at - Along(p, onX)) / (Along(q, onX) - Along(p, onX));
    auto mix = [t](double a, double b) { return a + (b - a) * t; };
    Corner c{mix(p.x, q.x), mix(p.y, q.y), mix(p.u, q.u), mix(p.v, q.v),
             mix(p.r, q.r), mix(p.g, q.g), mix(p.b, q.b), mix(p.a, q.a)};
    (onX ? c.x : c.y) = at;
    return c;
}

// Keeps the part of the polygon on one side of x = at (or y = at): the side above it when
// `keepAbove`.
Polygon Cut(const Polygon& in, bool onX, double at, bool keepAbove) {
    Polygon out;
    if (in.n == 0) return out;
    auto inside = [&](const Corner& c) { return keepAbove ? Along(c, onX) >= at : Along(c, onX) <= at; };
    for (size_t i = 0; i < in.n; ++i) {
        const Corner& cur = in.c[i];
        const Corner& prev = in.c[(i + in.n - 1) % in.n];
        const bool curIn = inside(cur), prevIn = inside(prev);
        if (curIn != prevIn && out.n < kMaxCorners) out.c[out.n++] = Cross(prev, cur, onX, at);
        if (curIn && out.n < kMaxCorners) out.c[out.n++] = cur;
    }
    return out;
}

Polygon CutToBox(const Polygon& in, double x0, double y0, double x1, double y1) {
    return Cut(Cut(Cut(Cut(in, true, x0, true), true, x1, false), false, y0, true), false, y1, false);
}

// The polygon (convex, as every cut of a triangle is) as a fan of triangles; slivers with no
// area are left out.
void Emit(const Polygon& p, std::vector<SDL_Vertex>& out) {
    if (p.n < 3) return;
    const SDL_Vertex first = ToSdl(p.c[0]);
    for (size_t i = 1; i + 1 < p.n; ++i) {
        const Corner& b = p.c[i];
        const Corner& c = p.c[i + 1];
        const double area = (b.x - p.c[0].x) * (c.y - p.c[0].y) - (b.y - p.c[0].y) * (c.x - p.c[0].x);
        if (std::abs(area) < 1e-9) continue;
        out.push_back(first);
        out.push_back(ToSdl(b));
        out.push_back(ToSdl(c));
    }
}

bool Finite(const SDL_Vertex& v) {
    return std::isfinite(v.position.x) && std::isfinite(v.position.y) && std::isfinite(v.tex_coord.x) &&
           std::isfinite(v.tex_coord.y);
}

// The rasteriser's triangle area is 8 times the area in pixels (two bits of fixed point on each
// axis), and it multiplies that by a corner's texel coordinate in a 32-bit int: this keeps the
// product within half of that range.
constexpr double kAreaTimesTexelLimit = static_cast<double>(1u << 30);

}  // namespace

float GeometryClip::CellFor(int texW, int texH, float width, float height) {
    if (texW <= 0 && texH <= 0) return 0;
    const double texel = static_cast<double>(std::max(texW, texH)) + 1.0;
    // A triangle inside a w x h box has at most half its area: 4 w h in the rasteriser's units.
    const double target = 4.0 * std::max(1.0f, width) * std::max(1.0f, height);
    if (target * texel <= kAreaTimesTexelLimit) return 0;
    const double side = std::floor(std::sqrt(kAreaTimesTexelLimit / (4.0 * texel)));
    return static_cast<float>(std::max(8.0, side));
}

void GeometryClip::Clip(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                        float width, float height, float cellPx, std::vector<SDL_Vertex>& out) {
    if (!vertices || !indices || !(width > 0) || !(height > 0)) return;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        Polygon tri;
        bool usable = true;
        for (int k = 0; k < 3; ++k) {
            const int i = indices[t + k];
            if (i < 0 || i >= vertexCount || !Finite(vertices[i])) {
                usable = false;
                break;
            }
            tri.c[tri.n++] = FromSdl(vertices[i]);
        }
        if (!usable) continue;
        const Polygon inTarget = CutToBox(tri, 0, 0, width, height);
        if (inTarget.n < 3) continue;
        if (!(cellPx > 0)) {
            Emit(inTarget, out);
            continue;
        }
        double minX = inTarget.c[0].x, maxX = minX, minY = inTarget.c[0].y, maxY = minY;
        for (size_t i = 1; i < inTarget.n; ++i) {
            minX = std::min(minX, inTarget.c[i].x);
            maxX = std::max(maxX, inTarget.c[i].x);
            minY = std::min(minY, inTarget.c[i].y);
            maxY = std::max(maxY, inTarget.c[i].y);
        }
        const double s = cellPx;
        for (double cx = std::floor(minX / s) * s; cx < maxX; cx += s) {
            const Polygon column = Cut(Cut(inTarget, true, cx, true), true, cx + s, false);
            if (column.n < 3) continue;
            for (double cy = std::floor(minY / s) * s; cy < maxY; cy += s) {
                Emit(Cut(Cut(column, false, cy, true), false, cy + s, false), out);
            }
        }
    }
}

bool GeometryClip::NeedsCut(const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                            float width, float height, int texW, int texH) {
    // The rasteriser's edge functions multiply coordinate differences (two bits of fixed point)
    // in an int: corners this far past the target keep them well inside its range.
    const double margin = std::max(0.0, std::min(8192.0, (20000.0 - std::max(width, height)) / 2));
    const double texel = static_cast<double>(std::max(texW, texH)) + 1.0;
    for (int t = 0; t + 2 < indexCount; t += 3) {
        std::array<const SDL_Vertex*, 3> c{};
        for (int k = 0; k < 3; ++k) {
            const int i = indices[t + k];
            if (i < 0 || i >= vertexCount || !Finite(vertices[i])) return true;
            const SDL_Vertex& v = vertices[i];
            if (v.position.x < -margin || v.position.y < -margin || v.position.x > width + margin ||
                v.position.y > height + margin)
                return true;
            c[static_cast<size_t>(k)] = &v;
        }
        if (texW > 0 || texH > 0) {
            const double area = std::abs((static_cast<double>(c[1]->position.x) - c[0]->position.x) *
                                             (static_cast<double>(c[2]->position.y) - c[0]->position.y) -
                                         (static_cast<double>(c[1]->position.y) - c[0]->position.y) *
                                             (static_cast<double>(c[2]->position.x) - c[0]->position.x)) /
                                2;
            if (8.0 * area * texel > kAreaTimesTexelLimit) return true;
        }
    }
    return false;
}

int GeometryClip::Draw(SDL_Renderer* renderer, SDL_Texture* texture, int texW, int texH,
                       const SDL_Vertex* vertices, int vertexCount, const int* indices, int indexCount,
                       float width, float height) {
    static thread_local std::vector<SDL_Vertex> clipped;
    static thread_local std::vector<int> order;
    clipped.clear();
    if (!vertices || !indices || !(width > 0) || !(height > 0)) return 0;
    if (!texture) texW = texH = 0;
    if (NeedsCut(vertices, vertexCount, indices, indexCount, width, height, texW, texH)) {
        // Every triangle of the call is cut alike, so that none meets a cut neighbour at a corner
        // the other does not have.
        const float cell = texture ? CellFor(texW, texH, width, height) : 0.0f;
        Clip(vertices, vertexCount, indices, indexCount, width, height, cell, clipped);
    } else {
        // Safe as they are: drawn whole (SDL bounds its work to the target itself), only with
        // corners of their own.
        for (int t = 0; t + 2 < indexCount; t += 3) {
            for (int k = 0; k < 3; ++k) clipped.push_back(vertices[indices[t + k]]);
        }
    }
    if (clipped.empty()) return 0;
    // Indices that share no corner: see the class comment.
    while (order.size() < clipped.size()) order.push_back(static_cast<int>(order.size()));
    return SDL_RenderGeometry(renderer, texture, clipped.data(), static_cast<int>(clipped.size()), order.data(),
                              static_cast<int>(clipped.size()));
}

}  // namespace engine
