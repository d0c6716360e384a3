#include "game/StageGame/Stages/Stage2_1/TargetFinal2_1.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetFinal2_1::Awake() {
    assert(clearEffectObject && targetFinalObject && "TargetFinal2_1: its scene objects must be wired");
}

void TargetFinal2_1::OnTriggerEnter2D(engine::Collider2D&) {
    DataManager::Instance()->clearStage = true;
    clearEffectObject->SetActive(true);
    targetFinalObject->SetActive(false);
}

}  // namespace game
