#include "game/StageGame/Stages/Stage1_1/TargetFinal1_1.h"

#include <cassert>

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void TargetFinal1_1::Awake() {
    assert(gamePopupObject && targetFinalObject && clearEffectObject &&
           "TargetFinal1_1: its scene objects must be wired");
}

void TargetFinal1_1::OnEnable() {
    auto* popupImage = gamePopupObject->GetComponent<engine::Image>();
    auto* popupRect = gamePopupObject->GetComponent<engine::RectTransform>();
    assert(popupImage && popupRect && "TargetFinal1_1: the pop-up needs an Image and a RectTransform");
    popupImage->sprite = downArrow;
    popupRect->SetAnchors({0.45f, 0.80f}, {0.55f, 0.90f});
    gamePopupObject->SetActive(true);
    // The wait belongs to this target's object: reached sooner, the target hides and the pop-up stays.
    StartTask(WaitForThreeSeconds());
    auto* cue = sceneObject().GetComponent<engine::AudioSource>();
    assert(cue && "TargetFinal1_1: the final target's object needs its cue AudioSource");
    cue->Play();
}

engine::FrameTask TargetFinal1_1::WaitForThreeSeconds() {
    co_await engine::WaitSeconds{3};
    gamePopupObject->SetActive(false);
}

void TargetFinal1_1::OnTriggerEnter2D(engine::Collider2D&) {
    // A crash and the entry may come in one physics step; the crash wins, and the attempt is over.
    if (DataManager::Instance()->isGameOver) return;
    DataManager::Instance()->clearStage = true;
    clearEffectObject->SetActive(true);
    targetFinalObject->SetActive(false);
}

}  // namespace game
