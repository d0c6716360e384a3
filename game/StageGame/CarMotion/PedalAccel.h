#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/render/Sprite.h"

namespace engine {
class AudioSource;
class SceneObject;
struct PointerEvent;
}  // namespace engine

namespace game {

// The accelerator pedal: holds the game state's accelPedal while a finger is on it, shows its
// pressed image, plays the acceleration sound (faded out on release and when the attempt ends),
// and in P shows the hint that asks for the brake and the gear lever.
class PedalAccel : public engine::Component {
public:
    PedalAccel();

    engine::SceneObject* pedalAccelObject = nullptr;
    engine::SceneObject* pointerBreakAndGear = nullptr;

    // Set by the scene: entry 0 released, entry 1 pressed.
    std::vector<engine::SpritePtr> pedalAccelImage;

    void OnEnable() override;
    void FixedUpdate() override;
    bool HandlesPointerEvents() const override { return true; }
    void OnPointerDown(const engine::PointerEvent& e) override;
    void OnPointerUp(const engine::PointerEvent& e) override;

private:
    engine::FrameTask FadeOutAndStop(engine::AudioSource* source, float startVolume, float duration);
    void ShowImage(size_t entry);

    engine::AudioSource* accelAudioSource = nullptr;
    bool accelAudioNow = false;
    bool stopFunction = false;
};

}  // namespace game
