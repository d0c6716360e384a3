#include "game/StageGame/Stages/Stage3Entire/TargetFinal3Entire.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetFinal3_1::Awake() {
    assert(gamePopupObject && targetFinalObject && clearEffectObject &&
           "TargetFinal3_1: its scene objects must be wired");
}

void TargetFinal3_1::OnEnable() {
    auto* popupImage = gamePopupObject->GetComponent<engine::Image>();
    auto* popupRect = gamePopupObject->GetComponent<engine::RectTransform>();
    assert(popupImage && popupRect && "TargetFinal3_1: the pop-up needs an Image and a RectTransform");
    popupImage->sprite = directionArrow;
    popupRect->SetAnchors({0.45f, 0.80f}, {0.55f, 0.90f});
    gamePopupObject->SetActive(true);
    // The wait belongs to this target's object: reached sooner, the target hides and the pop-up stays.
    StartTask(WaitForThreeSeconds());
}

engine::FrameTask TargetFinal3_1::WaitForThreeSeconds() {
    co_await engine::WaitSeconds{3};
    gamePopupObject->SetActive(false);
}

void TargetFinal3_1::OnTriggerEnter2D(engine::Collider2D&) {
    // A crash and the entry may come in one physics step; the crash wins, and the attempt is over.
    if (DataManager::Instance()->isGameOver) return;
    DataManager::Instance()->clearStage = true;
    clearEffectObject->SetActive(true);
    targetFinalObject->SetActive(false);
}

}  // namespace game
