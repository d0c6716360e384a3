#pragma once

#include <array>
#include <optional>
#include <string>

#include "engine/math/Vec.h"

namespace game {

// Where the P pointer stands beside the gear control, from the control's world corners (BL, TL,
// TR, BR): 100 units to its right with the wheel on the "left", 100 to its left with the wheel on
// the "right", at 87 % of its height, where the lever's P lies. Its sprite is entry 0 for "left"
// and 1 for "right". Any other side gives nothing: the pointer keeps its last place and sprite.
struct PPointerPlacement {
    int spriteIndex = 0;
    engine::Vec2 anchoredPosition;

    static std::optional<PPointerPlacement> Beside(const std::array<engine::Vec2, 4>& gearCorners,
                                                   const std::string& wheelSide) {
        const engine::Vec2 bl = gearCorners[0], tl = gearCorners[1], br = gearCorners[3];
        const float y = bl.y + (tl.y - bl.y) * 0.87f;
        if (wheelSide == "left") return PPointerPlacement{0, {br.x + 100, y}};
        if (wheelSide == "right") return PPointerPlacement{1, {bl.x - 100, y}};
        return std::nullopt;
    }
};

}  // namespace game
