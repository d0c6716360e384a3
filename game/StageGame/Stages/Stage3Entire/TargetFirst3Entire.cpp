#include "game/StageGame/Stages/Stage3Entire/TargetFirst3Entire.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Stages/HoldBoxContainment.h"

namespace game {
void TargetFirst3_1::Awake() {
    assert(CarObject && targetFirstObject && targetLastObject && countDownObject &&
           "TargetFirst3_1: its scene objects must be wired");
}

void TargetFirst3_1::OnEnable() {
    polygonCollider = CarObject->GetComponent<engine::PolygonCollider2D>();
    boxCollider = targetFirstObject->GetComponent<engine::BoxCollider2D>();
    assert(polygonCollider && boxCollider &&
           "TargetFirst3_1: the car needs a polygon and the box a box collider");
    HoldBoxContainment::MoveToDepthZero(polygonCollider->transform());
    HoldBoxContainment::MoveToDepthZero(boxCollider->transform());
    DataManager::Instance()->countDownNow = false;
}

void TargetFirst3_1::Update() {
    DataManager* dm = DataManager::Instance();
    if (dm->clearStage) return;
    // After a crash the box neither counts nor hands over: the game-over panel has the last word.
    if (dm->isGameOver) return;
    if (dm->countDownEnd) {
        dm->clearStage = false;
        dm->countDownNow = false;
        targetLastObject->SetActive(true);
        targetFirstObject->SetActive(false);
    }
    // After the hand-over the box is hidden and holds nothing, so no second countdown starts
    // although the car still stands where the box was.
    const bool inside = HoldBoxContainment::IsCarInside(*polygonCollider, *boxCollider);
    if (dm->countDownNow != inside) {
        dm->countDownNow = inside;
        countDownObject->SetActive(inside);
    }
}

}  // namespace game
