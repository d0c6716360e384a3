/*
 * Hands over as soon as it is enabled: the final target is shown, the first hidden, without any
 * driving.
 */
#include "game/StageGame/Stages/Stage2_1/TargetFirst2_1.h"

#include <cassert>

#include "engine/core/SceneObject.h"

namespace game {

void TargetFirst2_1::Awake() {
    assert(targetFirstObject && TargetFinalObject && "TargetFirst2_1: both targets must be wired");
}

void TargetFirst2_1::OnEnable() {
    TargetFinalObject->SetActive(true);
    targetFirstObject->SetActive(false);
}

}  // namespace game
