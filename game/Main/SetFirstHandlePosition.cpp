/*
 * Stores the chosen wheel side, then swaps this panel for the next one; both buttons share that
 * second step.
 */
#include "game/Main/SetFirstHandlePosition.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/GameManager/DataManager.h"

namespace game {

void SetFirstHandlePosition::SetSteeringWheelPositionLeft() {
    DataManager::Instance()->SetSteeringWheelPosition("left");
    PerformAfterSelectFirstSteeringWheelPosition();
}

void SetFirstHandlePosition::SetSteeringWheelPositionRight() {
    DataManager::Instance()->SetSteeringWheelPosition("right");
    PerformAfterSelectFirstSteeringWheelPosition();
}

// Runs after the side has been stored. The sound and the two panels are each optional, and a null
// one skips only its own step.
void SetFirstHandlePosition::PerformAfterSelectFirstSteeringWheelPosition() {
    if (checkAudio) checkAudio->Play();
    if (selectFirstSteeringWheelPositionObject) selectFirstSteeringWheelPositionObject->SetActive(false);
    if (selectCarColor) selectCarColor->SetActive(true);
}

}  // namespace game
