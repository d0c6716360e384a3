#pragma once

#include <array>

#include "engine/math/Vec.h"

namespace game {

// The car's measurements in world units (3.6 units to the metre), in its own axes: the origin
// is the middle of the rear axle, which is the point a car turns about, and the car faces +y.
struct CarGeometry {
    static constexpr float kWheelbase = 9.8f;
    static constexpr float kTyreX = 2.45f;
    static constexpr engine::Vec2 kTyreSize{1.1f, 2.6f};
    // The body sprite (mirrors included) is 7 x 16.5 units; its rear axle is 3.1 units from its
    // back edge, so its centre sits 5.15 units ahead of the origin.
    static constexpr engine::Vec2 kBodySize{7.0f, 16.5f};
    static constexpr engine::Vec2 kBodyCentre{0.0f, 5.15f};
    static constexpr engine::Vec2 kLightSize{6.5f, 1.2f};
    static constexpr engine::Vec2 kLightCentre{0.0f, -2.1f};

    // The collision outline, in the order the hold boxes test its vertices: the scene's collider
    // and the autopilot's model of the car are both made from it.
    static constexpr std::array<engine::Vec2, 8> kOutline = {{{-3.0f, -3.0f},
                                                              {3.0f, -3.0f},
                                                              {3.25f, -2.2f},
                                                              {3.25f, 12.4f},
                                                              {2.6f, 13.3f},
                                                              {-2.6f, 13.3f},
                                                              {-3.25f, 12.4f},
                                                              {-3.25f, -2.2f}}};
};

}  // namespace game
