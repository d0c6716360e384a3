/*
 * Waits for a flag in the shared game state, then hides the stage objects and loads the selection
 * screen.
 */
#include "game/StageGame/LoadSelectScene.h"

#include <cassert>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "game/GameManager/DataManager.h"

namespace game {

LoadSelectScene::LoadSelectScene() : stages(kStageCount, nullptr) {}

void LoadSelectScene::Awake() {
    assert(ClearEffectObject && "LoadSelectScene: the clear effect must be wired");
}

void LoadSelectScene::OnEnable() {
    ClearEffectObject->SetActive(false);
}

void LoadSelectScene::Update() {
    DataManager* dm = DataManager::Instance();
    if (!dm->isLoadSelectLectureScene) return;
    for (engine::SceneObject* stage : stages) {
        if (stage) stage->SetActive(false);
    }
    // The flag lives in DataManager, not in this component, so it is cleared before the load; left
    // set, the next Update to see it would ask for the scene again.
    dm->isLoadSelectLectureScene = false;
    sceneObject().scene().manager().LoadScene("SelectStage");
}

}  // namespace game
