#pragma once

#include <vector>

#include "engine/math/Vec.h"

namespace game {

// Where the car will go at a fixed steering angle, as a parking camera's guide lines show it.
// The car turns about its origin (the middle of the rear axle) by the car's own law: the heading
// changes by 0.8 * handleAngle * |handleAngle| / 540 degrees per world unit driven along the
// car's up axis, whatever the speed, so the path is an arc of radius about 19.1 at full lock.
struct GuidePose {
    engine::Vec2 position;
    float headingDeg = 0;  // 0 faces +y; positive is counter-clockwise
};

// Heading change per world unit of signed travel (positive forward), in degrees.
float GuideTurnRateDegPerUnit(float handleAngle);

// The pose after driving `signedDistance` world units (negative: backwards) from `start` with the
// wheel held at `handleAngle`.
GuidePose GuidePoseAfter(const GuidePose& start, float handleAngle, float signedDistance);

// `segments` + 1 points of the path of a point fixed to the car at `offset` in its own axes (x to
// the right, y forward), from the car's pose now over `signedDistance` of travel.
std::vector<engine::Vec2> GuideLine(const GuidePose& start, float handleAngle, float signedDistance,
                                    engine::Vec2 offset, int segments);

}  // namespace game
