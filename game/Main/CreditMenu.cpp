/*
 * Handles the OK click: plays the sound, hides the credits panel, sets the "main" background and
 * shows the main menu, skipping whatever is unassigned.
 */
#include "game/Main/CreditMenu.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "game/Main/StartSetup.h"

namespace game {

void CreditMenu::ClickOkButton() {
    if (checkAudio) checkAudio->Play();
    if (creditMeneObject) creditMeneObject->SetActive(false);
    if (startSetupObject) {
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("main");
    }
    if (mainMenuObject) mainMenuObject->SetActive(true);
}

}  // namespace game
