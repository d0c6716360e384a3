#pragma once

#include "engine/core/Component.h"

namespace engine {
class BoxCollider2D;
class PolygonCollider2D;
class SceneObject;
}  // namespace engine

namespace game {

// The hold box of stage "2_3": while the whole car lies in the box the hold countdown runs; once
// it has ended with the gear in P the stage is cleared.
class TargetFinal2_3 : public engine::Component {
public:
    engine::SceneObject* CarObject = nullptr;
    engine::SceneObject* targetObject = nullptr;
    engine::SceneObject* countDownObject = nullptr;
    engine::SceneObject* clearEffectObject = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::PolygonCollider2D* polygonCollider = nullptr;
    engine::BoxCollider2D* boxCollider = nullptr;
};

}  // namespace game
