#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/render/Sprite.h"

namespace engine {
class SceneObject;
struct PointerEvent;
}  // namespace engine

namespace game {

// The brake pedal: holds the game state's breakPedal while a finger is on it, shows its pressed
// image and switches the brake lights at once.
class PedalBreak : public engine::Component {
public:
    PedalBreak();

    engine::SceneObject* pedalBreakObject = nullptr;
    engine::SceneObject* breakLightObject = nullptr;

    // Set by the scene: entry 0 released, entry 1 pressed.
    std::vector<engine::SpritePtr> pedalBreakImage;

    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    void ShowImage(size_t entry);
};

}  // namespace game
