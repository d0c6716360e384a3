#include "game/StageGame/Stages/Stage2_4/TargetFinal2_4.h"

#include <cassert>

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetFinal2_4::Awake() {
    assert(gamePopupObject && clearEffectObject && targetFinalObject &&
           "TargetFinal2_4: its scene objects must be wired");
}

void TargetFinal2_4::OnEnable() {
    auto* popupImage = gamePopupObject->GetComponent<engine::Image>();
    auto* popupRect = gamePopupObject->GetComponent<engine::RectTransform>();
    assert(popupImage && popupRect && "TargetFinal2_4: the pop-up needs an Image and a RectTransform");
    popupImage->sprite = downRightArrow;
    popupRect->SetAnchors({0.45f, 0.80f}, {0.55f, 0.90f});
    gamePopupObject->SetActive(true);
    // The wait belongs to this target's object: reached sooner, the target hides and the pop-up stays.
    StartTask(WaitForThreeSeconds());
}

engine::FrameTask TargetFinal2_4::WaitForThreeSeconds() {
    co_await engine::WaitSeconds{3};
    gamePopupObject->SetActive(false);
}

void TargetFinal2_4::OnTriggerEnter2D(engine::Collider2D&) {
    // A crash and the entry may come in one physics step; the crash wins, and the attempt is over.
    if (DataManager::Instance()->isGameOver) return;
    DataManager::Instance()->clearStage = true;
    clearEffectObject->SetActive(true);
    targetFinalObject->SetActive(false);
}

}  // namespace game
