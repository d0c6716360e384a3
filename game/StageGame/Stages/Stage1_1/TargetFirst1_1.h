#pragma once

#include "engine/core/Component.h"

namespace engine {
class Collider2D;
class SceneObject;
}  // namespace engine

namespace game {

// The first target of a stage: driving into its trigger area hands over to the final target.
class TargetFirst1_1 : public engine::Component {
public:
    engine::SceneObject* targetFirstObject = nullptr;
    engine::SceneObject* targetFinalObject = nullptr;

    void Awake() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
};

}  // namespace game
