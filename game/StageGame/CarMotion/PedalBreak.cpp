/*
 * Turns touches on the brake pedal into the shared breakPedal flag, and switches the brake light
 * and the pedal's image along with it.
 */
#include "game/StageGame/CarMotion/PedalBreak.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "game/GameManager/DataManager.h"

namespace game {

PedalBreak::PedalBreak() : pedalBreakImage(2) {}

void PedalBreak::OnPointerDown(const engine::PointerEvent&) {
    DataManager* dm = DataManager::Instance();
    // A second finger on a pressed pedal changes nothing.
    if (dm->breakPedal) return;
    if (breakLightObject) breakLightObject->SetActive(true);
    dm->breakPedal = true;
    ShowImage(1);
}

void PedalBreak::OnPointerUp(const engine::PointerEvent&) {
    if (breakLightObject) breakLightObject->SetActive(false);
    DataManager::Instance()->breakPedal = false;
    ShowImage(0);
}

// Entry 0 is the released image and 1 the pressed one; an entry beyond the list leaves the current
// sprite in place.
void PedalBreak::ShowImage(size_t entry) {
    if (!pedalBreakObject || entry >= pedalBreakImage.size()) return;
    if (auto* image = pedalBreakObject->GetComponent<engine::Image>()) image->sprite = pedalBreakImage[entry];
}

}  // namespace game
