/*
 * Swaps the two targets on a trigger entry, without looking at what entered: final one shown, then
 * first one hidden.
 */
#include "game/StageGame/Stages/Stage1_2/TargetFirst1_2.h"

#include <cassert>

#include "engine/core/SceneObject.h"

namespace game {

void TargetFirst1_2::Awake() {
    assert(targetFirstObject && targetFinalObject && "TargetFirst1_2: both targets must be wired");
}

void TargetFirst1_2::OnTriggerEnter2D(engine::Collider2D&) {
    targetFinalObject->SetActive(true);
    targetFirstObject->SetActive(false);
}

}  // namespace game
