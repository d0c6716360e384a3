#pragma once

#include "engine/core/Component.h"
#include "engine/core/FrameTask.h"
#include "engine/render/Sprite.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

// The final target of a stage: when it is shown, an arrow pop-up at the top of the screen points
// the way for three seconds and a cue sound tells that it has appeared; driving into its trigger
// area clears the stage.
class TargetFinal1_1 : public engine::Component {
public:
    engine::SceneObject* gamePopupObject = nullptr;
    engine::SceneObject* targetFinalObject = nullptr;
    engine::SceneObject* clearEffectObject = nullptr;
    engine::SpritePtr downArrow;

    void Awake() override;
    void OnEnable() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

private:
    engine::FrameTask WaitForThreeSeconds();
};

}  // namespace game
