#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace engine {

// Triangles for a polyline of constant width: a strip of two triangles per segment with mitred
// joins, bevelled where the turn is so sharp that a mitre would spike. Segments wholly outside
// the viewport are left out, so a long trail that is mostly off screen costs little to draw, and
// points less than a pixel from the last one kept are skipped; the work is proportional to the
// points given. Coordinates are pixels.
class PolylineMesh {
public:
    // Replaces the mesh. The viewport is [min, max] in the points' coordinates.
    void Build(const std::vector<Vec2>& points, float widthPx, Vec2 viewportMin, Vec2 viewportMax);

    const std::vector<Vec2>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

    // A mitre longer than this many half-widths becomes a bevel.
    static constexpr float kMiterLimit = 2.0f;

private:
    void BuildRun(size_t first, size_t last, float halfWidth);
    int AddVertex(Vec2 v);
    void AddQuad(int aLeft, int aRight, int bLeft, int bRight);

    std::vector<Vec2> kept_;
    std::vector<Vec2> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
