/*
 * Applies a stored panel return once, on the first Update that finds one: it marks the attempt as
 * over in the shared game state, puts the car and the camera back, silences both sounds and then
 * shows the banner and the panel.
 */
#include "game/StageGame/GameOverReturn.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "game/GameManager/DataManager.h"

namespace game {

void GameOverReturn::Update() {
    if (!returning) return;
    const DriveArchive::PanelReturn back = std::move(*returning);
    // Moving the value out leaves the optional engaged, so without this reset each later frame
    // would restore the car and stop the sounds again.
    returning.reset();
    DataManager* dm = DataManager::Instance();
    dm->isGameOver = true;
    dm->gearPos = "p";
    dm->accelPedal = false;
    dm->breakPedal = false;
    dm->speed = 0;
    if (carTransform) {
        carTransform->SetPosition(back.carPosition);
        carTransform->SetRotation(back.carRotation);
    }
    if (cameraTransform) {
        cameraTransform->SetPosition(back.cameraPosition);
        cameraTransform->SetRotation(back.cameraRotation);
    }
    // The engine had stopped with the crash, and the panel had faded the music out.
    if (idleAudio) idleAudio->Stop();
    if (backgroundAudio) backgroundAudio->Stop();
    if (bannerAdMobObject) bannerAdMobObject->SetActive(true);
    if (gameOverPannelObject) gameOverPannelObject->SetActive(true);
}

}  // namespace game
