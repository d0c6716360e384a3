#include "game/StageGame/Stages/Stage2_1/TargetFinal2_1.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetFinal2_1::Awake() {
    assert(clearEffectObject && targetFinalObject && "TargetFinal2_1: its scene objects must be wired");
}

void TargetFinal2_1::OnTriggerEnter2D(engine::Collider2D&) {
    // A crash and the entry may come in one physics step; the crash wins, and the attempt is over.
    if (DataManager::Instance()->isGameOver) return;
    DataManager::Instance()->clearStage = true;
    clearEffectObject->SetActive(true);
    targetFinalObject->SetActive(false);
}

}  // namespace game
