#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The brake-and-gear hint: while its object is shown (the accelerator pressed in P), one pointer
// stands beside the gear lever's P position and one above the brake pedal.
class PointerBreakAndP : public engine::Component {
public:
    PointerBreakAndP();

    engine::SceneObject* PointerPWithAccelObject = nullptr;
    engine::SceneObject* PointerBreakWithAccelObject = nullptr;
    engine::SceneObject* gearObject = nullptr;
    engine::SceneObject* breakPedalObject = nullptr;
    // Entry 0 with the wheel on the left, entry 1 with it on the right.
    std::vector<engine::SpritePtr> pointerPGearImage;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void SetPointers();
};

}  // namespace game
