#pragma once

#include "engine/core/Component.h"

namespace engine {
class BoxCollider2D;
class PolygonCollider2D;
class SceneObject;
}  // namespace engine

namespace game {

// The first target of the stage-3 courses, a hold box: while the whole car lies in the box the
// hold countdown runs; once it has ended with the gear in P the final target takes over.
class TargetFirst3_1 : public engine::Component {
public:
    engine::SceneObject* CarObject = nullptr;
    engine::SceneObject* targetFirstObject = nullptr;
    engine::SceneObject* targetLastObject = nullptr;
    engine::SceneObject* countDownObject = nullptr;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::PolygonCollider2D* polygonCollider = nullptr;
    engine::BoxCollider2D* boxCollider = nullptr;
};

}  // namespace game
