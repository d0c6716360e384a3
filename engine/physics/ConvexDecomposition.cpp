#include "engine/physics/ConvexDecomposition.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>
#include <optional>

namespace engine {

namespace {

using Polygon = ConvexDecomposition::Polygon;

float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }
// Positive when the path a -> b -> c turns left at b.
float Turn(Vec2 a, Vec2 b, Vec2 c) { return Cross(b - a, c - b); }

// Tolerances grow with the outline, so a car drawn in world units and a sign drawn in pixels are
// cleaned alike: corners closer than `weld` are one corner, a corner whose turn is below
// `straight` lies on a straight edge.
struct Tolerance {
    float weldSq = 0;
    float straight = 0;
};

Tolerance ToleranceFor(const Polygon& polygon) {
    if (polygon.empty()) return {};
    Vec2 lo = polygon[0], hi = polygon[0];
    for (Vec2 p : polygon) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    const float extent = std::max(hi.x - lo.x, hi.y - lo.y);
    const float weld = 1e-5f * extent;
    return {weld * weld, 1e-6f * extent * extent};
}

Polygon Clean(Polygon p, const Tolerance& tol) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3;) {
            const size_t n = p.size();
            const Vec2 prev = p[(i + n - 1) % n];
            const Vec2 cur = p[i];
            const Vec2 next = p[(i + 1) % n];
            if ((cur - prev).SqrLength() <= tol.weldSq || std::fabs(Turn(prev, cur, next)) <= tol.straight) {
                p.erase(p.begin() + static_cast<std::ptrdiff_t>(i));
                changed = true;
            } else {
                ++i;
            }
        }
    }
    if (p.size() < 3) p.clear();
    return p;
}

bool OnSegment(Vec2 p, Vec2 a, Vec2 b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

bool SegmentsMeet(Vec2 p1, Vec2 p2, Vec2 q1, Vec2 q2) {
    const float d1 = Cross(p2 - p1, q1 - p1);
    const float d2 = Cross(p2 - p1, q2 - p1);
    const float d3 = Cross(q2 - q1, p1 - q1);
    const float d4 = Cross(q2 - q1, p2 - q1);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return true;
    return (d1 == 0 && OnSegment(q1, p1, p2)) || (d2 == 0 && OnSegment(q2, p1, p2)) ||
           (d3 == 0 && OnSegment(p1, q1, q2)) || (d4 == 0 && OnSegment(p2, q1, q2));
}

// Edges included: a corner touching an ear's edge makes it no ear.
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    return Cross(b - a, p - a) >= 0 && Cross(c - b, p - b) >= 0 && Cross(a - c, p - c) >= 0;
}

// Fat triangles make sturdier physics pieces than slivers: area over the squared edge lengths.
float Roundness(Vec2 a, Vec2 b, Vec2 c) {
    const float edges = (b - a).SqrLength() + (c - b).SqrLength() + (a - c).SqrLength();
    return edges > 0 ? Turn(a, b, c) / edges : 0;
}

// Triangles of a simple counter-clockwise outline, or none when no ear can be found.
std::vector<Polygon> EarClip(Polygon ring, const Tolerance& tol) {
    std::vector<Polygon> triangles;
    bool retried = false;
    while (ring.size() > 3) {
        const size_t n = ring.size();
        size_t best = n;
        float bestRoundness = 0;
        for (size_t i = 0; i < n; ++i) {
            const Vec2 a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            if (Turn(a, b, c) <= tol.straight) continue;
            bool empty = true;
            for (size_t k = 0; k < n && empty; ++k) {
                const Vec2 p = ring[k];
                if (p == a || p == b || p == c) continue;
                empty = !InTriangle(p, a, b, c);
            }
            if (!empty) continue;
            const float r = Roundness(a, b, c);
            if (best == n || r > bestRoundness) {
                best = i;
                bestRoundness = r;
            }
        }
        if (best == n) {
            // Clipping can leave corners on a straight line, which are never ears; drop them once.
            Polygon cleaned = Clean(ring, tol);
            if (retried || cleaned.size() == ring.size()) return {};
            retried = true;
            ring = std::move(cleaned);
            continue;
        }
        retried = false;
        triangles.push_back({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(best));
    }
    if (ring.size() == 3 && Turn(ring[0], ring[1], ring[2]) > tol.straight) triangles.push_back(ring);
    return triangles;
}

// The union of two counter-clockwise pieces sharing an edge, when it is convex and small enough.
std::optional<Polygon> TryMerge(const Polygon& p, const Polygon& q, int maxVertices, const Tolerance& tol) {
    const size_t np = p.size(), nq = q.size();
    for (size_t k = 0; k < np; ++k) {
        const Vec2 a = p[k], b = p[(k + 1) % np];
        for (size_t m = 0; m < nq; ++m) {
            if (q[m] != b || q[(m + 1) % nq] != a) continue;
            Polygon u;
            for (size_t t = 0; t < np; ++t) u.push_back(p[(k + 1 + t) % np]);
            for (size_t t = 2; t < nq; ++t) u.push_back(q[(m + t) % nq]);
            u = Clean(std::move(u), tol);
            if (u.size() >= 3 && static_cast<int>(u.size()) <= maxVertices &&
                ConvexDecomposition::IsConvex(u))
                return u;
            return std::nullopt;
        }
    }
    return std::nullopt;
}

std::vector<Polygon> Merge(std::vector<Polygon> pieces, int maxVertices, const Tolerance& tol) {
    bool merged = true;
    while (merged) {
        merged = false;
        for (size_t i = 0; i < pieces.size() && !merged; ++i) {
            for (size_t j = i + 1; j < pieces.size() && !merged; ++j) {
                if (auto u = TryMerge(pieces[i], pieces[j], maxVertices, tol)) {
                    pieces[i] = std::move(*u);
                    pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                }
            }
        }
    }
    return pieces;
}

// A convex outline cut into fans from its first corner, each with at most maxVertices corners.
std::vector<Polygon> SplitConvex(const Polygon& p, int maxVertices) {
    const size_t n = p.size();
    if (n < 3) return {};
    if (static_cast<int>(n) <= maxVertices) return {p};
    std::vector<Polygon> pieces;
    for (size_t s = 1; s + 1 < n;) {
        const size_t e = std::min(s + static_cast<size_t>(maxVertices) - 2, n - 1);
        Polygon piece{p[0]};
        for (size_t i = s; i <= e; ++i) piece.push_back(p[i]);
        pieces.push_back(std::move(piece));
        s = e;
    }
    return pieces;
}

}  // namespace

float ConvexDecomposition::SignedArea(const Polygon& polygon) {
    double twice = 0;
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) twice += Cross(polygon[i], polygon[(i + 1) % n]);
    return static_cast<float>(twice / 2);
}

bool ConvexDecomposition::IsConvex(const Polygon& polygon) {
    const size_t n = polygon.size();
    if (n < 3) return false;
    double turned = 0;
    for (size_t i = 0; i < n; ++i) {
        const Vec2 in = polygon[i] - polygon[(i + n - 1) % n];
        const Vec2 out = polygon[(i + 1) % n] - polygon[i];
        const float cross = Cross(in, out);
        if (cross <= 0) return false;
        turned += std::atan2(cross, Vec2::Dot(in, out));
    }
    // Left turns only, but a star drawn in one stroke also turns left everywhere: going round
    // once turns by exactly a full circle.
    return std::fabs(turned - 2 * std::numbers::pi) < 1e-3;
}

bool ConvexDecomposition::IsSimple(const Polygon& polygon) {
    const size_t n = polygon.size();
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i + 1; j < n; ++j) {
            const bool neighbours = j == i + 1 || (i == 0 && j == n - 1);
            if (neighbours) continue;
            if (SegmentsMeet(polygon[i], polygon[(i + 1) % n], polygon[j], polygon[(j + 1) % n]))
                return false;
        }
    }
    return true;
}

ConvexDecomposition::Polygon ConvexDecomposition::ConvexHull(Polygon points) {
    std::sort(points.begin(), points.end(),
              [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    points.erase(std::unique(points.begin(), points.end()), points.end());
    if (points.size() < 3) return {};
    Polygon hull(2 * points.size());
    size_t k = 0;
    for (size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Turn(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k - 1);
    if (hull.size() < 3) return {};
    return hull;
}

ConvexDecomposition::Result ConvexDecomposition::Split(const Polygon& outline, int maxVertices) {
    assert(maxVertices >= 3 && "a piece needs at least three corners");
    Result result;
    const Tolerance tol = ToleranceFor(outline);
    Polygon p = Clean(outline, tol);
    if (p.size() < 3) return result;
    if (!IsSimple(p)) {
        result.selfCrossing = true;
        const Polygon hull = ConvexHull(p);
        if (hull.size() >= 3) result.pieces = SplitConvex(hull, maxVertices);
        return result;
    }
    const float area = SignedArea(p);
    if (std::fabs(area) <= tol.straight) return result;
    if (area < 0) std::reverse(p.begin(), p.end());
    if (IsConvex(p)) {
        result.pieces = SplitConvex(p, maxVertices);
        return result;
    }
    std::vector<Polygon> triangles = EarClip(p, tol);
    if (triangles.empty()) {
        // A simple outline always has ears; this is float trouble on a nearly degenerate one.
        result.selfCrossing = true;
        result.pieces = SplitConvex(ConvexHull(p), maxVertices);
        return result;
    }
    result.pieces = Merge(std::move(triangles), maxVertices, tol);
    return result;
}

}  // namespace engine
