#include "game/StageGame/Stages/Stage2_3/TargetFinal2_3.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Stages/HoldBoxContainment.h"

namespace game {
namespace {

void MoveToDepthZero(engine::SceneObject& object) {
    const engine::Vec3 p = object.transform().position();
    object.transform().SetPosition({p.x, p.y, 0});
}

}  // namespace

void TargetFinal2_3::Awake() {
    assert(CarObject && targetObject && countDownObject && clearEffectObject &&
           "TargetFinal2_3: its scene objects must be wired");
}

void TargetFinal2_3::OnEnable() {
    polygonCollider = CarObject->GetComponent<engine::PolygonCollider2D>();
    boxCollider = targetObject->GetComponent<engine::BoxCollider2D>();
    assert(polygonCollider && boxCollider &&
           "TargetFinal2_3: the car needs a polygon and the box a box collider");
    // The containment test compares in the plane z = 0.
    MoveToDepthZero(polygonCollider->sceneObject());
    MoveToDepthZero(boxCollider->sceneObject());
    DataManager::Instance()->countDownNow = false;
}

void TargetFinal2_3::Update() {
    DataManager* dm = DataManager::Instance();
    if (dm->clearStage) {
        targetObject->SetActive(false);
        return;
    }
    if (dm->countDownEnd) {
        dm->clearStage = true;
        dm->countDownNow = false;
        clearEffectObject->SetActive(true);
        return;
    }
    if (!HoldBoxContainment::IsCarInside(*polygonCollider, *boxCollider)) {
        if (dm->countDownNow) {
            dm->countDownNow = false;
            countDownObject->SetActive(false);
        }
        return;
    }
    if (!dm->countDownNow) {
        dm->countDownNow = true;
        countDownObject->SetActive(true);
    }
}

}  // namespace game
