#pragma once

#include "engine/core/Component.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

// The final target of a stage: driving into its trigger area clears the stage.
class TargetFinal2_2 : public engine::Component {
public:
    engine::SceneObject* clearEffectObject = nullptr;
    engine::SceneObject* targetFinalObject = nullptr;

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
