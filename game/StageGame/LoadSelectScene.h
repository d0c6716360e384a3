#pragma once

#include <vector>

#include "engine/core/Component.h"

namespace engine {
class SceneObject;
}  // namespace engine

namespace game {

// The return after a clear: when shown it ends the clear effect, and on the next frame that the
// game state asks for it, it hides the stage objects and loads the selection screen.
class LoadSelectScene : public engine::Component {
public:
    static constexpr int kStageCount = 13;

    LoadSelectScene();

    engine::SceneObject* ClearEffectObject = nullptr;
    // Empty entries (a stage without objects) are skipped.
    std::vector<engine::SceneObject*> stages;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
};

}  // namespace game
