#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace game {

// The player's car on the main menu's road, in the stored colour. It paints itself each time
// the main background shows, so a colour chosen on the first run or in the options shows as
// soon as the menu is back, not only when the scene is next built.
class MenuCar : public engine::Component {
public:
    static constexpr int kColorCount = 10;

    // One body sprite per colour index.
    std::array<engine::SpritePtr, kColorCount> carBody{};

    void OnEnable() override;
};

}  // namespace game
