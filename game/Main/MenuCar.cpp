/*
 * Shows the stored car colour on the component's image each time it is enabled.
 */
#include "game/Main/MenuCar.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"

namespace game {

void MenuCar::OnEnable() {
    auto* image = sceneObject().GetComponent<engine::Image>();
    if (!image) return;
    // A stored 12 becomes 9 and -1 becomes 0, so carBody is indexed within bounds.
    const int colour = std::clamp(DataManager::Instance()->GetCarcColor(), 0, kColorCount - 1);
    if (carBody[static_cast<size_t>(colour)]) image->sprite = carBody[static_cast<size_t>(colour)];
}

}  // namespace game
