/*
 * Predicts the car's path in closed form instead of stepping a simulation. The wheel angle gives a
 * turn rate per unit of travel, GuidePoseAfter turns that into a straight move or an arc, and
 * GuideLine samples the arc for a point fixed to the body.
 */
#include "game/Learning/GuidePath.h"

#include <cmath>

namespace game {
namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// The car's up axis and right axis at a heading.
engine::Vec2 Up(float headingDeg) {
    const float r = headingDeg * kDegToRad;
    return {-std::sin(r), std::cos(r)};
}
engine::Vec2 Right(float headingDeg) {
    const float r = headingDeg * kDegToRad;
    return {std::cos(r), std::sin(r)};
}

}  // namespace

float GuideTurnRateDegPerUnit(float handleAngle) {
    // Heading rate 0.8 * speed * h|h| / (45 * 2) deg/s over travel 6 * speed units/s.
    return 0.8f * handleAngle * std::fabs(handleAngle) / 540.0f;
}

GuidePose GuidePoseAfter(const GuidePose& start, float handleAngle, float signedDistance) {
    const float k = GuideTurnRateDegPerUnit(handleAngle);
    const float turn = k * signedDistance;
    GuidePose end;
    end.headingDeg = start.headingDeg + turn;
    // With almost no turn the arc formula would divide by a rate near or equal to zero, so the
    // path is taken as straight.
    if (std::fabs(turn) < 1e-4f) {
        end.position = start.position + Up(start.headingDeg) * signedDistance;
        return end;
    }
    // An arc of radius 1/k (in radians): integrate the up axis over the heading.
    const float kRad = k * kDegToRad;
    const float a0 = start.headingDeg * kDegToRad;
    const float a1 = end.headingDeg * kDegToRad;
    // At 3 degrees per unit, 30 units from heading 0 turn the car by 90 degrees and move it by
    // about (-19.1, 19.1).
    const engine::Vec2 delta{(std::cos(a1) - std::cos(a0)) / kRad, (std::sin(a1) - std::sin(a0)) / kRad};
    end.position = start.position + delta;
    return end;
}

std::vector<engine::Vec2> GuideLine(const GuidePose& start, float handleAngle, float signedDistance,
                                    engine::Vec2 offset, int segments) {
    std::vector<engine::Vec2> points;
    // At least one segment is needed, since the loop divides by this count.
    if (segments < 1) segments = 1;
    points.reserve(static_cast<size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const GuidePose p =
            GuidePoseAfter(start, handleAngle, signedDistance * static_cast<float>(i) / segments);
        points.push_back(p.position + Right(p.headingDeg) * offset.x + Up(p.headingDeg) * offset.y);
    }
    return points;
}

}  // namespace game
