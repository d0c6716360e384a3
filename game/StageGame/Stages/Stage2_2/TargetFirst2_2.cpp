/*
 * Hands over on being enabled, with no trigger to reach: the final target is shown and the first
 * hidden.
 */
#include "game/StageGame/Stages/Stage2_2/TargetFirst2_2.h"

#include <cassert>

#include "engine/core/SceneObject.h"

namespace game {

void TargetFirst2_2::Awake() {
    assert(targetFirstObject && targetFinalObject && "TargetFirst2_2: both targets must be wired");
}

void TargetFirst2_2::OnEnable() {
    targetFinalObject->SetActive(true);
    targetFirstObject->SetActive(false);
}

}  // namespace game
