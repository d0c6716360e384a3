#pragma once

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The first target of a stage whose final target is live from the first frame: each time it
// is shown it hands over at once.
class TargetFirst2_2 : public engine::Component {
public:
    engine::SceneObject* targetFirstObject = nullptr;
    engine::SceneObject* targetFinalObject = nullptr;

    void Awake() override;
    void OnEnable() override;
};

}  // namespace game
