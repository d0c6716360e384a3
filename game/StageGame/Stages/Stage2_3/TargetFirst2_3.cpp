/*
 * Hands over the moment it is enabled: it shows the final target and then hides the first one.
 */
#include "game/StageGame/Stages/Stage2_3/TargetFirst2_3.h"

#include <cassert>

#include "engine/core/SceneObject.h"

namespace game {

void TargetFirst2_3::Awake() {
    assert(targetFirstObject && TargetFinalObject && "TargetFirst2_3: both targets must be wired");
}

void TargetFirst2_3::OnEnable() {
    TargetFinalObject->SetActive(true);
    targetFirstObject->SetActive(false);
}

}  // namespace game
