#include "game/Learning/ReplayView.h"

#include <algorithm>

namespace game {

ReplayFraming FitReplayView(engine::Vec2 min, engine::Vec2 max, engine::Vec2 screenPx, float marginFrac) {
    ReplayFraming f;
    f.centre = (min + max) * 0.5f;
    const float aspect = screenPx.y > 0 ? screenPx.x / screenPx.y : 1.0f;
    const float usable = std::clamp(1.0f - 2.0f * marginFrac, 0.1f, 1.0f);
    // Half-height needed for the height, and for the width at this aspect; a point needs some room.
    const float halfH = std::max(0.5f * (max.y - min.y), 1.0f) / usable;
    const float halfW = std::max(0.5f * (max.x - min.x), 1.0f) / usable / aspect;
    f.orthographicSize = std::max(halfH, halfW);
    return f;
}

}  // namespace game
