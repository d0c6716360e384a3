/*
 * Runs a hold countdown while the car is wholly in the box and clears the stage when the count has
 * ended. OnEnable fetches the colliders that Update dereferences unchecked. The progress lives in
 * DataManager's flags, where countDownEnd is read here but set elsewhere.
 */
#include "game/StageGame/Stages/Stage2_3/TargetFinal2_3.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/PolygonCollider2D.h"
#include "game/GameManager/DataManager.h"
#include "game/StageGame/Stages/HoldBoxContainment.h"

namespace game {
void TargetFinal2_3::Awake() {
    assert(CarObject && targetObject && countDownObject && clearEffectObject &&
           "TargetFinal2_3: its scene objects must be wired");
}

void TargetFinal2_3::OnEnable() {
    polygonCollider = CarObject->GetComponent<engine::PolygonCollider2D>();
    boxCollider = targetObject->GetComponent<engine::BoxCollider2D>();
    assert(polygonCollider && boxCollider &&
           "TargetFinal2_3: the car needs a polygon and the box a box collider");
    HoldBoxContainment::MoveToDepthZero(polygonCollider->transform());
    HoldBoxContainment::MoveToDepthZero(boxCollider->transform());
    DataManager::Instance()->countDownNow = false;
}

void TargetFinal2_3::Update() {
    DataManager* dm = DataManager::Instance();
    if (dm->clearStage) {
        targetObject->SetActive(false);
        return;
    }
    // After a crash the box neither counts nor finishes: the game-over panel has the last word.
    if (dm->isGameOver) return;
    // Tested before containment, so a finished count clears the stage even if the car has just
    // left. The next Update then hides the box through clearStage.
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
    // countDownNow makes this fire on entry only, not on each frame inside.
    if (!dm->countDownNow) {
        dm->countDownNow = true;
        countDownObject->SetActive(true);
    }
}

}  // namespace game
