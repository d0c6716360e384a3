#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace engine {

// Splits a polygon outline into convex pieces with a bounded number of corners, as the physics
// engine's polygon shape needs them. Pure geometry: tested without a world.
class ConvexDecomposition {
public:
    using Polygon = std::vector<Vec2>;

    struct Result {
        // Counter-clockwise, convex, each with 3 to maxVertices corners; together they cover the
        // outline exactly (or its convex hull, see selfCrossing).
        std::vector<Polygon> pieces;
        // The outline crossed itself and has no inside to split; the pieces cover its convex hull.
        bool selfCrossing = false;
    };

    // Takes either winding. Repeated corners and corners on a straight edge are dropped first; an
    // outline with fewer than three corners left has no area and gives no pieces. A convex outline
    // with few enough corners stays one piece; a concave one is cut into triangles by ear clipping
    // and neighbouring triangles are merged again while the result stays convex.
    static Result Split(const Polygon& outline, int maxVertices);

    // Positive for a counter-clockwise outline.
    static float SignedArea(const Polygon& polygon);
    // Counter-clockwise, every corner turning left, going round exactly once.
    static bool IsConvex(const Polygon& polygon);
    // No two edges meet except neighbours at their shared corner.
    static bool IsSimple(const Polygon& polygon);
    // Counter-clockwise, without corners on straight edges.
    static Polygon ConvexHull(Polygon points);
};

}  // namespace engine
