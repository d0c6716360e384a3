/*
 * Moves the player from the main menu into a panel, into the stage selection or out of the game.
 * Opening a panel swaps objects at once, while start and quit set the shared leaving flag and hand
 * a keyword to one fade task, which acts on it once the music is out. The Back key only opens or
 * closes the quit question; a yes takes the same path as QuitGame.
 */
#include "game/Main/MainMenu.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/audio/VolumeFade.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/GameManager/DataManager.h"
#include "game/Main/BackKey.h"
#include "game/Main/StartSetup.h"

namespace game {

void MainMenu::OnEnable() {
    // Music already playing is left alone, so showing the menu again does not restart it. The
    // stored setting must be exactly "false" for it to start.
    if (mainMusicAudio && !mainMusicAudio->isPlaying() &&
        DataManager::Instance()->GetSoundMute() == "false") {
        mainMusicAudio->SetVolume(1);
        mainMusicAudio->Play();
    }
}

void MainMenu::Update() {
    if (!BackKeyWentDown() || leaving) return;
    // Back on Android asks before the game ends; a desktop window has its own close button.
    if (engine::Platform::Current().kind() != engine::PlatformKind::Android || !quitDialogObject) return;
    // Toggles, so a second press of Back closes the question again.
    quitDialogObject->SetActive(!quitDialogObject->activeSelf());
}

void MainMenu::ClickQuitYes() {
    if (quitDialogObject) quitDialogObject->SetActive(false);
    QuitGame();
}

void MainMenu::ClickQuitNo() {
    if (quitDialogObject) quitDialogObject->SetActive(false);
}

void MainMenu::PerformGameStart() {
    if (leaving) return;
    leaving = true;
    DataManager::Instance()->SetAdCount(1);
    StartTask(FadeOutMainAudioAndPerformMenu("start"));
}

void MainMenu::QuitGame() {
    if (leaving) return;
    leaving = true;
    StartTask(FadeOutMainAudioAndPerformMenu("quit"));
}

void MainMenu::PerformOption() {
    if (leaving) return;
    if (mainMenuObject) mainMenuObject->SetActive(false);
    if (startSetupObject) {
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("option");
    }
    if (optionMenuObject) optionMenuObject->SetActive(true);
}

void MainMenu::PerformCredit() {
    if (leaving) return;
    if (mainMenuObject) mainMenuObject->SetActive(false);
    if (startSetupObject) {
        // The credits share the options background, as SetMainBackground knows only "main" and
        // "option".
        if (auto* setup = startSetupObject->GetComponent<StartSetup>()) setup->SetMainBackground("option");
    }
    if (creditMenuObject) creditMenuObject->SetActive(true);
}

// The callback keeps its own copy of performance because it runs after this call has returned. Any
// word but "start" or "quit" would fade the music and then do nothing.
engine::FrameTask MainMenu::FadeOutMainAudioAndPerformMenu(std::string performance) {
    return engine::FadeOutAndStop({mainMusicAudio}, kFadeSeconds, [this, performance] {
        if (performance == "start") {
            sceneObject().scene().manager().LoadScene("SelectStage");
        } else if (performance == "quit") {
            engine::Platform::Current().Quit();
        }
    });
}

}  // namespace game
