/*
 * Shows two hint pointers, one for the gear and one for the brake pedal, while this component is
 * enabled. Enabling it works out their places from the controls' current corners and the steering
 * wheel side held in DataManager, then switches them on. A control that moves afterwards is not
 * followed until the next placement.
 */
#include "game/StageGame/PointerBreakAndP.h"

#include <array>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/PointerPPlacement.h"

namespace game {
namespace {

engine::RectTransform& RectOf(engine::SceneObject& object) {
    auto* rect = object.GetComponent<engine::RectTransform>();
    assert(rect && "PointerBreakAndP: the controls and pointers need a RectTransform");
    return *rect;
}

void WarnUnknownSideOnce(const std::string& side) {
    // Shared by all instances for the whole run, so a second, different bad value is not logged.
    static bool warned = false;
    if (warned) return;
    warned = true;
    engine::Log::Warning("PointerBreakAndP: steeringwheel_position is \"" + side +
                         "\", neither \"left\" nor \"right\"; the hint pointers stay where they were");
}

}  // namespace

PointerBreakAndP::PointerBreakAndP() : pointerPGearImage(2) {}

void PointerBreakAndP::Awake() {
    assert(PointerPWithAccelObject && PointerBreakWithAccelObject && gearObject && breakPedalObject &&
           "PointerBreakAndP: its scene objects must be wired");
    assert(pointerPGearImage.size() == 2 && "PointerBreakAndP: 2 pointer sprites");
}

void PointerBreakAndP::OnEnable() {
    // Placed before they are shown, so that they do not appear at an old position.
    SetPointers();
    PointerPWithAccelObject->SetActive(true);
    PointerBreakWithAccelObject->SetActive(true);
}

void PointerBreakAndP::OnDisable() {
    PointerPWithAccelObject->SetActive(false);
    PointerBreakWithAccelObject->SetActive(false);
}

void PointerBreakAndP::SetPointers() {
    std::array<engine::Vec2, 4> gear;
    RectOf(*gearObject).GetWorldCorners(gear);
    std::array<engine::Vec2, 4> pedal;
    RectOf(*breakPedalObject).GetWorldCorners(pedal);
    const engine::Vec2 bbl = pedal[0], btr = pedal[2];

    const std::string side = DataManager::Instance()->GetSteeringWheelPosition();
    const auto place = PPointerPlacement::Beside(gear, side);
    // An unknown side leaves the brake pointer unmoved too, and OnEnable still shows both.
    if (!place) {
        WarnUnknownSideOnce(side);
        return;
    }
    auto* pointerImage = PointerPWithAccelObject->GetComponent<engine::Image>();
    assert(pointerImage && "PointerBreakAndP: the P pointer needs an Image");
    pointerImage->sprite = pointerPGearImage[place->spriteIndex];
    RectOf(*PointerPWithAccelObject).SetAnchoredPosition(place->anchoredPosition);
    // Centred on the pedal, 100 above its top edge: corners (200, 50) and (300, 250) give (250,
    // 350).
    RectOf(*PointerBreakWithAccelObject).SetAnchoredPosition({bbl.x + (btr.x - bbl.x) * 0.5f, btr.y + 100});
}

}  // namespace game
