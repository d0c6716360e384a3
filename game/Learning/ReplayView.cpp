#include "game/Learning/ReplayView.h"

#include <algorithm>
#include <utility>

namespace game {

ReplayFraming FitReplayView(engine::Vec2 min, engine::Vec2 max, engine::Vec2 screenPx, float marginFrac) {
    ReplayFraming f;
    f.centre = (min + max) * 0.5f;
    const float aspect = screenPx.y > 0 ? screenPx.x / screenPx.y : 1.0f;
    const float usable = std::clamp(1.0f - 2.0f * marginFrac, 0.1f, 1.0f);
    float width = max.x - min.x, height = max.y - min.y;
    if (aspect > 1.0f && height > width) {
        f.rotationDeg = 90;
        std::swap(width, height);
    }
    // Half-height needed for the height, and for the width at this aspect; a point needs some room.
    const float halfH = std::max(0.5f * height, 1.0f) / usable;
    const float halfW = std::max(0.5f * width, 1.0f) / usable / aspect;
    f.orthographicSize = std::max(halfH, halfW);
    return f;
}

}  // namespace game
