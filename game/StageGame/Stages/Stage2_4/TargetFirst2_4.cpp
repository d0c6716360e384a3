/*
 * Swaps the two targets once something enters the trigger, whatever it is: final one shown, then
 * first one hidden.
 */
#include "game/StageGame/Stages/Stage2_4/TargetFirst2_4.h"

#include <cassert>

#include "engine/core/SceneObject.h"

namespace game {

void TargetFirst2_4::Awake() {
    assert(targetFirstObject && targetFinalObject && "TargetFirst2_4: both targets must be wired");
}

void TargetFirst2_4::OnTriggerEnter2D(engine::Collider2D&) {
    targetFinalObject->SetActive(true);
    targetFirstObject->SetActive(false);
}

}  // namespace game
