/*
 * Swaps the two targets when a collider, whichever it is, enters the trigger: final one shown,
 * then first one hidden.
 */
#include "game/StageGame/Stages/Stage1_1/TargetFirst1_1.h"

#include <cassert>

#include "engine/core/SceneObject.h"

namespace game {

void TargetFirst1_1::Awake() {
    assert(targetFirstObject && targetFinalObject && "TargetFirst1_1: both targets must be wired");
}

void TargetFirst1_1::OnTriggerEnter2D(engine::Collider2D&) {
    targetFinalObject->SetActive(true);
    targetFirstObject->SetActive(false);
}

}  // namespace game
